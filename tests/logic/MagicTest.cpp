// Mana, costs, range, casting flags, the delayed cast and its guards, and
// the spell bodies on small scenarios with the game's fixed seed.
#include <map>
#include <memory>

#include "DeterminismSkeleton.h"
#include "EconomyTestSupport.h"
#include "LogicTestSupport.h"
#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"
#include "support/SavedBytes.h"
#include "logic/IPileMgr.h"
#include "mapobjects/IMovingEntity.h"
#include "world/Grid.h"
#include "logic/Logic.h"
#include "logic/Magic.h"
#include "logic/MagicConfig.h"
#include "logic/MagicSpell.h"
#include "logic/PlayerGameData.h"
#include "main/GameRunHooks.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/VehicleServices.h"
#include "world/Alliances.h"
#include "world/SpiralOffsets.h"

namespace {

// A map object of a kind, owner and type at (x, y), in its layer.
class CMagicEntity : public IMovingEntity {
public:
    // Takes a free slot and enters its id in the world at once: kind 16 among the pile ids, every
    // other kind among the object ids. No destructor here takes the id out again, so a test that
    // drops a unit midway clears the square itself.
    CMagicEntity(int kind, int player, int type, int x, int y, uint32_t flags)
        : IMovingEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = static_cast<uint8_t>(kind);
        m_uType = static_cast<uint8_t>(type);
        // Player in the high four bits, race in the low four: player 3 with race 2 becomes 0x32.
        // The races must be set before an entity is built, and player 0 gets race 0 without a look
        // at the table.
        m_uOwner = static_cast<uint8_t>(player << 4 | (player > 0 ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0));
        m_uFlags = ENTITY_FLAG_READY | flags;
        m_iPosition = x | y << 16;
        const int index = g_cWorld.WorldIdx(x, y);
        if (kind == 16)
            g_cWorld.SetPileId(index, m_uId);
        else
            g_cWorld.SetMapObjectId(index, m_uId);
    }
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    int Decrease(int n) override
    {
        m_iDamage += n;
        return 0;
    }
    int Decrease(int n, int) override { return Decrease(n); }
    int GetGoodType() const override { return m_iGood; }
    SGfxObjectInfo m_sGfx;
    int m_iDamage = 0;
    int m_iGood = 0;
};

// Piles as plain entities of kind 16 in the object layer.
class CMagicPileMgr : public IPileMgr {
public:
    void Clear() override {}
    int SearchSpaceForGoods(int, int, int, int) override { return 0; }
    // The role goes into a vector of its own, at the same index as its pile, so the two must be
    // cleared together for the indices to keep matching.
    int AddPile(int x, int y, int good, int amount, int roleKind, int, int, int, int) override
    {
        auto p = std::make_unique<CMagicEntity>(16, 0, 0, x, y, 0);
        p->m_iGood = good;
        p->m_uAmount = static_cast<uint8_t>(amount);
        // Read before the move, which leaves p empty.
        const int id = p->m_uId;
        m_vRoles.push_back(roleKind);
        m_vPiles.push_back(std::move(p));
        return id;
    }
    int ChangeGoodTypeUnforseen(int pile, int good) override
    {
        for (auto& p : m_vPiles)
            if (p->m_uId == pile) {
                p->m_iGood = good;
                return 1;
            }
        return 0;
    }
    std::vector<std::unique_ptr<CMagicEntity>> m_vPiles;
    std::vector<int> m_vRoles;
};

