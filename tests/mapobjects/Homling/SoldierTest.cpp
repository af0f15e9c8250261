// The soldier in the running world: the damage of a hit, the blowgun's
// freeze, the medic's two lists, the own route of move orders, the tower
// check, the record and a duel whose kills reach the statistics.
#include <gtest/gtest.h>

#include "baselib/QWException.h"
#include "main/GameData.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "logic/MagicSpell.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleProperties.h"
#include "mapobjects/Homling/roles/SoldierRole.h"
#include "world/Y16X16.h"
#include "HomlingTestSupport.h"

namespace {

// Puts fighters into a small running world and reads the outcome of their attacks and orders from
// amounts, flags, job lists and booked ticks. A hit takes two calls: WarriorTaskAttack picks the
// target and LogicUpdateJob lands the blow, which the Hit helper joins. Where chance matters, a
// test sets the shared random state and works out the coming draw with the generator's own formula
// before the role uses it. Orders reach a soldier through NewDestinationEx or an event and end up
// in the route its role owns. Hooks, cheat flag and squad bonus are static, so TearDown puts them
// back before the base fixture goes.
class SoldierTest : public FighterWorldTest {
protected:
    void TearDown() override
    {
        CSoldierRole::s_pReserveTowerPlace = nullptr;
        CMagicSpell::s_pSendAttackMessage = nullptr;
        g_bCheatGodMode = false;
        CHomlingMgr::m_iSquadLeaderBoni256[0] = 0;
        FighterWorldTest::TearDown();
    }
    static CSoldierRole& Soldier(CHomling& u) { return As<CSoldierRole>(u); }
    // The attacker's hit on the target: the attack starts, the update lands it.
    static void Hit(CHomling& attacker, CHomling& target, T_WARRIOR_ATTACK kind = WARRIOR_ATTACK_OTHER)
    {
        Soldier(attacker).WarriorTaskAttack(attacker, target.m_uId, kind);
        attacker.Role()->LogicUpdateJob(&attacker);
    }
    // The next draw's bits 16 to 23 from this state.
    static uint32_t NextByte(uint32_t state) { return ((state * 1812433253u + 1u) >> 16) & 0xFF; }
    // Static because the message hook is set to a lambda without captures, which can reach nothing
    // of the fixture object. It lives on between tests, so its user sets it to zero first.
    static int s_iMessages;
};

int SoldierTest::s_iMessages = 0;

TEST_F(SoldierTest, DamageIsBaseTimesStrengthRoundedAtLeastOneAndBloodlustDoublesIt)
{
    // Damage is base * strength / 256. 1 * 100 / 256 is 0.39 and still gives 1, while 3 * 300 /
    // 256 is 3.52 and gives 4, so the fraction is not just cut off.
    struct SCase {
        int base, strength;
        uint32_t flags;
        int expected;
    } const cases[] = {
        {1, 100, 0, 1}, {4, 256, 0, 4}, {4, 128, 0, 2}, {3, 300, 0, 4}, {4, 256, ENTITY_FLAG_SPELL_BLOODLUST, 8},
    };
    CHomling* a = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(a);
    for (const SCase& c : cases) {
        // The fighter stands on its own team's land, where the defence value is the strength that
        // counts; 256 means a factor of one.
        g_cStatistic.m_aPlayer[1].m_aValue[StatIdx::kDefence] = c.strength;
        // One fighter serves all cases, so the bloodlust bit is cleared before the case's flags go
        // in; otherwise a doubled case would leak into a later one.
        a->m_uFlags = (a->m_uFlags & ~ENTITY_FLAG_SPELL_BLOODLUST) | c.flags;
        EXPECT_EQ(CSoldierRole::HitDamage(*a, c.base), c.expected) << c.base << " at " << c.strength;
    }
}

TEST_F(SoldierTest, TheAwayFactorAppliesOffTheOwnTeamsLand)
{
    g_cStatistic.m_aPlayer[1].m_aValue[StatIdx::kDefence] = 256;
    // Offence is twice defence, so the result tells which of the two was used: 4 * 256 / 256 = 4
    // at home and 4 * 512 / 256 = 8 away.
    g_cStatistic.m_aPlayer[1].m_aValue[StatIdx::kOffence] = 512;
    CHomling* home = Fighter(kSwordsman, 10, 10);
    CHomling* away = Fighter(kSwordsman, 10, 50);
    ASSERT_TRUE(home && away);
    EXPECT_EQ(CSoldierRole::HitDamage(*home, 4), 4);
    EXPECT_EQ(CSoldierRole::HitDamage(*away, 4), 8);
}

TEST_F(SoldierTest, TheSquadBonusRoundsUpByTheDrawAgainstItsLowByte)
{
    // 64 of 256 is a quarter more: 3 * (256 + 64) = 960, which is 3 * 256 + 192. The whole part
    // gives 3, and the low byte 192 is the chance in 256 of a fourth point.
    CHomlingMgr::m_iSquadLeaderBoni256[0] = 64;
    CHomling* a = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(a);
    a->Role()->SetGroupFlagBits(0x800);
    int seen3 = 0, seen4 = 0;
    // The multiplier spreads the small seeds over the whole state, so that the draws fall on both
    // sides of 192.
    for (uint32_t seed = 1; seed < 40; ++seed) {
        g_pGameData->m_uRandomState = seed * 0x9E3779B9u;
        // Worked out before HitDamage is called, since the call draws and thereby moves the state
        // on.
        const bool up = NextByte(g_pGameData->m_uRandomState) < 192;
        const int d = CSoldierRole::HitDamage(*a, 3);
        EXPECT_EQ(d, up ? 4 : 3) << seed;
        (d == 3 ? seen3 : seen4)++;
    }
    // Both outcomes must have occurred, or the loop would have proved just one side of the
    // rounding.
    EXPECT_GT(seen3, 0);
    EXPECT_GT(seen4, 0);
}

TEST_F(SoldierTest, AHitTakesTheTargetsReductionsAndGodModeSparesOnlyTheLocalPlayer)
{
    CMagicSpell::s_pSendAttackMessage = [](int, int) { ++s_iMessages; };
    s_iMessages = 0;
    // Player 2 is the local player, so the first three cases strike the local player's unit and
    // the last one, on player 3, does not.
    CPlayerManager::m_iLocalPlayer = 2;
    struct SCase {
        bool god;
        uint32_t shield;
        int targetPlayer;
        // An unhindered hit takes 4 and a shield halves it to 2. God mode brings it to 0 for local
        // player 2, but player 3 still loses the full 4.
        int expectedLoss;
    } const cases[] = {
        {false, 0, 2, 4}, {false, ENTITY_FLAG_SPELL_SHIELD, 2, 2}, {true, 0, 2, 0}, {true, 0, 3, 4},
    };
    int n = 0;
    for (const SCase& c : cases) {
        g_bCheatGodMode = c.god;
        // Player 3 is on player 1's team, so its unit is struck by player 2 instead. Each pair
        // stands four elements from the one before.
        CHomling* a = Fighter(kSwordsman, 10 + 4 * n, 30, c.targetPlayer == 3 ? 2 : 1);
        CHomling* t = Fighter(kSwordsman, 11 + 4 * n, 30, c.targetPlayer);
        ASSERT_TRUE(a && t);
        t->m_uFlags |= c.shield;
        const int before = t->m_uAmount;
        Hit(*a, *t);
        EXPECT_EQ(before - t->m_uAmount, c.expectedLoss) << n;
        ++n;
    }
    // The hit under god mode counts too, although it takes nothing: the announcement does not
    // depend on the loss. The hit on player 3 adds none.
    EXPECT_EQ(s_iMessages, 3) << "every hit on the local player's units is announced";
}

TEST_F(SoldierTest, ZoviVurudTargetsTakeOneLess)
{
    CHomling* a = Fighter(kSwordsman, 10, 30);
    CHomling* t = Fighter(kSwordsman, 11, 30, 2);
    ASSERT_TRUE(a && t);
    // The owner byte holds the player in its upper four bits and the race in its lower four. The
    // unit stays player 2's and just its race changes, so the usual loss of 4 becomes 3.
    t->m_uOwner = static_cast<uint8_t>(2 << 4 | 3);
    const int before = t->m_uAmount;
    Hit(*a, *t);
    EXPECT_EQ(before - t->m_uAmount, 3);
}

TEST_F(SoldierTest, ABlowgunFreezesHalfTheTimeFor20To35TicksAndNeverTwice)
{
    int frozen = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        CHomling* a = Fighter(kBlowgun, 2 + 3 * static_cast<int>(seed), 20);
        CHomling* t = Fighter(kSwordsman, 3 + 3 * static_cast<int>(seed), 20, 2);
        ASSERT_TRUE(a && t);
        g_pGameData->m_uRandomState = (seed * 2654435761u) ^ (seed << 29);
        // Two draws are foretold in the order the hit makes them. The first freezes if its upper
        // half is below 0x8000, and the second gives the length from its low four bits: a 5 there
        // means 20 + 5 = 25 ticks.
        uint32_t s = g_pGameData->m_uRandomState * 1812433253u + 1u;
        const bool freezes = (s >> 16) < 0x8000;
        s = s * 1812433253u + 1u;
        const int ticks = 20 + static_cast<int>((s >> 16) & 0xF);
        Hit(*a, *t);
        // From now on the attacker only stands (its own scans draw too).
        a->m_uFlags |= ENTITY_FLAG_SPELL_FROZEN;
        ASSERT_EQ((t->m_uFlags & ENTITY_FLAG_SPELL_FROZEN) != 0, freezes) << seed;
        if (!freezes)
            continue;
        ++frozen;
        // A second dart draws nothing and books nothing.
        const uint32_t state = g_pGameData->m_uRandomState;
        Hit(*a, *t);
        EXPECT_EQ(g_pGameData->m_uRandomState, state);
        // Runs to one tick before the end. With 25 ticks the loop makes 24, the target is still
        // frozen, and the next tick thaws it.
        for (int i = 1; i < ticks; ++i)
            WorldTick();
        EXPECT_TRUE(t->m_uFlags & ENTITY_FLAG_SPELL_FROZEN) << "tick " << ticks - 1;
        WorldTick();
        EXPECT_FALSE(t->m_uFlags & ENTITY_FLAG_SPELL_FROZEN) << "tick " << ticks;
    }
    // Sixteen attackers must show both outcomes; all or none frozen would mean that the draw
    // decides nothing.
    EXPECT_GT(frozen, 0);
    EXPECT_LT(frozen, 16);
}

