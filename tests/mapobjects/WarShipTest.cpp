#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ShipTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MayaWarShip.h"
#include "mapobjects/RomanWarShip.h"
#include "mapobjects/VikingWarShip.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"

namespace {

using B = CWarriorBehavior;

constexpr int kGoodAmmo = 2;
constexpr int kGoodGunpowder = 17;

// A pile of one good; the amount is its size.
class CAmmoPile : public IEntity {
public:
    CAmmoPile(int id, int good, int amount) : IEntity(id), m_iGood(good)
    {
        m_uKind = ENTITY_KIND_PILE;
        m_uAmount = static_cast<uint8_t>(amount);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    int GetGoodType() const override { return m_iGood; }
    int m_iGood;
    SGfxObjectInfo m_sGfx;
};

// Players 1 (Romans), 2 (Vikings) and 3 (Maya) are enemies; the shipyard
// of each race stands on the western shore with one ammunition pile.
class WarShipTest : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        s_pThis = this;
        CWarMap::Init();
        MapObjectServices().WarMapAddEntity = [](IEntity& e) { CWarMap::AddEntity(e); };
        MapObjectServices().WarMapRemoveEntity = [](IEntity& e) { CWarMap::RemoveEntity(e); };
        CAlliances::Init();
        CAlliances::AddPlayer(1, 1);
        CAlliances::AddPlayer(2, 2);
        CAlliances::AddPlayer(3, 3);
        CAlliances::Lock();
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 1;
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 2;
        SVehicleServices& s = VehicleServices();
        s.PileAmountLeaving = [](int) { return s_pThis->reserved; };
        s.PileDecreaseUnforeseen = [](int pile, int n) {
            Call("take " + std::to_string(n));
            if (IEntity* p = CMapObjectMgr::GetEntity(pile))
                p->m_uAmount = static_cast<uint8_t>(p->m_uAmount - n);
        };
        s.WorkshopHasShipAmmo = [](int b, int good) { return s_pThis->PileOf(b) && s_pThis->PileOf(b)->m_iGood == good; };
        s.WorkshopPileIdWithGood = [](int b, int good) {
            CAmmoPile* p = s_pThis->PileOf(b);
            return p && p->m_iGood == good ? static_cast<int>(p->m_uId) : 0;
        };
        s.VikingShotCost = [] { return 2; };
        s.Mana = [](int) { return s_pThis->mana; };
        s.DecreaseManaAfterWarmachineShot = [](int) { s_pThis->mana -= 2; };
        s.AddFutureEvent = [](int kind, int, int a, int b, int) {
            Call("future " + std::to_string(kind) + " " + std::to_string(a) + " " + std::to_string(b));
        };
    }
    void TearDown() override
    {
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 0;
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 0;
        CAlliances::Done();
        CWarMap::Done();
        ShipTest::TearDown();
    }
    CWarShip* AddWarShip(int x, int y, int player = 1)
    {
        CWarShip* w = AddShip<CWarShip>(x, y, VEHICLE_WARSHIP, player);
        if (w)
            Script(*w);
        return w;
    }
    // A ready shipyard of the player's race with a pile of the good.
    CAmmoPile* Shipyard(int x, int y, int player, int good, int amount)
    {
        CTestEntity* b = Building(x, y, CShip::kShipyard, "shipyard");
        b->m_uOwner = static_cast<uint8_t>(player << 4 | (CPlayerManager::m_cPlayerInfos[player].m_iRace & 15));
        CWarMap::AddEntity(*b);
        yards.push_back(b);
        auto* p = new CAmmoPile(CMapObjectMgr::GetFreeSlot(), good, amount);
        p->m_iPosition = Y16X16::Pack(x - 1, y);
        piles[b->m_uId] = p;
        return p;
    }
    // Asks count first, because piles[building] alone would add an empty entry for an unknown id.
    CAmmoPile* PileOf(int building) { return piles.count(building) ? piles[building] : nullptr; }
    void FullUpdate(CWarShip& w)
    {
        // Dates the last full update 21 ticks back, so that the next logic update does the full
        // work, the search for ammunition included, without ticks having to pass.
        w.m_iLastFullUpdateTick = static_cast<int32_t>(gameData->m_uLogicTick) - 21;
        w.VehicleLogicUpdate();
    }

    std::map<int, CAmmoPile*> piles;
    std::vector<CTestEntity*> yards;
    int reserved = 0;
    int mana = 0;
    static inline WarShipTest* s_pThis = nullptr;
};