// Sets up four players of races 0 to 3, a fresh logic, and fake AI and pile managers. The player
// tables are globals that outlive a test, so SetUp saves the races and data pointers it replaces
// and TearDown puts them back.
class MagicTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        // Answers 0 for an id without an entity, so a stale id on the map reads as no kind instead
        // of being dereferenced.
        WorldServices().EntityKind = [](unsigned int id) {
            IEntity* e = CMapObjectMgr::GetEntity(static_cast<int>(id));
            return e ? static_cast<int>(e->m_uKind) : 0;
        };
        m_iSavedPlayers = CPlayerManager::m_iNumberOfPlayer;
        CPlayerManager::m_iNumberOfPlayer = 4;
        for (int p = 1; p <= 4; ++p) {
            m_aSavedRaces[p] = CPlayerManager::m_cPlayerInfos[p].m_iRace;
            CPlayerManager::m_cPlayerInfos[p].m_iRace = p - 1;
            // The table holds plain pointers; m_aData owns the blocks in use during a test, and
            // the saved pointers return before these are destroyed.
            m_aSavedData[p] = CPlayerManager::m_cPlayerGameData[p];
            m_aData[p] = std::make_unique<CPlayerGameData>();
            CPlayerManager::m_cPlayerGameData[p] = m_aData[p].get();
        }
        // Players 1 and 2 allied, 3 and 4 their enemies.
        for (int p = 1; p <= 4; ++p) {
            // Bit p - 1 stands for player p. Players 1 and 2 share allies 0x3 and enemies 0xC;
            // player 3 has only itself, 0x4, as ally and 0xB as enemies, so 3 and 4 are also
            // enemies of each other.
            CAlliances::m_sData[CAlliances::AllyMask(p)] = p <= 2 ? 0x3 : (1 << (p - 1));
            CAlliances::m_sData[CAlliances::EnemyMask(p)] = p <= 2 ? 0xC : (0xF & ~(1 << (p - 1)));
        }
        g_pLogic = new CLogic();
        g_pAIMain = &m_cAI;
        g_pPileMgr = &m_cPiles;
        g_pMagic = &g_cMagic;
        // Comes last because the base costs depend on each player's race and are written into the
        // data blocks installed above.
        CMagic::InitMagicData();
    }
    void TearDown() override
    {
        m_cPiles.m_vPiles.clear();
        m_vEntities.clear();
        g_pPileMgr = nullptr;
        g_pMagic = nullptr;
        g_pAIMain = nullptr;
        delete g_pLogic;
        g_pLogic = nullptr;
        CMagicSpell::s_pSendAttackMessage = nullptr;
        for (int p = 1; p <= 4; ++p) {
            CPlayerManager::m_cPlayerInfos[p].m_iRace = m_aSavedRaces[p];
            CPlayerManager::m_cPlayerGameData[p] = m_aSavedData[p];
        }
        CPlayerManager::m_iNumberOfPlayer = m_iSavedPlayers;
        WorldServices().EntityKind = nullptr;
        LogicTest::TearDown();
    }

    // The parameter kind goes into the flags, where 6 makes a priest; the entity's own kind is
    // always 1. References stay good while the vector grows, because it holds pointers.
    CMagicEntity& Unit(int player, int kind, int x, int y, int type = 29)
    {
        m_vEntities.push_back(std::make_unique<CMagicEntity>(1, player, type, x, y, static_cast<uint32_t>(kind)));
        return *m_vEntities.back();
    }
    CMagicEntity& Building(int player, int x, int y)
    {
        m_vEntities.push_back(std::make_unique<CMagicEntity>(8, player, 10, x, y, 0));
        return *m_vEntities.back();
    }
    // Steps tick by tick and runs only the future events, not the whole logic update. Events due
    // at the given tick have run on return.
    void RunTo(uint32_t tick)
    {
        while (Tick() < tick) {
            SetTick(Tick() + 1);
            g_pLogic->FutureEvents()->Execute();
        }
    }
    static CPlayerMagicData& Data(int p) { return CPlayerGameData::Of(p)->m_cMagic; }

    int m_iSavedPlayers = 0;
    int m_aSavedRaces[5] = {};
    IPlayerGameData* m_aSavedData[5] = {};
    std::unique_ptr<CPlayerGameData> m_aData[5];
    CFakeAIMain m_cAI;
    CMagicPileMgr m_cPiles;
    std::vector<std::unique_ptr<CMagicEntity>> m_vEntities;
};

constexpr uint32_t kDelayed = CMagic::kCastDelayed;

TEST_F(MagicTest, PaidCastsGrowTheCostUpToItsCap)
{
    CMagic::IncreaseMana(1, 10000);
    // The costs rise by a quarter, rounded down: 10 gives 12, 12 gives 15, 18 gives 22. From 41 it
    // would be 51, so the cap of 50 holds from there on.
    const int expected[] = {10, 12, 15, 18, 22, 27, 33, 41, 50, 50};
    for (int cost : expected) {
        EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(1, 0), cost);
        ASSERT_EQ(CMagic::CastSpell(1, 0, 20, 20, kDelayed, 0), 1);
    }
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 10000 - (10 + 12 + 15 + 18 + 22 + 27 + 33 + 41 + 50 + 50));
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCounter(1, 0), 10);
    // A quarter of 1 rounds down to nothing, yet the cost still goes up by 1.
    EXPECT_EQ(CMagic::GrownCost(1, 64, 1000), 2);
}

TEST_F(MagicTest, HalfPriceHalvesTheNeedAndTheGrowth)
{
    CMagic::IncreaseMana(1, 100);
    ASSERT_EQ(CMagic::CastSpell(1, 0, 20, 20, kDelayed | CMagic::kCastHalfPrice, 0), 1);
    // Half of 10 is 5, so 95 are left. The cost grows by 10 * 30 / 256, rounded down to 1, where a
    // full-price cast would add 2.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 95);
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(1, 0), 11);  // 12 % in 256ths: 30
}