TEST_F(SoldierTest, AFrozenSoldierStandsEightTicksAtATime)
{
    CHomling* u = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    // The flag is set by hand, so no thaw is booked; the one update shows how long a frozen
    // soldier waits before it looks again.
    u->m_uFlags |= ENTITY_FLAG_SPELL_FROZEN;
    u->Role()->LogicUpdateJob(u);
    EXPECT_EQ(Booked(*u), 8);
    EXPECT_EQ(u->Activity(), CHomling::kWorking);
}

TEST_F(SoldierTest, AMedicHealsItsTeamAndHurtsItsEnemies)
{
    CHomling* medic = Fighter(kMedic, 10, 30);
    CHomling* ally = Fighter(kSwordsman, 11, 30, 3);
    CHomling* enemy = Fighter(kSwordsman, 10, 31, 2);
    ASSERT_TRUE(medic && ally && enemy);
    ally->m_uAmount = 5;
    // Both hits use the heal kind, so the target's team alone decides: player 3 is an ally and
    // gains 3, player 2 is an enemy and loses 4.
    Hit(*medic, *ally, WARRIOR_ATTACK_HEAL);
    EXPECT_EQ(ally->m_uAmount, 5 + 3) << "heal amount 3 at strength 256";
    const int before = enemy->m_uAmount;
    Hit(*medic, *enemy, WARRIOR_ATTACK_HEAL);
    EXPECT_EQ(before - enemy->m_uAmount, 4);
}