TEST_F(WarShipTest, TheManagerBuildsTheWarShipOfTheRace)
{
    EXPECT_NE(dynamic_cast<CRomanWarShip*>(AddWarShip(30, 30, 1)), nullptr);
    EXPECT_NE(dynamic_cast<CVikingWarShip*>(AddWarShip(40, 30, 2)), nullptr);
    EXPECT_NE(dynamic_cast<CMayaWarShip*>(AddWarShip(30, 40, 3)), nullptr);
    // The manager makes no war ship for race 3 and must answer with id 0; what it prints meanwhile
    // is caught and dropped.
    CPlayerManager::m_cPlayerInfos[4].m_iRace = 3;
    testing::internal::CaptureStdout();
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(40, 40, 4, VEHICLE_WARSHIP, 0, false), 0);
    testing::internal::GetCapturedStdout();
    CPlayerManager::m_cPlayerInfos[4].m_iRace = 0;
}

TEST_F(WarShipTest, AmmunitionFromAShipyardPileOfTheRace)
{
    // A Roman good is 4 rounds and the ship fills up to 40. At 38 the 2 missing rounds cost 2 / 4
    // = 0 goods; at 30 the 10 missing ones cost 10 / 4 = 2. Reserved goods come off first, and 2 -
    // 6 must count as none, not as a negative supply. Three Maya goods give 3 * 8 = 24.
    struct Case {
        int player;
        int good;
        int pile;
        int reserved;
        int ammo;
        int expected;
        int pileAfter;
    } cases[] = {
        {1, kGoodAmmo, 3, 0, 38, 40, 3},       // 2 / 4 goods: the pile loses nothing
        {1, kGoodAmmo, 3, 0, 30, 40, 1},       // 10 rounds for 2 goods
        {1, kGoodAmmo, 5, 5, 30, 30, 5},       // all of it reserved
        {1, kGoodAmmo, 2, 6, 30, 30, 2},       // more reserved than there is
        {1, kGoodGunpowder, 5, 0, 30, 30, 5},  // another good
        {3, kGoodGunpowder, 3, 0, 0, 24, 0},   // Maya: 8 a good
    };
    int y = 25;
    for (const Case& c : cases) {
        CWarShip* w = AddWarShip(26, y, c.player);
        ASSERT_NE(w, nullptr);
        CAmmoPile* p = Shipyard(17, y, c.player, c.good, c.pile);
        reserved = c.reserved;
        w->m_uAmmo = static_cast<uint8_t>(c.ammo);
        FullUpdate(*w);
        EXPECT_EQ(w->m_uAmmo, c.expected) << c.ammo << " " << c.pile;
        EXPECT_EQ(p->m_uAmount, c.pileAfter) << c.ammo << " " << c.pile;
        g_cVehicleMgr.DeleteVehicle(w->m_uId);
        // Clears the yard off its tile and out of the war map, or the next ship, only four tiles
        // further on, could load from it.
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(17, y), 0);
        CWarMap::RemoveEntity(*yards.back());
        y += 4;
    }
}

TEST_F(WarShipTest, AnotherRacesShipyardGivesNothing)
{
    CWarShip* w = AddWarShip(26, 30, 1);
    // The pile holds the very good that a ship of player 1 loads, so the 0 must come from whose
    // yard it is.
    Shipyard(17, 30, 3, kGoodAmmo, 5);
    w->m_uAmmo = 0;
    EXPECT_EQ(w->SearchForAmmo(), 0);
}

TEST_F(WarShipTest, VikingShipsPayWithManaAndShowIt)
{
    CWarShip* w = AddWarShip(30, 30, 2);
    // A shot costs 2 mana, so the amount is mana / 2, cut: 1 gives 0 and is not enough. The
    // display runs from 81, empty, down to 77, full: 20 shots show 79, and beyond 40 it stays at
    // 77.
    struct Case {
        int mana;
        bool enough;
        int amount;
        int display;
    } cases[] = {{1, false, 0, 81}, {2, true, 1, 81}, {40, true, 20, 79}, {80, true, 40, 77}, {500, true, 250, 77}};
    w->m_uFlags |= ENTITY_FLAG_SELECTED;
    for (const Case& c : cases) {
        mana = c.mana;
        EXPECT_EQ(w->EnoughAmmo(), c.enough) << c.mana;
        EXPECT_EQ(w->AmmoAmount(), c.amount) << c.mana;
        EXPECT_EQ(w->GetGfxInfos()->m_uAmmunitionAccessory, c.display) << c.mana;
    }
    w->DecreaseAmmo();
    EXPECT_EQ(mana, 498);
    EXPECT_EQ(w->SearchForAmmo(), 0);
}

TEST_F(WarShipTest, AmmunitionDisplayOfRoundShips)
{
    CWarShip* w = AddWarShip(30, 30, 1);
    for (auto [ammo, display] : {std::pair{40, 77}, {30, 78}, {10, 80}, {0, 81}}) {
        w->m_uAmmo = static_cast<uint8_t>(ammo);
        EXPECT_EQ(w->GetAmmoDisplayID(), display) << ammo;
    }
    SVehicleProperties noMaximum = w->Props();
    // With a maximum of 0 there is no share to work out; the display must be the empty one.
    noMaximum.m_aWords[SVehicleProperties::kMaxAmmo] = 0;
    w->m_pProperties = &noMaximum;
    EXPECT_EQ(w->GetAmmoDisplayID(), 81);
}