TEST_F(MagicTest, RangeFifteenCastsSixteenNotAndTheMayaDefenceReachesAnywhere)
{
    CMagic::IncreaseMana(1, 1000);
    CMagic::IncreaseMana(3, 1000);
    CMagicEntity& priest = Unit(1, 6, 10, 10);
    EXPECT_EQ(CMagic::CastSpell(1, 0, 25, 10, kDelayed, priest.m_uId), 1);
    // 16 squares from the priest at x = 10, one too many. The next line shows the same cast
    // passing once the flag lifts the range check.
    EXPECT_EQ(CMagic::CastSpell(1, 0, 26, 10, kDelayed, priest.m_uId), 0);
    EXPECT_EQ(CMagic::CastSpell(1, 0, 26, 10, kDelayed | CMagic::kCastNoRangeCheck, priest.m_uId), 1);
    CMagicEntity& maya = Unit(3, 6, 1, 1);
    EXPECT_EQ(CMagic::GetSpellRange(3, 4), 2048);
    // This form takes the race, the one above the player: player 3 is of race 2.
    EXPECT_EQ(CMagic::MagicGetSpellRange(2, 4), 2048);
    EXPECT_EQ(CMagic::CastSpell(3, 4, 62, 62, kDelayed, maya.m_uId), 1);
    EXPECT_EQ(CMagic::CastSpell(3, 3, 62, 62, kDelayed, maya.m_uId), 0);
}

TEST_F(MagicTest, RefusalsAndTheirAnswers)
{
    struct SCase {
        int player, slot, x, y, mana, expected;
    };
    // Too little mana answers -1, while the other refusals answer 0. The data are reset before
    // each case, so no mana carries over.
    const SCase cases[] = {
        {1, 0, 20, 20, 9, -1},   // too little mana
        {1, 0, 64, 20, 100, 0},  // off the map
        {1, 8, 20, 20, 100, 0},  // no slot
        {0, 0, 20, 20, 100, 0},  // no player
        {5, 0, 20, 20, 100, 0},  // beyond the players
        {4, 0, 20, 20, 100, 0},  // the Zovi Vurud
    };
    for (const SCase& c : cases) {
        CMagic::InitMagicData();
        CMagic::IncreaseMana(c.player, c.mana);
        EXPECT_EQ(CMagic::CastSpell(c.player, c.slot, c.x, c.y, kDelayed, 0), c.expected) << c.player << c.slot;
        EXPECT_EQ(CMagic::GetCurrentManaAmount(c.player), c.player >= 1 && c.player <= 4 ? c.mana : 0);
        EXPECT_EQ(CMagic::GetCurrentSpellCategoryCounter(c.player, c.slot), 0);
    }
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(4, 0, 0), 0);
    EXPECT_TRUE(m_cAI.m_vEvents.empty());
}

TEST_F(MagicTest, AFreeCastRaisesOnlyTheCounterAndTellsTheAI)
{
    CMagic::IncreaseMana(1, 5);
    ASSERT_EQ(CMagic::CastSpell(1, 2, 20, 21, kDelayed | CMagic::kCastFree, 0), 1);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 5);
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(1, 2), 15);
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCounter(1, 2), 1);
    ASSERT_EQ(m_cAI.m_vEvents.size(), 1u);
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{1, 1, 2, 20 + 21 * 65536}));
}

TEST_F(MagicTest, PossibleCastsAreCachedUntilManaOrCostsChange)
{
    CMagic::IncreaseMana(1, 25);
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(1, 0, 0), 2);  // 10, then 12
    Data(1).SetMana(1000);  // behind the magic's back: the cache stays
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(1, 0, 0), 2);
    // Adds nothing but drops the cached count. Of 1000 mana, 228 pay for the first nine casts and
    // the other 772 for 15 more at 50, hence 24.
    CMagic::IncreaseMana(1, 0);
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(1, 0, 0), 24);  // 228 for nine, then 50 each
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(1, 0, CMagic::kCastFree), 99);
    CMagic::IncreaseMana(1, 100000);
    EXPECT_EQ(CMagic::CalculatePossibleNumberOfCastSpell(1, 0, 0), 99);
}

TEST_F(MagicTest, ManaOperations)
{
    CMagic::IncreaseManaByDonation(1);
    CMagic::IncreaseManaByBigTemple(1);
    // 1 from the donation and 8 from the temple. Both count as collected mana, whereas a plain
    // IncreaseMana does not, as player 2 shows below.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 9);
    EXPECT_EQ(CMagic::TotalAmountOfCollectedMana(1), 9);
    EXPECT_EQ(CMagic::CheckAndDecreaseMana(1, 10), 0);
    EXPECT_EQ(CMagic::CheckAndDecreaseMana(1, 4), 1);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 5);
    CMagic::DecreaseMana(1, -1);  // an unsigned compare: everything
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 0);
    CMagic::IncreaseMana(2, 20);
    CMagic::DecreaseManaAfterWarmachineShot(2);
    // A shot costs 15, so the second finds only 5 left and stops at 0.
    CMagic::DecreaseManaAfterWarmachineShot(2);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(2), 0);
    EXPECT_EQ(CMagic::TotalAmountOfCollectedMana(2), 0);
    EXPECT_NE(Data(1).m_uMana, 0u);  // the masked form of 0
    int source = -1, result = -1;
    CMagic::GetConvertGoodInfo(2, source, result);
    EXPECT_EQ(source, 32);
    EXPECT_EQ(result, 20);
    // Race 3 converts no good. Both outputs are written even so, since untouched they would still
    // hold 32 and 20.
    CMagic::GetConvertGoodInfo(4, source, result);
    EXPECT_EQ(source + result, 0);
}