TEST_F(SoldierTest, TheSharedAttackTaskIsLeftWithoutItsTarget)
{
    CHomling* a = Fighter(kSwordsman, 10, 30);
    CHomling* t = Fighter(kSwordsman, 11, 30, 2);
    ASSERT_TRUE(a && t);
    Soldier(*a).WarriorTaskAttack(*a, t->m_uId, WARRIOR_ATTACK_OTHER);
    EXPECT_EQ(Soldier(*a).m_iTargetEntity, t->m_uId);
    // The attack list is shared by the units that run it, so the target's id goes into the
    // attacker's role and the list's own parameter stays 0. An id written there would be seen by
    // other attackers.
    EXPECT_EQ(m_pJobs->HomlingJobList(0, kAttackList)->front().m_uParam3, 0);
    EXPECT_EQ(Booked(*a), kFrames);
}

TEST_F(SoldierTest, APatrolTwoElementsAwayIsOneWayAndAFarOneLoops)
{
    CHomling* u = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    CSoldierRole& r = Soldier(*u);
    EXPECT_EQ(r.NewDestinationEx(u, 12, 10, CSoldierRole::kPatrol), 1);
    // One point and the wait marker. At two elements' distance the patrol becomes a plain move,
    // which is why the marker carries no patrol bit.
    ASSERT_EQ(r.m_lRoute.size(), 2u);
    EXPECT_EQ(r.m_lRoute.back().m_uParam1, 0) << "the patrol bit is gone";
    EXPECT_EQ(r.NewDestinationEx(u, 20, 10, CSoldierRole::kPatrol), 1);
    ASSERT_EQ(r.m_lRoute.size(), 3u);
    // The unit's to-do list points into the role's own route, so changing the route changes what
    // the unit is walking.
    EXPECT_EQ(u->m_pToDoList, &r.m_lRoute);
    EXPECT_EQ(u->m_iJobListId, CHomling::kPrivateList);
    // At the marker after the far point the route starts again.
    u->m_itCurrentTask = std::next(r.m_lRoute.begin());
    r.GetNextJob(u);
    EXPECT_EQ(u->m_itCurrentTask, r.m_lRoute.begin());
}