TEST_F(WarShipTest, TasksBecomeWarriorOrders)
{
    CWarShip* w = AddWarShip(30, 30, 1);
    struct Case {
        int kind;
        int order;
    } cases[] = {
        {CVehicle::JOB_MOVE_ORDER, B::ORDER_ATTACK_MOVE},
        {CVehicle::JOB_WALK, B::ORDER_MOVE},
        {CVehicle::JOB_PATROL_POINT, B::ORDER_ATTACK_MOVE},
        {CVehicle::JOB_ESCORT, B::ORDER_ESCORT},
        {CVehicle::JOB_IDLE, 0},
    };
    // The idle row follows an escort, so it also shows that the former order is dropped.
    for (const Case& c : cases) {
        CEntityTask t;
        t.m_uKind = static_cast<uint8_t>(c.kind);
        t.m_uParam1 = 40;
        t.m_uParam2 = 35;
        t.m_uParam3 = 7;
        w->m_vToDo = {t};
        w->m_iTaskIndex = 1;
        w->TakeJob();
        EXPECT_EQ(w->m_iWarriorWalkFlags & B::ORDER_MASK, c.order) << c.kind;
    }
}

TEST_F(WarShipTest, AMoveOntoAnEnemyTransportShipAttacksIt)
{
    CWarShip* w = AddWarShip(30, 30, 1);
    w->m_uAmmo = 10;
    CTransportShip* enemy = AddTransport(40, 30, 2);
    Script(*enemy);
    // The order names the tile next to the enemy's position, and the ship must still take the
    // enemy as its target and not just sail there.
    w->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(41, 30)));
    w->LogicUpdate();
    EXPECT_EQ(w->m_uWarriorState, B::STATE_ATTACK_ENTITY);
    EXPECT_EQ(w->m_uWarriorTarget, enemy->m_uId);
    // Open water is only a move.
    static_cast<CScriptedWalking*>(w->Walking())->m_dResults = {8, 8, 8};
    w->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(30, 45)));
    ++gameData->m_uLogicTick;
    w->LogicUpdate();
    EXPECT_EQ(w->m_uWarriorState, B::STATE_ATTACK_MOVE);
    EXPECT_EQ(w->m_iWarriorDestination, Y16X16::Pack(30, 45));
}

TEST_F(WarShipTest, AVanishTaskDeletesTheShip)
{
    CWarShip* w = AddWarShip(30, 30, 1);
    w->NewDestination(0, 0, CVehicle::ORDER_VANISH);
    w->TakeJob();
    // The object can still be read after TakeJob: the deletion marks the id, hides the ship and
    // clears its tile, but does not free the memory at once.
    EXPECT_TRUE(w->m_uUniqueId & UNIQUE_ID_KILLED);
    EXPECT_FALSE(w->m_uFlags & ENTITY_FLAG_VISIBLE);
    EXPECT_EQ(At(30, 30), 0);
}

// The war-ship part from its version to the race version at the end: 13
// bytes in version 1, 8 more (the warrior state) in version 2.
constexpr size_t kWarShipPartBytes = 21;
constexpr size_t kWarriorStateBytes = 8;

