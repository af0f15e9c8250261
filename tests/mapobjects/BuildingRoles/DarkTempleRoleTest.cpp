// The dark temple: orders, production with mana, farmers, gardeners kept
// inside, servants taken in, the dark flames, and the stored form.
#include <gtest/gtest.h>

#include "ZoviVurudWorld.h"
#include "baselib/QWException.h"
#include "logic/IEffects.h"
#include "logic/FutureEvents.h"
#include "logic/IFutureEvents.h"
#include "support/SavedBytes.h"

namespace {

// Gives each test a temple of the dark tribe with a chosen amount of mana. Homlings that the
// temple makes are noted in m_cZoviHomlings, type by type in the order made.
class DarkTempleRoleTest : public ZoviVurudWorld {
protected:
    static constexpr int kTx = 20, kTy = 20;
    CBuilding* ReadyTemple(int mana)
    {
        CBuilding* t = Temple(kTx, kTy);
        CMagic::IncreaseMana(kDark, mana);
        return t;
    }
    int Made(int type) const
    {
        return static_cast<int>(std::count(m_cZoviHomlings.m_vTypes.begin(), m_cZoviHomlings.m_vTypes.end(), type));
    }
};

TEST_F(DarkTempleRoleTest, TakeOrderSetsClearsAndKeepsEndless)
{
    CDarkTempleRole role;
    struct SCase {
        int before, delta, after;
    };
    // A delta above 10000 sets the order outright: 10003 gives 3 whatever stood before. -100
    // clears, even an endless order of 100, which other changes leave alone. Sums stop at 99, as
    // 30 + 80 does, because 100 would mean endless; below 0 they stop at 0, as 5 - 9 does.
    const SCase cases[] = {{0, 10003, 3}, {7, 10003, 3}, {7, -100, 0}, {100, -100, 0}, {100, 5, 100},
                           {100, -5, 100}, {30, 80, 99}, {5, -9, 0}, {98, 5, 99}, {0, 100, 100}};
    for (const SCase& c : cases) {
        role.m_aOrders[3] = c.before;
        role.TakeOrder(kShaman, c.delta);
        EXPECT_EQ(role.m_aOrders[3], c.after) << c.before << " " << c.delta;
    }
    // None of these three types has an order slot, so the calls must change nothing. Slot 3 is
    // left out of the check, since the table above has used it.
    role.TakeOrder(0, 5);
    role.TakeOrder(61, 5);
    role.TakeOrder(kServant, 5);
    for (int k : {0, 1, 2, 4, 5})
        EXPECT_EQ(role.m_aOrders[k], 0) << k;
}

TEST_F(DarkTempleRoleTest, ShamansAndSwordsmenAlternateAndEndlessStays)
{
    CBuilding* t = ReadyTemple(1000);
    TempleRole(t)->TakeOrder(kShaman, 100);
    TempleRole(t)->TakeOrder(kSword, 2);
    // The temple makes at most one homling in 31 ticks, so this covers five.
    Run(31 * 5 + 1);
    ASSERT_GE(m_cZoviHomlings.m_vTypes.size(), 5u);
    const std::vector<int> first(m_cZoviHomlings.m_vTypes.begin(), m_cZoviHomlings.m_vTypes.begin() + 5);
    EXPECT_EQ(first, (std::vector<int>{kShaman, kSword, kShaman, kSword, kShaman}));
    EXPECT_EQ(TempleRole(t)->m_aOrders[3], 100);
    // The two swordsmen are used up, while the endless order for shamans stays at 100.
    EXPECT_EQ(TempleRole(t)->m_aOrders[4], 0);
    EXPECT_EQ(m_cZoviHomlings.m_vTags[0], 1);
    // Three shamans at 7 and two swordsmen at 6 leave 1000 - 21 - 12 = 967.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(kDark), 1000 - 3 * 7 - 2 * 6);
}

TEST_F(DarkTempleRoleTest, BelowTenManaNothingIsMadeAndTooLittleRetriesTheKind)
{
    // 9 would pay for a shaman at 7, yet nothing is made: the limit of ten holds whatever the
    // cost.
    CBuilding* t = ReadyTemple(9);
    TempleRole(t)->TakeOrder(kShaman, 5);
    Run(31 * 3 + 1);
    EXPECT_TRUE(m_cZoviHomlings.m_vTypes.empty());
    // 10 mana, a cost of 7: one shaman, then 3 left.
    CMagic::IncreaseMana(kDark, 1);
    Run(31 * 3);
    EXPECT_EQ(Made(kShaman), 1);
    EXPECT_EQ(TempleRole(t)->m_aOrders[3], 4);
}

TEST_F(DarkTempleRoleTest, FarmersComeAtMostEvery31TicksAndOnlyWhenNothingElseIsDue)
{
    CBuilding* t = ReadyTemple(1000);
    CDarkTempleRole& r = *TempleRole(t);
    r.TakeOrder(kFarmer, 3);
    r.TakeOrder(kGardener, 1);
    // One production only. The gardener is due, so the farmers wait although they were ordered
    // first.
    Run(32);
    ASSERT_EQ(m_cZoviHomlings.m_vTypes, (std::vector<int>{kGardener}));
    Run(31);
    ASSERT_EQ(m_cZoviHomlings.m_vTypes, (std::vector<int>{kGardener, kFarmer}));
    // The tick of the first farmer, later than the gardener's update. The next farmer is measured
    // from it.
    const int last = r.m_iLastFarmerTick;
    EXPECT_GT(last, 32);
    // Within 31 ticks of the last one no farmer, even when called directly.
    r.Produce(t);
    EXPECT_EQ(Made(kFarmer), 1);
    Run(31);
    EXPECT_EQ(Made(kFarmer), 2);
}

TEST_F(DarkTempleRoleTest, NoPlaceMeansNoManaSpent)
{
    CBuilding* t = ReadyTemple(100);
    // Every element blocked: no place at the exit nor in its sector.
    for (int i = 0; i < 64 * 64; ++i)
        g_cWorld.m_pFlags->m_pData[i] |= 0x01;
    TempleRole(t)->TakeOrder(kShaman, 1);
    TempleRole(t)->Produce(t);
    EXPECT_TRUE(m_cZoviHomlings.m_vTypes.empty());
    // The place is sought before anything is paid. Mana and order both stand, so the shaman can
    // still be made once there is room.
    EXPECT_EQ(CMagic::GetCurrentManaAmount(kDark), 100);
    EXPECT_EQ(TempleRole(t)->m_aOrders[3], 1);
}

TEST_F(DarkTempleRoleTest, AGardenerLeavesTheMapAndComesOutAtTheExitOnALaterUpdate)
{
    CBuilding* t = ReadyTemple(0);
    auto* g = new CScriptedHomling(kGardener, kDark, 30, 30);
    const int id = g->m_uId;
    EXPECT_EQ(TempleRole(t)->HomlingEnter(t, id), 1);
    // The gardener leaves its element and is no longer visible, but it lives on. The temple holds
    // only its id in the waiting list.
    EXPECT_EQ(g_cWorld.MapObjectId(g_cWorld.WorldIdx(30, 30)), 0);
    EXPECT_FALSE(g->m_uFlags & ENTITY_FLAG_VISIBLE);
    EXPECT_EQ(TempleRole(t)->m_vWaitingGardeners, (std::vector<uint32_t>{static_cast<uint32_t>(id)}));
    Run(32);
    const int32_t exit = CDarkTempleRole::ExitOf(*t);
    EXPECT_EQ(g->m_iPosition, exit);
    EXPECT_TRUE(g->m_uFlags & ENTITY_FLAG_VISIBLE);
    // The position holds x in the lower 16 bits and y in the upper, hence the mask and the shift.
    // The element must carry the id again, or the map would not know of the gardener.
    EXPECT_EQ(g_cWorld.MapObjectId(g_cWorld.WorldIdx(exit & 0xFFFF, exit >> 16)), id);
    EXPECT_TRUE(TempleRole(t)->m_vWaitingGardeners.empty());
}

TEST_F(DarkTempleRoleTest, ServantsAndFarmersAreConsumedTheFarmerGivesAManaSphere)
{
    CBuilding* t = ReadyTemple(0);
    auto* s = new CScriptedHomling(kServant, kDark, 30, 30);
    auto* f = new CScriptedHomling(kFarmer, kDark, 31, 30);
    TempleRole(t)->HomlingEnter(t, s->m_uId);
    TempleRole(t)->HomlingEnter(t, f->m_uId);
    EXPECT_EQ(TempleRole(t)->m_iServantsReceived, 1);
    // No tick has run since they went in, so the homlings are marked as killed but can still be
    // read through the old pointers.
    EXPECT_TRUE(s->m_uUniqueId & UNIQUE_ID_KILLED);
    EXPECT_TRUE(f->m_uUniqueId & UNIQUE_ID_KILLED);
    // Two went in and one sphere came out: the servant gives none.
    EXPECT_EQ(m_cZoviAI.m_vSpheres, (std::vector<int>{kDark}));
}

TEST_F(DarkTempleRoleTest, IdleServantsAreHandedToTheFarmsThreePerUpdate)
{
    CBuilding* t = ReadyTemple(0);
    CBuilding* farm = Farm(40, 20);
    std::vector<CScriptedHomling*> servants;
    for (int i = 0; i < 5; ++i)
        servants.push_back(new CScriptedHomling(kServant, kDark, 30 + i, 40));
    // Five are idle, but one call hands on three at most.
    TempleRole(t)->ServantManagement(t);
    EXPECT_EQ(FarmRole(farm)->m_iServants, 3);
    // The farm takes at most 5; the rest go to the temple.
    for (CScriptedHomling* s : servants)
        s->m_bUnemployed = s->m_vEvents.empty();
    // Servants that were sent an event no longer count as idle, so this call sees the two left
    // over: 3 + 2 = 5.
    TempleRole(t)->ServantManagement(t);
    EXPECT_EQ(FarmRole(farm)->m_iServants, 5);
    EXPECT_EQ(servants[4]->m_vEvents.at(0).m_iType, EntityEventType::kGoToWork);
}

class DarkFlamesTest : public DarkTempleRoleTest {
protected:
    // Enemy units on dark land at ring r of the flame centre.
    std::vector<CScriptedHomling*> Enemies(CBuilding* t, int ring, int n)
    {
        std::vector<CScriptedHomling*> units;
        const int cx = t->X() + 1, cy = t->Y() + 2;
        // Walks the ring element by element and passes over those off the map or taken. The result
        // can therefore be shorter than n, and a test that needs an exact number must check it.
        for (int i = CSpiralOffsets::First(ring); i <= CSpiralOffsets::Last(ring) && static_cast<int>(units.size()) < n; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            if (!g_cWorld.IsOnMap(cx + o.dx, cy + o.dy) || g_cWorld.MapObjectId(g_cWorld.WorldIdx(cx + o.dx, cy + o.dy)))
                continue;
            auto* u = new CScriptedHomling(kSword, kEnemy, cx + o.dx, cy + o.dy);
            u->m_uFlags |= 2;  // a fighter's selection kind
            units.push_back(u);
        }
        return units;
    }
    // Each strike books its damage as a future event, so the records in use are the strikes not
    // yet landed. The number falls again when ticks run, and any other future event would be
    // counted too.
    int Damage() const { return 16350 - g_pLogic->FutureEvents()->FreeRecords(); }
};

TEST_F(DarkFlamesTest, WithoutAFarmNobodyIsStruck)
{
    CBuilding* t = ReadyTemple(0);
    DarkArea(t->X() + 1, t->Y() + 2, 20);
    Enemies(t, 3, 10);
    const uint32_t state = g_pGameData->m_uRandomState;
    TempleRole(t)->AttackEnemies(t);
    EXPECT_EQ(Damage(), 0);
    // Not even a number is drawn. The random state belongs to the whole game, and a draw too many
    // would shift every later one.
    EXPECT_EQ(g_pGameData->m_uRandomState, state);
}

TEST_F(DarkFlamesTest, OneFarmStrikesOneInFourWithinRing18AndConsidersAtMost16)
{
    CBuilding* t = ReadyTemple(0);
    Farm(50, 50);
    DarkArea(t->X() + 1, t->Y() + 2, 24);
    // 40 enemies in ring 3, more in ring 19 (outside ring 18).
    Enemies(t, 19, 20);
    // 18 targets are two more than the temple considers, so the limit of 16 takes effect.
    Enemies(t, 3, 18);
    const int freeEffects = g_pLogic->Effects()->FreeRecords();
    TempleRole(t)->AttackEnemies(t);
    // At most 16 targets; each struck on a draw below 16384.
    EXPECT_GT(Damage(), 0);
    EXPECT_LE(Damage(), 16);
    // Three flames (min(3 N, 40)), then a flame per strike.
    EXPECT_EQ(freeEffects - g_pLogic->Effects()->FreeRecords(), 3 + Damage());
    // Over many updates about one in four of the considered targets.
    int total = 0;
    // No tick runs in between, so nothing lands and each difference is the strikes of one call. 40
    // calls with 16 targets at one in four make 160; the limits are half and twice that, 80 and
    // 320.
    for (int i = 0; i < 40; ++i) {
        const int before = Damage();
        TempleRole(t)->AttackEnemies(t);
        total += Damage() - before;
    }
    EXPECT_GT(total, 40 * 16 / 4 / 2);
    EXPECT_LT(total, 40 * 16 / 4 * 2);
}

TEST_F(DarkFlamesTest, AStrikeDamages255AfterDPlus6AndAStruckLocalUnitFadesInTwoUpdates)
{
    // The struck unit must belong to the local player, or the temple would not set the two bits
    // checked below.
    CPlayerManager::m_iLocalPlayer = kEnemy;
    CBuilding* t = ReadyTemple(0);
    for (int i = 0; i < 4; ++i)
        Farm(44 + 4 * (i % 2), 44 + 6 * (i / 2));  // four farms: every target is hit
    DarkArea(t->X() + 1, t->Y() + 2, 24);
    std::vector<CScriptedHomling*> units = Enemies(t, 2, 1);
    ASSERT_EQ(units.size(), 1u);
    TempleRole(t)->AttackEnemies(t);
    ASSERT_EQ(Damage(), 1);
    EXPECT_EQ(t->m_uFlags & 0xA00000u, 0xA00000u);
    // The damage event is due d + 6 ticks on, d below 16.
    int landed = -1;
    // With d from 0 to 15 the damage lands 6 to 21 ticks on. Single ticks show the exact one, and
    // landed stays -1 if it never comes.
    for (int tick = 1; tick <= 21 && landed < 0; ++tick) {
        Run(1);
        if (Damage() == 0)
            landed = tick;
    }
    EXPECT_GE(landed, 6);
    EXPECT_LE(landed, 21);
    // Two updates: 0x800000 goes first, then 0x200000 (no target now).
    units[0]->m_uFlags &= ~0xFu;
    // Set again by hand, since updates during the ticks above may already have cleared them.
    t->m_uFlags |= 0xA00000u;
    TempleRole(t)->LogicUpdate(t);
    // One update takes one bit: 0xA00000, then 0x200000, then 0.
    EXPECT_EQ(t->m_uFlags & 0xA00000u, 0x200000u);
    TempleRole(t)->LogicUpdate(t);
    EXPECT_EQ(t->m_uFlags & 0xA00000u, 0u);
}

TEST_F(DarkFlamesTest, TheWalkDrawsTheSameNumbersInTwoRuns)
{
    CBuilding* t = ReadyTemple(0);
    Farm(50, 50);
    Farm(54, 50);
    DarkArea(t->X() + 1, t->Y() + 2, 24);
    Enemies(t, 5, 30);
    const uint32_t start = g_pGameData->m_uRandomState;
    TempleRole(t)->AttackEnemies(t);
    const uint32_t end = g_pGameData->m_uRandomState;
    const int damage = Damage();
    // Back to the same start. No tick has run, so the units stand unharmed where they were, and
    // the second call must strike the same number again on top of the first.
    g_pGameData->m_uRandomState = start;
    TempleRole(t)->AttackEnemies(t);
    EXPECT_EQ(g_pGameData->m_uRandomState, end);
    EXPECT_EQ(Damage(), 2 * damage);
}

// A crowded ring: enemies, own units, enemies that cannot be selected and
// green elements mixed over rings 0 to 24, beyond the map's edge too. What
// is struck, in which order, and the random state after are pinned. The
// units stand on every free element, those of the temple's and the farms'
// ground too: the buildings block no land here, so that those units stay in
// the temple's sector as when the values were taken.
class CrowdedDarkFlamesTest : public DarkFlamesTest {
protected:
    // Takes the number of farms and the three results to pin: the random state after the attack,
    // the number struck and a hash over their ids in order.
    void Expect(int farms, uint32_t state, int struck, uint32_t order)
    {
        for (int type : {CDarkTribe::kTempleType, CDarkTribe::kFarmType})
            m_cTable.m_aInfos[3][type].m_vBlockRows.clear();
        CBuilding* t = ReadyTemple(0);
        for (int i = 0; i < farms; ++i)
            Farm(50 + 4 * (i % 2), 50 + 6 * (i / 2));
        const int cx = t->X() + 1, cy = t->Y() + 2;
        for (int i = 0; i <= CSpiralOffsets::Last(24); ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            const int x = cx + o.dx, y = cy + o.dy;
            if (!g_cWorld.IsOnMap(x, y) || g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)))
                continue;
            // Every thirteenth element is left green: 5, 18, 31 and so on. Number 18 also gets an
            // enemy, as 18 divides by 3, and so there are enemies on land that is not dark.
            SetDark(x, y, i % 13 != 5);
            // The index decides who stands where: 3 gets an enemy that can be selected, 8 one of
            // the temple's own units (8 % 7 = 1), 2 an enemy that cannot be selected (2 % 11 = 2),
            // and 4 nobody.
            if (i % 3 == 0 || i % 7 == 1 || i % 11 == 2) {
                auto* u = new CScriptedHomling(kSword, i % 7 == 1 ? kDark : kEnemy, x, y);
                if (i % 11 != 2)
                    u->m_uFlags |= 2;
            }
        }
        // Set only now, so that draws made while the world was built do not matter.
        g_pGameData->m_uRandomState = 12345;
        TempleRole(t)->AttackEnemies(t);
        // An FNV-1a style hash that takes in a whole id at each step. The multiplication makes it
        // depend on the order, so the same units struck in another order give another value.
        uint32_t hash = 2166136261u;
        const auto& events = dynamic_cast<const CFutureEvents&>(*g_pLogic->FutureEvents());
        // Reads the records from the first one on, as many as there were strikes. It relies on the
        // events lying one behind the other from there.
        for (int k = 0; k < Damage(); ++k)
            hash = (hash ^ events.Record(CFutureEvents::kFirstEvent + k).m_uEntityId) * 16777619u;
        EXPECT_EQ(g_pGameData->m_uRandomState, state);
        EXPECT_EQ(Damage(), struck);
        EXPECT_EQ(hash, order);
    }
};