TEST_F(SoldierTest, AppendingAtTheWaitMarkerRestartsAndElsewhereAppends)
{
    CHomling* u = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    CSoldierRole& r = Soldier(*u);
    r.NewDestinationEx(u, 20, 10, 0);
    // A return of 0 says that the route was extended while under way, 1 that a new one was
    // started. The new point goes before the marker, which stays last.
    EXPECT_EQ(r.NewDestinationEx(u, 20, 20, CSoldierRole::kAppend), 0);
    EXPECT_EQ(r.m_lRoute.size(), 3u) << "one marker, two points";
    // Standing at the marker means the points are done. Appending now drops the two old points and
    // leaves the new one with its marker.
    u->m_itCurrentTask = std::prev(r.m_lRoute.end());
    EXPECT_EQ(r.NewDestinationEx(u, 30, 20, CSoldierRole::kAppend), 1);
    EXPECT_EQ(r.m_lRoute.size(), 2u);
}

TEST_F(SoldierTest, AMoveOntoTheOwnTowerWithAPlaceChecksInAndAFullOneIsWalkedPast)
{
    CBuilding* tower = Add(30, 20);
    ASSERT_TRUE(tower);
    // Only the selection kind within the flags is replaced; the building's other flags stay as Add
    // left them.
    tower->m_uFlags = (tower->m_uFlags & ~ENTITY_FLAG_SELECTION_KIND) | 12;
    tower->m_iEnsignPos = Y16X16::Pack(30, 21);
    const int touched = Y16X16::Pack(30, 20);
    g_cWorld.m_pFlags->m_pData[Idx(30, 20)] |= 1;
    // The full tower comes first, then one with a place. The bool is also added to the x position,
    // which keeps the two fighters on separate elements.
    for (const bool place : {false, true}) {
        CHomling* u = Fighter(kSwordsman, 20 + place, 20);
        ASSERT_TRUE(u);
        // Static so that the hook, a lambda without captures, can read it.
        static bool s_bPlace;
        s_bPlace = place;
        CSoldierRole::s_pReserveTowerPlace = [](CBuilding&, int kind) { return kind == 2 && s_bPlace; };
        // The order names two positions: the formation place (28, 24) and the touched element (30,
        // 20), where the tower stands. Which one the soldier heads for depends on whether the
        // tower grants a place.
        Send(*u, EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, Y16X16::Pack(28, 24), touched);
        if (place) {
            EXPECT_EQ(Soldier(*u).m_uBuilding, tower->m_uId);
            EXPECT_EQ(u->m_iJobListId, kCheckInList);
            EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
            // The tower's door replaces the formation place as the destination.
            EXPECT_EQ(Soldier(*u).m_iWarriorDestination, tower->m_iDoorPos);
        } else {
            EXPECT_EQ(Soldier(*u).m_uBuilding, 0);
            EXPECT_EQ(u->m_pToDoList, &Soldier(*u).m_lRoute) << "walks to the formation place";
        }
    }
}