TEST_F(MagicTest, ThePlayersMagicBlockLoadsFreshAndStoresTheSame)
{
    CMagic::IncreaseManaByDonation(3);
    CMagic::IncreaseMana(3, 500);
    // Even slots are paid and odd ones free, so the saved block holds grown and base costs side by
    // side, with every counter at 1.
    for (int slot = 0; slot < 8; ++slot)
        CMagic::CastSpell(3, slot, 20, 20, kDelayed | (slot % 2 ? CMagic::kCastFree : 0), 0);
    CMagic::CalculatePossibleNumberOfCastSpell(3, 5, 0);
    CPlayerGameData& d = *CPlayerGameData::Of(3);
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { d.Save(c); });
    CPlayerGameData fresh;
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    fresh.Load(in);
    // Saving the loaded copy again compares the whole saved block, including fields that no getter
    // below reads.
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& c) { fresh.Save(c); }), bytes);
    EXPECT_EQ(fresh.m_cMagic.Mana(), d.m_cMagic.Mana());
    EXPECT_EQ(fresh.m_cMagic.CollectedMana(), 1);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(fresh.m_cMagic.SpellCost(slot), d.m_cMagic.SpellCost(slot));
        EXPECT_EQ(fresh.m_cMagic.CastCount(slot), 1);
    }
}

TEST_F(MagicTest, InitGivesEachRaceItsBaseCostsAndTheZoviVurudNone)
{
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(2, 7), 40);
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(1, 7), 30);
    EXPECT_EQ(Data(4).SpellCost(0), 0);
    // The stored cost is 0, yet the getter answers 1.
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCost(4, 0), 1);
}

TEST_F(MagicTest, ADelayedCastActsTwelveTicksLaterOrCostsOnlyManaWhenItsPriestDied)
{
    CMagic::IncreaseMana(2, 100);
    CMagicEntity& soldier = Unit(2, 2, 20, 20);
    CMagicEntity& priest = Unit(2, 6, 22, 20);
    ASSERT_EQ(CMagic::CastSpell(2, 5, 20, 20, kDelayed, priest.m_uId), 1);  // bloodlust
    // Mana is paid when the cast is ordered, twelve ticks before it acts. The first costs 40 and
    // the second, grown by a quarter, 50, which leaves 10.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(2), 60);
    RunTo(11);
    EXPECT_FALSE(soldier.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST);
    RunTo(12);
    EXPECT_TRUE(soldier.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST);

    CMagicEntity& other = Unit(2, 2, 40, 40);
    CMagicEntity* dying = &Unit(2, 6, 41, 40);
    ASSERT_EQ(CMagic::CastSpell(2, 5, 40, 40, kDelayed, dying->m_uId), 0 + 1);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(2), 60 - 50);
    // Without this the square would still name an entity that no longer exists. The priest was
    // added last, so pop_back removes exactly it.
    g_cWorld.SetMapObjectId(dying->WorldIdx(), 0);
    m_vEntities.pop_back();
    RunTo(30);
    EXPECT_FALSE(other.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST);
}

TEST_F(MagicTest, ADelayedCastThatFindsTheWheelFullIsRefusedUnpaid)
{
    CMagic::IncreaseMana(1, 100);
    // Books events until the call answers 0, its sign that no place is left. They are due in 100
    // ticks and the test runs none of them, so they serve only to take up room.
    while (g_pLogic->FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 100, 0, 1, 0) != 0) {
    }
    EXPECT_EQ(CMagic::CastSpell(1, 0, 20, 20, kDelayed, 0), 0);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 100);
    EXPECT_EQ(CMagic::GetCurrentSpellCategoryCounter(1, 0), 0);
}

TEST_F(MagicTest, TheDelayedHalfChecksPlayerSlotRaceAndTargetFirst)
{
    CMagicEntity& soldier = Unit(2, 2, 20, 20);
    // Packs the arguments as ExecuteCastSpell reads them: player in the low byte, slot in the
    // next, x from bit 16, y in a second word. Player 2, slot 5 at (20, 20) gives 2 + 1280 +
    // 1310720 = 1312002.
    const auto packed = [](int player, int slot, int x, int y) {
        return std::pair<unsigned, unsigned>(static_cast<unsigned>(player | slot << 8 | x << 16), static_cast<unsigned>(y));
    };
    const std::pair<unsigned, unsigned> bad[] = {packed(0, 5, 20, 20), packed(9, 5, 20, 20), packed(2, 8, 20, 20),
                                                 packed(2, 255, 20, 20), packed(4, 5, 20, 20), packed(2, 5, 64, 20),
                                                 packed(2, 5, 20, 64)};
    for (const auto& b : bad)
        g_cMagic.ExecuteCastSpell(0, b.first, b.second);
    EXPECT_FALSE(soldier.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST);
    const auto good = packed(2, 5, 20, 20);
    g_cMagic.ExecuteCastSpell(0, good.first, good.second);
    EXPECT_TRUE(soldier.m_uFlags & ENTITY_FLAG_SPELL_BLOODLUST);
}