TEST_F(CrowdedDarkFlamesTest, TwoFarms)
{
    // 31 strikes are more than the 16 targets considered with one farm, so the limit grows with
    // the farms.
    Expect(2, 2233847107u, 31, 1868005473u);
}

TEST_F(CrowdedDarkFlamesTest, FourFarms)
{
    // With four farms every target is hit, so 233 is also the number of targets considered.
    Expect(4, 1538235057u, 233, 1537887513u);
}

TEST_F(DarkTempleRoleTest, StoredFormRoundTripsAndDamageThrows)
{
    CBuilding* t = ReadyTemple(0);
    CDarkTempleRole& r = *TempleRole(t);
    r.m_aOrders[2] = 4;
    r.m_aOrders[3] = 100;
    r.m_iNextKind = 3;
    r.m_iServantsReceived = 9;
    r.m_vWaitingGardeners = {77, 78};
    const std::vector<uint8_t> bytes = Stored(r);
    const auto load = [](const std::vector<uint8_t>& b) {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CDarkTempleRole::kKind));
    };
    std::unique_ptr<IBuildingRole> back = load(bytes);
    auto* d = dynamic_cast<CDarkTempleRole*>(back.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_vWaitingGardeners, r.m_vWaitingGardeners);
    EXPECT_EQ(d->m_iNextKind, 3);
    EXPECT_EQ(Stored(*d), bytes);
    // From the end: ids (4 each), count, servants, last tick, next kind, orders, version.
    const size_t count = bytes.size() - 12, next = count - 12, version = next - 28;
    struct SBad {
        size_t at;
        uint32_t value;
    };
    // In turn: a wrong version, a count far too large, a count of 3 with two ids behind it, an id
    // of 0, an id beyond 16 bits, a next kind of 6 where the slots run from 0 to 5, and an order
    // of 101 in slot 4, above the 100 for endless.
    for (const SBad b : {SBad{version, 2}, SBad{count, 0xFFFFFFFFu}, SBad{count, 3}, SBad{bytes.size() - 4, 0},
                         SBad{bytes.size() - 4, 0x10000}, SBad{next, 6}, SBad{next - 8, 101}}) {
        std::vector<uint8_t> bad = bytes;
        // Writes the value lowest byte first, as the record stores it.
        for (int i = 0; i < 4; ++i)
            bad[b.at + i] = static_cast<uint8_t>(b.value >> (8 * i));
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << b.at << " " << b.value;
    }
}

} // namespace