TEST_F(SoldierTest, TheRecordKeepsTheRouteTheOrderAndTheFightAndRefusesOtherVersions)
{
    CHomling* u = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    CSoldierRole& r = Soldier(*u);
    r.NewDestinationEx(u, 20, 12, CSoldierRole::kPatrol);
    r.m_uWarriorTarget = 77;
    r.m_uNextScanTick = 1234;
    const std::vector<uint8_t> bytes = SavedBytes([&](IJ6Chunk& c) { r.Store(c); });
    CJ6MemChunk c;
    c.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    std::unique_ptr<IHomlingRole> copy(CPersistence::NewAs<IHomlingRole>(c));
    auto& s = *static_cast<CSoldierRole*>(copy.get());
    EXPECT_EQ(s.m_lRoute.size(), 3u);
    EXPECT_EQ(s.m_iWarriorDestination, r.m_iWarriorDestination);
    EXPECT_EQ(s.m_iWarriorWalkFlags, r.m_iWarriorWalkFlags);
    EXPECT_EQ(s.m_uWarriorTarget, 77);
    EXPECT_EQ(s.m_uNextScanTick, 1234u);
    // Storing the loaded copy must give a record of the same length, so no part of the route was
    // lost on the way.
    EXPECT_EQ(SavedBytes([&](IJ6Chunk& k) { s.Store(k); }).size(), bytes.size());
    // The version word follows the selectable part (class id 4, base 41, selectable 6 bytes).
    for (const uint8_t version : {0, 3}) {
        std::vector<uint8_t> bad = bytes;
        // Changes the low byte of the version word at offset 4 + 41 + 6 = 51; 0 and 3 lie on
        // either side of what is accepted.
        bad[4 + 41 + 6] = version;
        CJ6MemChunk b;
        b.InitLoadData(bad.data(), static_cast<unsigned int>(bad.size()));
        // The delete frees the role if the load wrongly succeeds, so a failing check does not leak
        // as well.
        EXPECT_THROW(delete CPersistence::NewAs<IHomlingRole>(b), CJ6InvalidMapException) << int(version);
    }
}

TEST_F(SoldierTest, SelectionMarkersByLevel)
{
    CHomling* u = Fighter(kSwordsman, 10, 10);
    ASSERT_TRUE(u);
    // The marker follows the unit's type alone: 30, 33 and 42 share 93, 31 and 43 share 94, and
    // the types at the edges, 29 and 44, get 1.
    const std::pair<int, int> cases[] = {{29, 1}, {30, 93}, {33, 93}, {42, 93}, {31, 94}, {43, 94}, {44, 1}};
    for (auto [type, marker] : cases) {
        u->m_uType = static_cast<uint8_t>(type);
        EXPECT_EQ(u->Role()->GetKindOfSelection(u), marker) << type;
    }
    u->m_uType = kSwordsman;
}

TEST_F(SoldierTest, ATenAgainstTenDuelsKillsReachTheStatistics)
{
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i)
        for (int player : {1, 2}) {
            CHomling* u = Make(kSwordsman, 10 + 2 * i, player == 1 ? 38 : 44, player);
            ASSERT_TRUE(u);
            ids.push_back(u->m_uId);
        }
    for (int t = 0; t < 1500; ++t)
        WorldTick();
    int dead[3] = {};
    for (int i = 0; i < 20; ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(ids[static_cast<size_t>(i)]);
        // A fallen unit's id may be empty, belong to an entity of another kind, or still hold the
        // dying unit, and each of these counts as dead.
        if (!e || e->m_uKind != CHomling::kKind || !e->IsAlive())
            ++dead[i % 2 ? 2 : 1];
    }
    // Without a death the two comparisons below would pass as 0 == 0.
    EXPECT_GT(dead[1] + dead[2], 0) << "nobody fell";
    EXPECT_EQ(g_cStatistic.GetKills(1), dead[2]);
    EXPECT_EQ(g_cStatistic.GetKills(2), dead[1]);
}

// A ferry that takes a swordsman aboard asks him to come (event 24): he
// starts his check-in list bound to the ferry and leaves the selection;
// the ferry lost, he is selectable and unbound again.
TEST_F(SoldierTest, ASwordsmanAFerryTakesComesBoundToItAndIsFreedWhenItIsLost)
{
    CVehicleInfoMgr::SetDefaults();
    auto* ferry =
        dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(g_cVehicleMgr.AddVehicle(30, 20, 1, VEHICLE_FERRY, 0, false)));
    ASSERT_TRUE(ferry);
    CHomling* u = Fighter(kSwordsman, 26, 20);
    ASSERT_TRUE(u);
    // Set by hand so that its loss at the check-in and its return after the ferry's end can both
    // be seen.
    u->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, u->m_uId), CFerryShip::REQUEST_ACCEPTED);
    // The accepted request leaves the soldier an event; his update takes it and starts the
    // check-in.
    u->LogicUpdate();
    EXPECT_EQ(u->Role()->m_uBuilding, ferry->m_uId);
    EXPECT_EQ(u->m_iJobListId, kCheckInList);
    EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);

    // The ferry lost before he is aboard (event 9): he is his own again.
    g_pMapObjectMgr->Kill(ferry->m_uId, -1);
    for (int t = 0; t < 6; ++t)  // the killed ferry goes, then its news arrives
        WorldTick();
    EXPECT_TRUE(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
    EXPECT_EQ(u->Role()->m_uBuilding, 0);
    EXPECT_NE(u->m_iJobListId, kCheckInList);
}

} // namespace