TEST_F(WarShipTest, ALoadedWarShipFightsOnAndOlderOnesGuard)
{
    CWarShip* w = AddWarShip(30, 30, 3);
    // A walking object of the ship's own kind replaces the scripted one, so that its destination
    // goes through saving and loading as well.
    w->SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(w->Props()[SVehicleProperties::kWalkingKind]), 3));
    w->WarriorInit(*w, Y16X16::Pack(40, 40), B::ORDER_ATTACK_MOVE);
    w->m_uWarriorOwnerByte = 0;
    w->m_uWarriorFlags = B::FLAG_CHASING;
    w->m_uWarriorTarget = 321;
    w->m_uNextScanTick = 4444;
    const std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& ch) { w->Store(ch); });
    // The loaded ship comes back under the same id and in the same place, so the first one has to
    // leave the manager, the ground and the entity table before.
    g_cVehicleMgr.CheckOutVehicle(w->m_uId);
    w->RemoveVehicle(w->m_iPosition);
    mgr->Destroy(w->m_uId);
    auto load = [](std::vector<uint8_t> bytes) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        // Store puts one 32-bit value ahead of what the constructor reads, so it is taken out here
        // first.
        in.LoadUnsigned32();
        return std::unique_ptr<CMayaWarShip>(new CMayaWarShip(in));
    };
    {
        auto loaded = load(b);
        loaded->PostLoadInit();
        EXPECT_EQ(loaded->m_uWarriorState, B::STATE_ATTACK_MOVE);
        EXPECT_EQ(loaded->m_iWarriorDestination, Y16X16::Pack(40, 40));
        EXPECT_EQ(loaded->m_uWarriorFlags, B::FLAG_CHASING);
        EXPECT_EQ(loaded->m_uWarriorTarget, 321);
        EXPECT_EQ(loaded->m_uNextScanTick, 4444u);
        EXPECT_EQ(loaded->m_uWarriorOwnerByte, 0);
        EXPECT_EQ(loaded->Walking()->DestinationXY(), Y16X16::Pack(40, 40));
        // Storing the loaded ship must give the same bytes, which also covers stored fields not
        // compared one by one.
        EXPECT_EQ(SavedBytes([&](IJ6Chunk& ch) { loaded->Store(ch); }), b);
        g_cVehicleMgr.CheckOutVehicle(loaded->m_uId);
        loaded->RemoveVehicle(loaded->m_iPosition);
    }
    // What older saves hold: the order is stored but the state is not; the
    // loaded ship guards without destination.
    std::vector<uint8_t> v1 = b;
    const size_t race = v1.size() - 4;
    // If b had 100 bytes, the race version would be at 96, the war-ship part at 75 and the warrior
    // state at 88 to 95; that state is cut out.
    v1.erase(v1.begin() + static_cast<std::ptrdiff_t>(race - kWarriorStateBytes), v1.begin() + static_cast<std::ptrdiff_t>(race));
    // Of the 92 bytes then left, 92 - 4 - 13 = 75 is again where the part begins, and its version
    // becomes 1.
    PutLE32(v1, v1.size() - 4 - (kWarShipPartBytes - kWarriorStateBytes), 1);
    {
        auto loaded = load(v1);
        // The constructor still reads the stored destination; PostLoadInit then sets it to -1, as
        // the old form holds no state to go with it.
        EXPECT_EQ(loaded->m_iWarriorDestination, Y16X16::Pack(40, 40)) << "stored";
        loaded->PostLoadInit();
        EXPECT_EQ(loaded->m_uWarriorState, B::STATE_GUARD);
        EXPECT_EQ(loaded->m_iWarriorDestination, -1);
        EXPECT_EQ(loaded->m_uWarriorOwnerByte, 0);
        g_cVehicleMgr.CheckOutVehicle(loaded->m_uId);
        loaded->RemoveVehicle(loaded->m_iPosition);
    }
    // These are the low bytes of the race version and of the part's version; the constructor must
    // refuse a 3 in either.
    for (size_t at : {b.size() - 4, b.size() - 4 - kWarShipPartBytes}) {
        std::vector<uint8_t> bad = b;
        bad[at] = 3;
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << at;
    }
    // The warrior state: 9 is none, flags above 3 none, target 0xFFFF none.
    for (size_t at : {b.size() - 4 - kWarriorStateBytes, b.size() - 4 - kWarriorStateBytes + 1}) {
        // The state byte comes first and the flags byte follows it; 9 is out of range for both.
        std::vector<uint8_t> bad = b;
        bad[at] = 9;
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << at;
    }
}

TEST_F(WarShipTest, AFightMoveWithNobodyToEscortStillLoads)
{
    CWarShip* w = AddWarShip(30, 30, 1);
    w->SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(w->Props()[SVehicleProperties::kWalkingKind]), 1));
    // Nobody within ten rings of (40, 40): no escort entry.
    EXPECT_EQ(w->NewDestination(40, 40, CVehicle::ORDER_FIGHT), 1);
    // The order is accepted although it adds no entry. TakeJob, saving and loading must all cope
    // with an empty list and an index of 0 or less.
    EXPECT_TRUE(w->m_vToDo.empty());
    EXPECT_LE(w->m_iTaskIndex, 0);
    w->TakeJob();
    const std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& ch) { w->Store(ch); });
    g_cVehicleMgr.CheckOutVehicle(w->m_uId);
    w->RemoveVehicle(w->m_iPosition);
    mgr->Destroy(w->m_uId);
    CJ6MemChunk in;
    in.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
    in.LoadUnsigned32();
    std::unique_ptr<CRomanWarShip> loaded;
    ASSERT_NO_THROW(loaded.reset(new CRomanWarShip(in)));
    // An appended order then starts at once.
    EXPECT_EQ(loaded->NewDestination(35, 35, CVehicle::ORDER_APPEND), 1);
    // With no current entry, the appended one becomes the current job: index 1, counted from one.
    EXPECT_EQ(loaded->m_iTaskIndex, 1);
}

} // namespace