TEST_F(MagicTest, ShieldOnShieldedAlliesFailsUnpaidAndFlagsClearAfterTheDuration)
{
    CMagic::IncreaseMana(1, 100);
    CMagicEntity& a = Unit(1, 2, 20, 20);
    CMagicEntity& b = Unit(2, 3, 21, 20);
    Unit(3, 2, 19, 20);  // an enemy keeps no shield
    // Without kDelayed the spell acts inside the call, so the flags can be checked before any tick
    // has run.
    ASSERT_EQ(CMagic::CastSpell(1, 4, 20, 20, 0, 0), 1);
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 80);
    EXPECT_TRUE(a.m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
    EXPECT_TRUE(b.m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
    EXPECT_FALSE(m_vEntities[2]->m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
    RunTo(200);
    EXPECT_EQ(CMagic::CastSpell(1, 4, 20, 20, 0, 0), 0);  // everyone shielded: nothing changes
    EXPECT_EQ(CMagic::GetCurrentManaAmount(1), 80);
    RunTo(399);
    EXPECT_TRUE(a.m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
    // The refused second cast at tick 200 did not extend the shield: it ends 400 ticks after the
    // first.
    RunTo(400);
    EXPECT_FALSE(a.m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
    EXPECT_FALSE(b.m_uFlags & ENTITY_FLAG_SPELL_SHIELD);
}

// Calls the spell bodies directly, with no mana, range check or casting delay in between. Spell
// fills in the context by hand, with a duration of 400 ticks, and a body answers 0 when it found
// nothing to do.
class SpellTest : public MagicTest {
protected:
    // The context of a race's cast at (x, y).
    CMagicSpell Spell(int player, int x, int y, int radius, int count, int caster = 0)
    {
        CMagicSpell s;
        s.m_iPlayer = player;
        s.m_iRace = CPlayerManager::m_cPlayerInfos[player].m_iRace;
        s.m_iX = x;
        s.m_iY = y;
        s.m_iRadius = radius;
        s.m_iCount = count;
        s.m_iDuration = 400;
        s.m_iCasterId = caster;
        return s;
    }
};

TEST_F(SpellTest, TheTableHoldsEachRacesBodies)
{
    // The arguments are race and slot, not player. Race 3 and slot 8 lie outside the table of
    // three races by eight slots and get null instead of a neighbour's entry.
    EXPECT_EQ(CMagicSpell::BodyOf(0, 2), &CMagicSpell::SpellFoodMoreFish);
    EXPECT_EQ(CMagicSpell::BodyOf(1, 7), &CMagicSpell::SpellSpecialThorsHammer);
    EXPECT_EQ(CMagicSpell::BodyOf(2, 4), &CMagicSpell::SpellDefenceBanFoes);
    EXPECT_EQ(CMagicSpell::BodyOf(3, 0), nullptr);
    EXPECT_EQ(CMagicSpell::BodyOf(0, 8), nullptr);
    for (int i = 0; i < 24; ++i)
        EXPECT_NE(CMagicSpell::m_pSpellFuncs[static_cast<size_t>(i)], nullptr);
}

TEST_F(SpellTest, TheDivinePresentNeverPlacesAPileBesideAPile)
{
    // This pile has index 0, so the loop over the spell's own piles starts at 1, while the inner
    // loop includes it as a neighbour to keep away from.
    m_cPiles.AddPile(20, 20, 5, 1, 3, 0, 0, 0, 0);
    CMagicSpell s = Spell(1, 20, 20, 8, 5);
    EXPECT_EQ(s.SpellDivinePresent(), 5);
    ASSERT_EQ(m_cPiles.m_vPiles.size(), 6u);
    for (size_t i = 1; i < m_cPiles.m_vPiles.size(); ++i) {
        const IEntity& p = *m_cPiles.m_vPiles[i];
        EXPECT_EQ(m_cPiles.m_vRoles[i], 3);
        // New piles carry this flag at first; it is lifted by tick 8 at the latest.
        EXPECT_TRUE(p.m_uFlags & ENTITY_FLAG_INSIDE_BUILDING);
        EXPECT_GE(p.Amount(), 1);
        EXPECT_LE(p.Amount(), 8);
        for (size_t j = 0; j < m_cPiles.m_vPiles.size(); ++j) {
            const IEntity& q = *m_cPiles.m_vPiles[j];
            if (i != j) {
                EXPECT_GT(Grid::Distance(p.X() - q.X(), p.Y() - q.Y()), 1);
            }
        }
    }
    RunTo(8);
    for (const auto& p : m_cPiles.m_vPiles)
        EXPECT_FALSE(p->m_uFlags & ENTITY_FLAG_INSIDE_BUILDING);
}

TEST_F(SpellTest, ConvertGoodWithCountTenStopsAtEightUnderACeilingOfTwelve)
{
    // Roman: good 11 to 32. Amounts 5, 8, 3 in spiral order: 5 + 8 would pass 12.
    const int amounts[] = {5, 8, 3, 4};
    const int xs[] = {20, 21, 19, 22};
    for (int i = 0; i < 4; ++i)
        m_cPiles.AddPile(xs[i], 20, 11, amounts[i], 3, 0, 0, 0, 0);
    CMagicSpell s = Spell(1, 20, 20, 8, 10);
    // 5 is taken, 8 would make 13 and is passed over, 3 makes 8. The pile of 4 would just fit into
    // 12 but stays, so the spell ends once it has reached 8.
    EXPECT_EQ(s.SpellConvertGood(), 8);
    EXPECT_EQ(m_cPiles.m_vPiles[0]->GetGoodType(), 32);
    EXPECT_EQ(m_cPiles.m_vPiles[1]->GetGoodType(), 11);
    EXPECT_EQ(m_cPiles.m_vPiles[2]->GetGoodType(), 32);
    EXPECT_EQ(m_cPiles.m_vPiles[3]->GetGoodType(), 11);
}

TEST_F(SpellTest, TheTerrainSpellConvertsOneRingPerTickFromTheCentre)
{
    for (int i = 0; i < 64 * 64; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 128;
    CMagicSpell s = Spell(2, 30, 30, 8, 10);
    // The call only books the work: the centre is still 128 afterwards, and ring j turns to 32 at
    // tick j + 1.
    EXPECT_EQ(s.SpellConvertTerrain(), 1);
    const auto typeAt = [](int dx) { return g_cWorld.LandscapeType(g_cWorld.WorldIdx(30 + dx, 30)); };
    EXPECT_EQ(typeAt(0), 128);
    for (int j = 0; j <= 8; ++j) {
        RunTo(static_cast<uint32_t>(j + 1));
        EXPECT_EQ(typeAt(j), 32) << j;
        if (j < 8) {
            EXPECT_NE(typeAt(j + 1), 32) << j;
        }
    }
    for (int i = 0; i < 64 * 64; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    CMagicSpell maya = Spell(3, 30, 30, 8, 10);
    EXPECT_EQ(maya.SpellConvertTerrain(), 2);  // the Maya source is grass
    CMagicSpell roman = Spell(1, 30, 30, 8, 10);
    EXPECT_EQ(roman.SpellConvertTerrain(), 0);
}

TEST_F(SpellTest, BanFoesWithoutACasterFails)
{
    Unit(3, 2, 20, 20);
    CMagicSpell s = Spell(3, 40, 40, 8, 10);
    EXPECT_EQ(s.SpellDefenceBanFoes(), 0);
}

TEST_F(SpellTest, ThorsHammerSparesOwnAndAlliedBuildings)
{
    Building(2, 20, 20);
    Building(1, 21, 20);
    CMagicSpell s = Spell(2, 20, 20, 8, 1);
    // Both buildings lie within the radius, one of player 2 itself and one of its ally, so there
    // is no target.
    EXPECT_EQ(s.SpellSpecialThorsHammer(), 0);
    CMagicEntity& foe = Building(3, 24, 20);
    EXPECT_EQ(s.SpellSpecialThorsHammer(), 1);
    // The hit is delayed: nothing up to tick 24, the full 300 at tick 25.
    RunTo(24);
    EXPECT_EQ(foe.m_iDamage, 0);
    RunTo(25);
    EXPECT_EQ(foe.m_iDamage, 300);
}

TEST_F(SpellTest, LightningWarnsTheLocalPlayerOfItsHitUnits)
{
    static std::vector<int>* s_pWarned = nullptr;
    std::vector<int> warned;
    s_pWarned = &warned;
    CMagicSpell::s_pSendAttackMessage = [](int x, int y) { s_pWarned->push_back(x | y << 16); };
    const int savedLocal = CPlayerManager::m_iLocalPlayer;
    CPlayerManager::m_iLocalPlayer = 3;
    CMagicEntity& a = Unit(3, 2, 20, 20);
    CMagicEntity& b = Unit(4, 7, 21, 20);
    Unit(2, 2, 22, 20);
    CMagicSpell s = Spell(1, 20, 20, 8, 10);
    // The ally's unit at x = 22 is spared. Units of players 3 and 4 are both hit, but only the one
    // of local player 3 raises a message.
    EXPECT_EQ(s.SpellAttackLightningBolt(), 2);
    EXPECT_EQ(a.m_iDamage, 100);
    EXPECT_EQ(b.m_iDamage, 100);
    EXPECT_EQ(warned, (std::vector<int>{20 | 20 << 16}));
    // The fixture does not save the local player, so the test restores it.
    CPlayerManager::m_iLocalPlayer = savedLocal;
}

TEST_F(SpellTest, FishAndResourcesGrowWithinTheirLimits)
{
    for (int i = 0; i < 64 * 64; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 0;
    g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(20, 20)] = 14;
    CMagicSpell fish = Spell(1, 20, 20, 2, 50);
    const int grown = fish.SpellFoodMoreFish();
    EXPECT_GE(grown, 1);
    EXPECT_EQ(g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(20, 20)], 15);
    for (int i = 0; i < 64 * 64; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 32;
    // The high nibble, 3, must survive; the low one is the amount. Radius 0 leaves this square
    // alone to grow, so the answer equals the gain of its low nibble.
    g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(30, 30)] = 0x34;
    CMagicSpell ore = Spell(1, 30, 30, 0, 50);
    const int more = ore.SpellSpecialMoreResources();
    const int after = g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(30, 30)];
    EXPECT_EQ(after >> 4, 3);
    EXPECT_EQ(more, (after & 15) - 4);
    EXPECT_GE(after & 15, 6);
}

TEST_F(SpellTest, EveryBodyFailsOnAnEmptyMap)
{
    for (int race = 0; race < 3; ++race) {
        for (int slot = 0; slot < 8; ++slot) {
            if (slot == 0)
                continue;  // the present finds grass
            CMagicSpell s = Spell(race + 1, 20, 20, 8, 10);
            EXPECT_EQ(s.Cast(slot), race == 2 && slot == 3 ? 2 : 0) << race << " " << slot;  // Maya: from grass
        }
    }
}

TEST_F(MagicTest, TheVehiclesAndTheGameRunReachTheMagic)
{
    InstallMagic();
    CMagic::IncreaseMana(2, 44);
    const SVehicleServices& v = VehicleServices();
    ASSERT_TRUE(v.Mana && v.PossibleSpells && v.SpellCategoryCost && v.VikingShotCost &&
                v.DecreaseManaAfterWarmachineShot);
    EXPECT_EQ(v.Mana(2), 44);
    EXPECT_EQ(v.SpellCategoryCost(2, 2), 30);
    // 10 + 12 + 15 = 37, and the remaining 7 do not pay for the next cast at 18.
    EXPECT_EQ(v.PossibleSpells(2, 0), 3);  // 10, 12, 15
    EXPECT_EQ(v.VikingShotCost(), 15);
    v.DecreaseManaAfterWarmachineShot(2);
    EXPECT_EQ(v.Mana(2), 29);
    EXPECT_EQ(g_pMagic, &g_cMagic);
    CMagic::IncreaseMana(2, 100);
    ASSERT_TRUE(GameRunHooks().InitMagicData);
    GameRunHooks().InitMagicData();
    EXPECT_EQ(v.Mana(2), 0);
}

// Priests of the three races cast every slot, delayed, one after the
// other; the state is the tick, the random state, chunk 142, chunk 143,
// the players' records of chunk 140 and the units' flags.
class MagicDeterminismTest : public MagicTest, public IDeterminismScenario {
protected:
    // The last cast is ordered at tick 115 and acts at 127, so by tick 130 every cast has come due
    // and the save holds what still runs after them.
    static constexpr uint32_t kSaveTick = 130;
    static constexpr uint32_t kEndTick = 300;

    void SetUp() override
    {
        MagicTest::SetUp();
        // Killed units stay in the table: no manager books their end.
        g_pMapObjectMgr = nullptr;
    }
    void TearDown() override
    {
        g_pMapObjectMgr = m_pMapObjects.get();
        MagicTest::TearDown();
    }
    void Start() override
    {
        m_vEntities.clear();
        m_cPiles.m_vPiles.clear();
        m_cPiles.m_vRoles.clear();
        // Every run starts from the same ids and unique ids.
        g_pMapObjectMgr = m_pMapObjects.get();
        // Destroyed before the new one is built; the assignment alone would construct the second
        // while the first still exists.
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_pMapObjectMgr = nullptr;
        MakeWorld(64);
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = static_cast<uint8_t>(i % 5 == 0 ? 128 : 16);
        delete g_pLogic;
        g_pLogic = new CLogic();
        CMagic::InitMagicData();
        for (int p = 1; p <= 4; ++p) {
            CMagic::IncreaseMana(p, 5000);
            // Six units and then a building make seven entities per player, in this fixed order.
            // Tick and Restore count on it: the unit of kind 6 is at index (player - 1) * 7 + 4.
            for (int kind = 2; kind <= 7; ++kind)
                Unit(p, kind, 4 + kind * 7, 6 + p * 12, 28 + kind);
            Building(p, 50, 6 + p * 12);
        }
    }
    void Tick(uint32_t t) override
    {
        SetTick(t);
        // Casts at ticks 0, 5 and so on up to 115, eight slots for one race after the other: tick
        // 60 is number 12, which is race 1 and slot 4.
        if (t % 5 == 0 && t / 5 < 24) {
            const int race = static_cast<int>(t / 5) / 8, slot = static_cast<int>(t / 5) % 8;
            const int player = race + 1;
            const CMagicEntity& priest = *m_vEntities[static_cast<size_t>((player - 1) * 7 + 4)];
            const int tx = slot == 4 && race == 2 ? 30 : priest.X() + 3, ty = priest.Y();
            CMagic::CastSpell(player, slot, tx, ty, kDelayed, priest.m_uId);
        }
        // Same order as in the logic tick: events first, then effects.
        g_pLogic->FutureEvents()->Execute();
        g_pLogic->Effects()->Execute();
    }
    // Restore reads this layout back, so the order must match in both: eight bytes of tick and
    // random state, events, effects, four player records, then four bytes of flags per entity.
    std::vector<uint8_t> State()
    {
        std::vector<uint8_t> bytes(8);
        ByteOrder::PutLE32(bytes.data(), g_pGameData->m_uLogicTick);
        ByteOrder::PutLE32(bytes.data() + 4, g_pGameData->m_uRandomState);
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_pLogic->FutureEvents()->Save(c); });
        AppendSavedBytes(bytes, [](IJ6Chunk& c) { g_pLogic->Effects()->Save(c); });
        for (int p = 1; p <= 4; ++p)
            AppendSavedBytes(bytes, [&](IJ6Chunk& c) { CPlayerGameData::Of(p)->Save(c); });
        for (const auto& e : m_vEntities) {
            uint8_t f[4];
            ByteOrder::PutLE32(f, e->m_uFlags);
            bytes.insert(bytes.end(), f, f + 4);
        }
        return bytes;
    }
    void Restore(const std::vector<uint8_t>& bytes, bool withMagic)
    {
        g_pGameData->m_uLogicTick = ByteOrder::GetLE32(bytes.data());
        g_pGameData->m_uRandomState = ByteOrder::GetLE32(bytes.data() + 4);
        CJ6MemChunk chunk;
        // The saved chunks vary in length, so the flags are found from the end: 28 entities take
        // the last 112 bytes. The entity count must equal the one at the time of saving.
        const size_t flags = bytes.size() - 4 * m_vEntities.size();
        chunk.InitLoadData(bytes.data() + 8, static_cast<unsigned int>(flags - 8));
        g_pLogic->FutureEvents()->Load(chunk);
        g_pLogic->Effects()->Load(chunk);
        for (int p = 1; p <= 4; ++p) {
            // Loaded even when the magic is to be dropped, because reading a record moves the
            // chunk on to the next one.
            CPlayerGameData loaded;
            loaded.Load(chunk);
            if (withMagic)
                CPlayerGameData::Of(p)->m_cMagic = loaded.m_cMagic;
        }
        for (size_t i = 0; i < m_vEntities.size(); ++i)
            m_vEntities[i]->m_uFlags = ByteOrder::GetLE32(bytes.data() + flags + 4 * i);
    }
    void Save(const std::string& path) override { Determinism::WriteFile(path, State()); }
    void Load(const std::string& path) override
    {
        Start();
        Restore(ReadFileBytes(path), true);
    }
    uint64_t Hash() override
    {
        const std::vector<uint8_t> bytes = State();
        CStateHash hash;
        hash.Add(bytes.data(), bytes.size());
        return hash.Value();
    }
    using LogicTest::Tick;
};

TEST_F(MagicDeterminismTest, TwoRunsEndEqual)
{
    Determinism::ExpectTwoRunsEqual(*this, kEndTick);
    int casts = 0;
    for (int p = 1; p <= 3; ++p)
        for (int slot = 0; slot < 8; ++slot)
            casts += CMagic::GetCurrentSpellCategoryCounter(p, slot);
    // Makes sure that all 24 casts were accepted, since two runs in which nothing happened would
    // also end equal.
    EXPECT_EQ(casts, 24);
}

TEST_F(MagicDeterminismTest, ASaveContinuesInAFreshProcess)
{
    // The name must match the test below, which the fresh process runs.
    Determinism::ExpectAFreshProcessContinues(*this, kSaveTick, kEndTick, "MagicDeterminismTest.ContinueASave");
}

// The fresh process's part of the test above; skipped when run alone.
TEST_F(MagicDeterminismTest, ContinueASave)
{
    if (!Determinism::ContinueInAFreshProcess(*this, kSaveTick, kEndTick))
        GTEST_SKIP() << "run by ASaveContinuesInAFreshProcess";
}

TEST_F(MagicDeterminismTest, ALoadThatDropsTheMagicDataEndsElsewhere)
{
    Start();
    Determinism::Run(*this, 0, kSaveTick);
    const std::vector<uint8_t> saved = State();
    const uint64_t expected = Determinism::Run(*this, kSaveTick + 1, kEndTick);
    Start();
    Restore(saved, true);
    // The control: a full restore reaches the hash of the uninterrupted run. Only with this does
    // the different hash below show that the missing magic data is the cause.
    EXPECT_EQ(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
    Start();
    Restore(saved, false);
    EXPECT_NE(Determinism::Run(*this, kSaveTick + 1, kEndTick), expected);
}

} // namespace
