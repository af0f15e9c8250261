// Guard towers and the castle: ordering by level and limit, emptying and
// wishes, damage and regeneration, the door unit and the tower guard, the
// capture, the dialog, the drawing and the stored forms.
#include <gtest/gtest.h>

#include "MilitaryWorld.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "logic/Statistic.h"
#include "main/RandomStep.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/MapObjectServices.h"
#include "support/RecordLayout.h"
#include "support/SavedBytes.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"

namespace {

// The tests on this fixture put a tower on a small flat map, man it with Inside or let it order
// soldiers itself, and then either call the role directly or let ticks pass with Run. Results are
// read from the role's counters and from what the scripted soldier manager, the AI and the warning
// scope recorded. Rules tied to the update round need Run(kFirst) before the first round has
// happened; after that, kUpdateDelay ticks bring one further round.
class MilitaryRoleTest : public MilitaryWorld {
protected:
    // Far enough from the edges that offsets of up to 30 tiles still lie on the map, which is 64
    // tiles wide.
    static constexpr int kX = 30, kY = 30;
    // A new tower's first update comes after this many ticks.
    static constexpr int kFirst = CMilitaryBuildingRole::kFirstUpdate + 1;

    // With p2 at -1 the order empties the whole tower down to its last soldier; with p2 at 0 it
    // lowers the wish for one kind by one, where kind 0 is melee and 1 is ranged.
    static CEntityEvent Empty(int kind, int p2) { return CEntityEvent(EntityEventType::kEmptyTower, kind, p2); }
    // Reads the ids out of the AI's recorded events in the order they were recorded, so the result
    // shows who left first as well as how many left.
    std::vector<int> Thrown() const
    {
        std::vector<int> ids;
        for (const auto& e : m_cAI.m_vEvents)
            if (e[0] == IAIMain::AI_EVENT_SOLDIER_THROWN_OUT)
                ids.push_back(e[2]);
        return ids;
    }
};

TEST_F(MilitaryRoleTest, ANewTowerOrdersMeleeByLevelAndLimitThenRangedAndWarnsWhenNobodyComes)
{
    CWarningScope texts({CMilitaryBuildingRole::kTextNoSoldier});
    // Refusing makes every request fail, so the tower has to go through its whole search and the
    // complete order of calls becomes visible.
    m_cSoldiers.m_bRefuse = true;
    CBuilding* b = Tower(kX, kY);
    Run(kFirst);
    using C = CSoldierHomlingMgr::SCall;
    std::vector<std::array<int, 3>> expected = {{0, 2, 0}};
    // The limit is the outer loop: all three levels are tried at 20, highest first, before the
    // search widens to 40. A near soldier of low level is therefore preferred to a distant one of
    // high level.
    for (int limit : {20, 40, 80})
        for (int type : {31, 30, 29})
            expected.push_back({1, type, limit});
    expected.push_back({0, 3, 0});
    for (int limit : {20, 40, 80})
        for (int type : {34, 33, 32})
            expected.push_back({1, type, limit});
    std::vector<std::array<int, 3>> calls;
    for (const C& c : m_cSoldiers.m_vCalls)
        calls.push_back({c.kind, c.a, c.b});
    EXPECT_EQ(calls, expected);
    // A search that found nobody must leave no wish behind.
    EXPECT_EQ(Mil(b).m_uWishedMelee, 0);
    EXPECT_EQ(texts.Warnings(), (std::vector<std::pair<int, int>>{{1555, 1}}));
    Run(CMilitaryBuildingRole::kUpdateDelay);
    // One full round is 2 + 2 * 9 = 20 calls, so two rounds make 40; a failed search is repeated
    // in full and not resumed.
    EXPECT_EQ(m_cSoldiers.m_vCalls.size(), 2 * expected.size()) << "tried again 15 ticks later";
    EXPECT_GE(texts.Warnings().size(), 1u);

    // A swordsman of level 2 at distance 30: found at limit 40, melee 1 wished,
    // no ranged one tried.
    m_cSoldiers.m_bRefuse = false;
    // Cleared so that the count below covers this one round only.
    m_cSoldiers.m_vCalls.clear();
    Soldier(30, kX + 30, kY);
    Run(CMilitaryBuildingRole::kUpdateDelay);
    ASSERT_FALSE(m_cSoldiers.m_vCalls.empty());
    // The opening call, then 31, 30 and 29 at limit 20, then 31 and 30 at limit 40, make six. The
    // search stops at the first hit, so the ranged half never starts.
    EXPECT_EQ(m_cSoldiers.m_vCalls.size(), 6u);
    EXPECT_EQ(m_cSoldiers.m_vCalls.back().a, 30);
    EXPECT_EQ(m_cSoldiers.m_vCalls.back().b, 40);
    EXPECT_EQ(Mil(b).m_uWishedMelee, 1);
    // A soldier on the way is counted as coming, and moves to the present count only when he
    // enters two ticks later.
    EXPECT_EQ(Mil(b).m_uComingMelee, 1);
    EXPECT_EQ(Mil(b).m_uWishedRanged, 0);
    Run(2);
    EXPECT_EQ(Mil(b).m_uPresentMelee, 1);
    EXPECT_EQ(Mil(b).m_uComingMelee, 0);
    EXPECT_TRUE(Mil(b).m_bWorkerInside);
}

TEST_F(MilitaryRoleTest, EmptyingLeavesOneMeleeOneSoldierPerUpdateMeleeFirst)
{
    CWarningScope texts({});
    // The big tower: two melee places and three ranged ones.
    ASSERT_EQ(Info(kBigTower).m_uPlaceCountA, 2);
    // The counts of soldiers thrown out below, four of five, rest on these two numbers, so a
    // changed building record fails here first.
    ASSERT_EQ(Info(kBigTower).m_uPlaceCountB, 3);
    CBuilding* b = Tower(kX, kY, 1, kBigTower);
    std::vector<int> melee, ranged;
    for (int i = 0; i < 2; ++i)
        melee.push_back(Inside(b, 29)->m_uId);
    for (int i = 0; i < 3; ++i)
        ranged.push_back(Inside(b, 32 + i)->m_uId);
    ASSERT_EQ(Mil(b).m_uPresentMelee, 2);
    ASSERT_EQ(Mil(b).m_uPresentRanged, 3);
    CEntityEvent e = Empty(0, -1);
    // The event only lowers the wishes. The soldiers stay inside until the update rounds compare
    // the present counts with them.
    Mil(b).ConvertEventIntoGoal(b, &e);
    EXPECT_EQ(Mil(b).m_uWishedMelee, 1);
    EXPECT_EQ(Mil(b).m_uWishedRanged, 0);
    EXPECT_TRUE(b->m_uFlags & 0x80000000u) << "handled";
    Run(kFirst);
    // The surplus swordsman on the last melee place goes first, so the one on the first place is
    // the one who stays.
    EXPECT_EQ(Thrown(), std::vector<int>{melee[1]});
    // One soldier leaves per round: the first round threw out the swordsman, and rounds 2 to 4 the
    // three bowmen.
    for (int u = 2; u <= 4; ++u) {
        Run(CMilitaryBuildingRole::kUpdateDelay);
        EXPECT_EQ(Thrown().size(), static_cast<size_t>(u));
    }
    // Three more rounds must change nothing, because the last melee soldier still matches the wish
    // of one.
    Run(3 * CMilitaryBuildingRole::kUpdateDelay);
    EXPECT_EQ(Thrown().size(), 4u);
    EXPECT_EQ(Mil(b).m_uPresentMelee, 1);
    EXPECT_EQ(Mil(b).m_uPresentRanged, 0);
    EXPECT_EQ(Mil(b).m_vPlaces[static_cast<size_t>(PlaceOf(kBigTower, 0, 0))], melee[0]);
    // The bowmen leave from the last place on.
    EXPECT_EQ(Thrown().back(), ranged[0]);
    auto* out = dynamic_cast<CSoldierUnit*>(CMapObjectMgr::GetEntity(melee[1]));
    ASSERT_NE(out, nullptr);
    // A soldier who was inside is kept out of the map object layer. Leaving has to undo that and
    // make him selectable again, or he would stand on the map out of the player's reach.
    EXPECT_FALSE(out->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_TRUE(out->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
    EXPECT_EQ(out->m_uFlags & ENTITY_FLAG_SELECTION_KIND, 2u);
}

TEST_F(MilitaryRoleTest, NobodyLeavesWhileAnEnemyFighterIsWithinTen)
{
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    Inside(b, 29);
    Inside(b, 29);
    // Five tiles away, well inside the range of ten.
    Soldier(29, kX + 5, kY, 2);
    EXPECT_TRUE(Mil(b).SearchAttacker(b));
    CEntityEvent e = Empty(0, -1);
    Mil(b).ConvertEventIntoGoal(b, &e);
    // Without the enemy the second swordsman would be thrown out in the first of these rounds, so
    // four rounds show that he is held back and not merely late.
    Run(4 * CMilitaryBuildingRole::kUpdateDelay);
    EXPECT_TRUE(Thrown().empty());
    EXPECT_EQ(Mil(b).m_uPresentMelee, 2);
}

// The demolition order asks the tower: refused (warning 1569 to the local
// owner, the tower stands) while an enemy fighter is near, carried out else.
TEST_F(MilitaryRoleTest, ADemolitionOrderIsDroppedWhileAnEnemyFighterIsNear)
{
    CWarningScope texts({CMilitaryBuildingRole::kTextNoCrush});
    CBuilding* attacked = Tower(kX, kY);
    // Twenty tiles further down, so the enemy placed beside the first tower is out of this one's
    // range and only the first refuses.
    CBuilding* quiet = Tower(kX, kY + 20);
    Inside(attacked, 29);
    Inside(quiet, 29);
    Soldier(29, kX + 5, kY, 2);
    ASSERT_NE(g_pBuildingMgr, nullptr);
    g_pBuildingMgr->CrushBuilding(*attacked);
    EXPECT_FALSE(attacked->IsKilled());
    EXPECT_EQ(texts.Warnings(), (std::vector<std::pair<int, int>>{{1569, 1}}));
    g_pBuildingMgr->CrushBuilding(*quiet);
    EXPECT_TRUE(quiet->IsKilled());
    // Still the one warning from the refused order; an accepted demolition adds none.
    EXPECT_EQ(texts.Warnings().size(), 1u);
}

// The rule keeps a tower from wishing itself empty: the last wish of one kind may go only if a
// soldier of the other kind is both wished and already inside. With melee 1 and ranged 1 wished
// but absent, melee stays at 1; once the ranged one is present, melee falls to 0.
TEST_F(MilitaryRoleTest, AWishOfOneDropsOnlyWhenTheOtherKindIsWishedAndPresent)
{
    struct SCase {
        const char* name;
        int melee, ranged, wishedRanged, kind;
        int expectMelee, expectRanged;
    };
    const SCase cases[] = {
        {"melee alone stays", 1, 0, 0, 0, 1, 0},
        {"ranged wished but absent", 1, 0, 1, 0, 1, 1},
        {"ranged wished and present", 1, 1, 1, 0, 0, 1},
        {"a wish of two drops", 2, 0, 0, 0, 1, 0},
        {"ranged alone stays", 0, 1, 1, 1, 0, 1},
    };
    for (const SCase& c : cases) {
        CBuilding* b = Tower(kX, kY);
        CMilitaryBuildingRole& r = Mil(b);
        // The counters are set by hand with no soldier behind them, which is enough because
        // handling the event looks at the numbers alone.
        r.m_uPresentMelee = r.m_uWishedMelee = static_cast<uint8_t>(c.melee);
        r.m_uPresentRanged = static_cast<uint8_t>(c.ranged);
        r.m_uWishedRanged = static_cast<uint8_t>(c.wishedRanged);
        CEntityEvent e = Empty(c.kind, 0);
        r.ConvertEventIntoGoal(b, &e);
        EXPECT_EQ(r.m_uWishedMelee, c.expectMelee) << c.name;
        EXPECT_EQ(r.m_uWishedRanged, c.expectRanged) << c.name;
        // Taken back so that the tower left behind does not claim occupants it never had.
        r.m_uPresentMelee = r.m_uPresentRanged = 0;
    }
    CBuilding* b = Tower(kX + 10, kY);
    CEntityEvent fill(EntityEventType::kFillTower);
    Mil(b).ConvertEventIntoGoal(b, &fill);
    // Filling sets both wishes straight to the record's place counts, whatever they were before.
    EXPECT_EQ(Mil(b).m_uWishedMelee, Info().m_uPlaceCountA);
    EXPECT_EQ(Mil(b).m_uWishedRanged, Info().m_uPlaceCountB);
}

TEST_F(MilitaryRoleTest, DamageClimbsOneLevelPerCallAndFullHitPointsStopTheSmoke)
{
    CBuilding* b = Tower(kX, kY);
    CMilitaryBuildingRole& r = Mil(b);
    const int full = HitPoints();
    ASSERT_EQ(b->m_uAmount, full);
    // Sixty percent calls for level 2, but one call moves up a single level: the first gives 1,
    // the second 2, and further calls hold it there.
    for (int expected : {1, 2, 2, 2}) {
        r.SetEffectDisplay(full * 60 / 100);
        EXPECT_EQ(r.m_iDamageLevel, expected);
    }
    EXPECT_TRUE(r.m_bSmokeShown);
    EXPECT_EQ(r.m_uEffect, CMilitaryBuildingRole::kSmokeEffect);
    EXPECT_EQ(r.m_iSmokeFrameCount, m_cGfx.m_iEffectFrames);
    r.SetEffectDisplay(full * 90 / 100);
    EXPECT_EQ(r.m_iDamageLevel, 1);
    r.SetEffectDisplay(full);
    EXPECT_EQ(r.m_iDamageLevel, 0);
    EXPECT_FALSE(r.m_bSmokeShown);
    // A hit through the building: a loss of half its hit points.
    b->Decrease(2 * (full / 2) + 5);
    EXPECT_EQ(b->m_uAmount, full - full / 2);
    // A single hit starts from level 0 and so reaches only level 1, although the hit points are
    // now lower than the 60 percent that led to level 2 above.
    EXPECT_EQ(r.m_iDamageLevel, 1);
}

// The state whose next draw (upper 16 bits of the next state) is the value.
uint32_t StateBefore(uint32_t draw)
{
    // The inverse of the generator's factor modulo 2^32 (Newton's steps).
    const uint32_t a = 1812433253u;
    // An odd number is its own inverse modulo 8, so the start value already has three correct
    // bits.
    uint32_t inv = a;
    // Each step doubles the correct bits: 3, 6, 12, 24, 48. Four steps cover 32 bits and the fifth
    // is spare.
    for (int i = 0; i < 5; ++i)
        inv *= 2u - a * inv;
    // Undoes next = state * a + 1, with the wanted draw in the upper half of next and zeros below.
    // For draw 0 the state is -inv; multiplied by a it gives -1, and adding 1 gives 0.
    return ((draw << 16) - 1u) * inv;
}

// The limit is inclusive, so 21626 of the 65536 possible draws heal, about 33 in 100. The cases
// sit on both sides of that edge and at both ends of the range.
TEST_F(MilitaryRoleTest, ADrawOfAtMost21625RegainsOneHitPoint)
{
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    Inside(b, 29);
    struct SCase {
        uint32_t draw;
        int gain;
    };
    const int half = HitPoints() / 2;
    for (const SCase c : {SCase{0, 1}, SCase{21625, 1}, SCase{21626, 0}, SCase{65535, 0}}) {
        // Set back for every case, so a point gained earlier does not carry over and the tower is
        // never at full hit points here.
        b->m_uAmount = static_cast<uint8_t>(half);
        g_pGameData->m_uRandomState = StateBefore(c.draw);
        // Next advances the state it is given, so the check works on a copy and leaves the real
        // state for the role's own draw.
        uint32_t check = g_pGameData->m_uRandomState;
        ASSERT_EQ(RandomStep::Next(check), c.draw);
        Mil(b).LogicUpdate(b);
        EXPECT_EQ(b->m_uAmount, half + c.gain) << c.draw;
    }
    b->m_uAmount = static_cast<uint8_t>(HitPoints());
    const uint32_t before = g_pGameData->m_uRandomState;
    Mil(b).LogicUpdate(b);
    // The random state is shared by the game, so a needless draw here would shift the later draws
    // and with them the course of a replayed game.
    EXPECT_EQ(g_pGameData->m_uRandomState, before) << "no draw at full hit points";
}

TEST_F(MilitaryRoleTest, AKilledDoorUnitMakesTheLastMeleeSoldierGuardFacingTheFirstFreeDirection)
{
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    CSoldierUnit* first = Inside(b, 29);
    CSoldierUnit* second = Inside(b, 30);
    Inside(b, 33);
    CMilitaryBuildingRole& r = Mil(b);
    ASSERT_NE(r.m_uDoorUnit, 0);
    // Two melee places: the second swordsman sits on the last one.
    ASSERT_EQ(r.GetSlot(first->m_uId), PlaceOf(kTower, 0, 0));
    ASSERT_EQ(r.GetSlot(second->m_uId), PlaceOf(kTower, 0, 1));
    // The door position packs x into the low 16 bits and y into the high ones: x 31 and y 32 are
    // stored as 32 * 65536 + 31 = 2097183.
    const int dx = b->m_iDoorPos & 0xFFFF, dy = b->m_iDoorPos >> 16;
    // Directions 5 and 4 of the door are blocked.
    g_cWorld.m_pFlags->m_pData[Idx(dx, dy - 1)] |= 0x01;
    g_cWorld.m_pFlags->m_pData[Idx(dx - 1, dy - 1)] |= 0x01;
    // The role learns of the death through this call with the door unit's id; the same call with a
    // soldier's id takes that soldier off the garrison.
    r.InhabitantFlee(r.m_uDoorUnit);
    EXPECT_EQ(r.m_uDoorUnit, 0);
    EXPECT_EQ(r.m_uTowerGuard, second->m_uId);
    ASSERT_NE(second->TowerRole(), nullptr);
    EXPECT_EQ(second->TowerRole()->m_iKind, CMilitaryBuildingRole::POSITION_GUARD);
    // The guard keeps his place in the list while he stands outside, which is what lets him return
    // to it later.
    EXPECT_EQ(second->TowerRole()->m_iPlace, PlaceOf(kTower, 0, 1));
    // The search goes down from direction 5; with 5 and 4 blocked, 3 is the first one free.
    EXPECT_EQ(second->TowerRole()->m_iDirection, 3);
    EXPECT_EQ(second->m_uDirection, 3);
    EXPECT_EQ(second->m_uFlags & ENTITY_FLAG_SELECTION_KIND, 13u);
    // Unlike the soldiers inside, the guard stands on the map, on the door's own tile.
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(dx, dy)), second->m_uId);
    EXPECT_EQ(first->TowerRole()->m_iKind, CMilitaryBuildingRole::POSITION_MELEE);
    // The guard falls: the next melee soldier takes the door.
    r.InhabitantFlee(second->m_uId);
    // The fallen guard leaves the present count, and his successor still counts as present while
    // standing outside.
    EXPECT_EQ(r.m_uPresentMelee, 1);
    EXPECT_EQ(r.m_uTowerGuard, first->m_uId);
    // The guard comes back in: a new door unit, the guard on its place.
    const int doors = m_cSoldiers.m_iDoors;
    // Entering with the id of the current guard ends his duty and does not add a second soldier.
    r.HomlingEnter(b, first->m_uId);
    EXPECT_EQ(r.m_uTowerGuard, 0);
    EXPECT_EQ(m_cSoldiers.m_iDoors, doors + 1);
    EXPECT_EQ(first->TowerRole()->m_iKind, CMilitaryBuildingRole::POSITION_MELEE);
    EXPECT_EQ(first->TowerRole()->m_iPlace, PlaceOf(kTower, 0, 0));
}

TEST_F(MilitaryRoleTest, AnEnemyEnteringAnEmptyTowerCapturesItWithItsLand)
{
    CWarningScope texts({CMilitaryBuildingRole::kTextCaptured});
    // Static because the handler below is a lambda without captures; cleared at once so that a
    // repeated run in the same process starts empty.
    static std::vector<int> s_vDeselected;
    s_vDeselected.clear();
    MapObjectServices().DeSelectEntity = [](int id) { s_vDeselected.push_back(id); };
    Own(4, 4, 60, 60, 0);
    Own(20, 20, 40, 40, 1);
    // Own changes the owners under an existing tiling, so that one is dropped before Build makes a
    // new one from the new owners.
    s_cTiling.Done();
    Build();
    CBuilding* b = Tower(kX, kY);
    const int id = b->m_uId;
    const uint32_t unique = b->m_uUniqueId;
    // Capture depends on this: nobody is inside yet, so the entering enemy meets no garrison.
    ASSERT_FALSE(Mil(b).m_bWorkerInside);
    m_cAI.m_vEvents.clear();
    CSoldierUnit* enemy = Soldier(31, kX + 3, kY, 2);
    // A soldier who goes in must no longer occupy a map tile, so he is taken off the layer before
    // he enters.
    enemy->RemoveFromMapObjectLayer();
    b->Role()->HomlingEnter(b, enemy->m_uId);
    EXPECT_EQ(b->Player(), 2);
    // The building keeps its id but gets a new unique id, so anything that remembered the old
    // unique id no longer matches it.
    EXPECT_NE(b->m_uUniqueId, unique);
    EXPECT_TRUE(Mil(b).m_bWorkerInside);
    EXPECT_EQ(Mil(b).m_uPresentMelee, 1);
    EXPECT_EQ(g_cWorld.OwnerId(Idx(kX + 4, kY + 4)), 2) << "the land around it changed hands";
    // The tower has to move from the old owner's list to the new owner's; being in both or in
    // neither would break counting and iteration by player.
    EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(2, kTower), id);
    EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(1, kTower), 0);
    EXPECT_EQ(g_cStatistic.Value(2, StatIdx::kCaptured + kTower), 1);
    EXPECT_EQ(texts.Warnings(), (std::vector<std::pair<int, int>>{{1543, 1}}));
    EXPECT_EQ(s_vDeselected, std::vector<int>{id});
    bool captured = false;
    // The event carries the new owner, the tower and the former owner, in that order.
    for (const auto& e : m_cAI.m_vEvents)
        captured |= e == std::array<int, 4>{IAIMain::AI_EVENT_TOWER_CAPTURED, 2, id, 1};
    EXPECT_TRUE(captured);
}

// The land a tower takes when manned holds an unmanned tower of the enemy:
// that one is destroyed, its crush recomputes the land around it, and the
// land is the manned tower's area and nothing more, near the map's corner
// too.
TEST_F(MilitaryRoleTest, AMannedTowerDestroysAnUnmannedEnemyTowerOnTheLandItTakes)
{
    CWarningScope texts({});
    Own(4, 4, 60, 60, 0);
    Own(4, 4, 30, 60, 1);
    Own(31, 4, 60, 60, 2);
    s_cTiling.Done();
    Build();
    constexpr int kAx = 8, kAy = 8;
    CBuilding* own = Tower(kAx, kAy);
    CBuilding* enemy = Tower(34, 16, 2);
    ASSERT_TRUE(own && enemy);
    // Taken after both towers stand but before either is manned, so it shows the land as it has to
    // remain outside the taken area.
    std::vector<int> before(64 * 64);
    for (int i = 0; i < 64 * 64; ++i)
        before[static_cast<size_t>(i)] = g_cWorld.OwnerId(i);
    std::vector<uint8_t> area(64 * 64, 0);
    int size = 0, radius = 0;
    CWorldManager::GetBuildingInfluenceInfo(kTower, size, radius);
    // The bound is inclusive: entry 0 is the tower's own tile and size further entries follow.
    for (int k = 0; k <= size; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int x = kAx + o.dx, y = kAy + o.dy;
        // The outermost row and column on each side are never taken. From x = 8 an offset of -7
        // lands on 1 and counts, while -8 lands on 0 and does not.
        if (x >= 1 && x <= 62 && y >= 1 && y <= 62)
            area[static_cast<size_t>(Idx(x, y))] = 1;
    }
    // The enemy tower lies 26 tiles across and 8 down. If a changed radius no longer reached it,
    // the rest would prove nothing.
    ASSERT_TRUE(area[static_cast<size_t>(Idx(34, 16))]);
    // Manning the tower is what claims the land; until then it has none.
    Inside(own, 29);
    EXPECT_TRUE(enemy->IsKilled());
    EXPECT_FALSE(own->IsKilled());
    int wrong = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        const bool in = area[static_cast<size_t>(i)];
        // A tile is wrong if its owner or its tower area flag is off, and counts once even if both
        // are. Checking the whole map also catches land that the enemy tower's destruction changed
        // too far out.
        wrong += g_cWorld.OwnerId(i) != (in ? 1 : before[static_cast<size_t>(i)]) ||
                 ((g_cWorld.Flags(i) & WORLD_FLAG_TOWER_AREA) != 0) != in;
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(MilitaryRoleTest, AZoviVurudUnitDestroysAnEmptyTower)
{
    // The race belongs to the player and not to the soldier, so it is set before the soldier of
    // player 3 enters.
    CPlayerManager::m_cPlayerInfos[3].m_iRace = 3;
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    CSoldierUnit* dark = Soldier(29, kX + 3, kY, 3);
    b->Role()->HomlingEnter(b, dark->m_uId);
    EXPECT_TRUE(b->IsKilled());
    // The soldier is used up together with the tower; he must not survive as a unit inside a
    // destroyed building.
    EXPECT_EQ(m_cSoldiers.m_vDeleted, std::vector<int>{dark->m_uId});
}

TEST_F(MilitaryRoleTest, TheDialogListsWishesOccupantsAndComingSoldiersAtMostTen)
{
    // The offsets are fixed because the dialog reads this record by position. The ranged list runs
    // from 15 to 35, which is ten entries of two bytes, type and health.
    ExpectRecordLayout({
        {"occupied", RECORD_AT(CMilitaryBuildingInfo, m_uWorkerPresent), 6},
        {"sites", RECORD_AT(CMilitaryBuildingInfo, m_uSites), 11},
        {"ranged list", RECORD_AT(CMilitaryBuildingInfo, m_aRanged), 15},
        {"melee list", RECORD_AT(CMilitaryBuildingInfo, m_aMelee), 35},
    });
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    CSoldierUnit* u = Inside(b, 30);
    // 10 of at most 20 hit points, shown as 50 percent.
    u->m_uAmount = 10;
    m_cSoldiers.m_mInfos[{0, 30}].m_uMaxHealth = 20;
    CMilitaryBuildingRole& r = Mil(b);
    r.m_uWishedMelee = 3;
    r.m_uComingMelee = 1;
    // The flag picks the list to fill: false the melee one, true the ranged one.
    r.FillDialog(b, false);
    const CMilitaryBuildingInfo& d = g_cMilitaryBuildingInfo;
    EXPECT_EQ(d.m_iInfoKind, 4);
    EXPECT_EQ(d.m_uWorkerPresent, 1);
    EXPECT_EQ(d.m_uConstant, 0);
    const auto pair = [](const CMilitaryBuildingInfo::SSoldier& s) { return std::pair<int, int>{s.m_uType, s.m_uHealth}; };
    EXPECT_EQ(pair(d.m_aMelee[0]), (std::pair<int, int>{30, 50}));
    // Of three wished, one is inside and shown by type, one is coming and shown as 255, and the
    // one left, 3 - 1 - 1, is shown as 254. A zero entry ends the list.
    EXPECT_EQ(pair(d.m_aMelee[1]), (std::pair<int, int>{255, 0}));
    EXPECT_EQ(pair(d.m_aMelee[2]), (std::pair<int, int>{254, 0}));
    EXPECT_EQ(pair(d.m_aMelee[3]), (std::pair<int, int>{0, 0}));
    // Counts beyond the lists stop at ten entries.
    r.m_uWishedRanged = 14;
    r.m_uComingRanged = 13;
    r.FillDialog(b, true);
    // Thirteen are coming, so all ten entries are 255. An eleventh would run on into the melee
    // list directly behind.
    EXPECT_EQ(pair(d.m_aRanged[9]), (std::pair<int, int>{255, 0}));
    EXPECT_EQ(pair(d.m_aMelee[0]), (std::pair<int, int>{30, 50})) << "the melee list is untouched";
}

// Sprites named after what asked for them: a building's main frame is
// (race * 100 + type, variant, first effect job), an effect's (effect, 0, step).
class CNamingGfx : public CFrameCounts {
public:
    void GetBuildingGfxInfo(SGfxObjectInfo& info, int race, int type, int flags, SBuildingFX* fx) override
    {
        // The variant flags and the first effect job are passed through, so the caller's arguments
        // can be read back from the picture. Without effects the third number is 0.
        info.m_sMainFrame = {race * 100 + type, flags, fx ? fx->m_aSlots[0].m_iJob : 0};
    }
    void GetEffectGfxInfo(SGfxObjectInfo& info, int effect, int, int step) override { info.m_sMainFrame = {effect, 0, step}; }
    void GetObjectGfxInfo(SGfxObjectInfo& info, int job, int, int) override { info.m_sMainFrame = {1, job, 0}; }
    void GetUserLogoGfxInfo(SGfxObjectInfo& info, int player, int) override { info.m_sMainFrame = {2, player, 0}; }
};

TEST_F(MilitaryRoleTest, ACastleShowsBothImagesItsSmokeRowSoldiersAndBanner)
{
    CWarningScope texts({});
    CNamingGfx gfx;
    g_pGfxManager = &gfx;
    for (auto& race : m_cTable.m_aInfos)
        race[kCastle].m_iMiniFlagX = 7;
    CBuilding* b = Tower(kX, kY, 1, kCastle);
    ASSERT_NE(dynamic_cast<CCastleRole*>(b->Role()), nullptr);
    EXPECT_EQ(b->Role()->GetBuildingRole(), CCastleRole::kKind);
    CSoldierUnit* u = Inside(b, 29);
    Mil(b).SetEffectDisplay(HitPoints(kCastle) * 60 / 100);
    // Called twice because the level climbs one step at a time and the smoke row checked below is
    // that of level 2.
    Mil(b).SetEffectDisplay(HitPoints(kCastle) * 60 / 100);
    SGfxObjectInfo info;
    b->Role()->FillGfxInfo(b, info);
    EXPECT_EQ(info.m_sMainFrame.m_iSprite, kCastle);
    // Both images are of the same building and differ in their variant; only the second also
    // carries the castle effect.
    EXPECT_EQ(info.m_sMainFrame.m_iAnimation, 9);
    EXPECT_EQ(info.m_sSecondFrame.m_iSprite, kCastle);
    EXPECT_EQ(info.m_sSecondFrame.m_iAnimation, 1);
    EXPECT_EQ(info.m_sSecondFrame.m_iStep, CCastleRole::kCastleEffect);
    const auto& row = CMilitaryBuildingRole::s_aSmoke[0][2];
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(info.m_aPatches[k].m_iOffsetX, row[k].m_iX);
        EXPECT_EQ(info.m_aPatches[k].m_iOffsetY, row[k].m_iY);
        EXPECT_EQ(info.m_aPatches[k].m_sFrame.m_iSprite, row[k].m_iEffect);
    }
    EXPECT_EQ(info.m_aPatches[2].m_sFrame.m_iSprite, 0) << "level 2 shows two entries";
    EXPECT_EQ(info.m_sObjectLayer.m_iAnimation, 536);
    EXPECT_EQ(info.m_sLogoLayer.m_iAnimation, 1);
    EXPECT_EQ(info.m_iScreenDx, 7);
    (void)u;
    // The naming manager is a local of this test, so the global pointer goes back to the fixture's
    // own before it ends.
    g_pGfxManager = &m_cGfx;
    // A guard tower's picture has no second image.
    CBuilding* t = Tower(kX + 12, kY);
    SGfxObjectInfo plain;
    t->Role()->FillGfxInfo(t, plain);
    EXPECT_EQ(plain.m_sSecondFrame.m_iSprite, -1);
}

TEST_F(MilitaryRoleTest, DrawingChangesNoStateTheSmokeStepsWithTheLogicRound)
{
    CWarningScope texts({});
    // Four frames let the smoke step wrap, so frame 3 is followed by 0.
    m_cGfx.m_iEffectFrames = 4;
    for (int type : {static_cast<int>(BUILDING_GUARDTOWERSMALL), kCastle}) {
        CBuilding* b = Tower(type == kCastle ? kX + 12 : kX, kY, 1, type);
        // Gets the first round over with, so that the three single ticks below fall between two
        // rounds and any change in the stored form could only come from drawing.
        Run(kFirst);
        CMilitaryBuildingRole& r = Mil(b);
        r.SetEffectDisplay(HitPoints(type) * 60 / 100);
        ASSERT_TRUE(r.m_bSmokeShown);
        const std::vector<uint8_t> before = Stored(r);
        for (int frame = 0; frame < 3; ++frame) {
            SGfxObjectInfo info;
            r.FillGfxInfo(b, info);
            Run(1);  // drawn again in a later tick
        }
        EXPECT_EQ(Stored(r), before) << type;
        const int frame = r.m_uEffectFrame;
        // Three ticks of the current wait are already gone, so these contain exactly one round.
        Run(CMilitaryBuildingRole::kUpdateDelay);
        EXPECT_EQ(r.m_uEffectFrame, (frame + 1) % 4) << "one step a round, " << type;
    }
}

TEST_F(MilitaryRoleTest, StoredFormsRoundTripOldVersionsLoadAndDamagedOnesThrow)
{
    CWarningScope texts({});
    CBuilding* b = Tower(kX, kY);
    Inside(b, 29);
    Inside(b, 33);
    CMilitaryBuildingRole& r = Mil(b);
    r.SetEffectDisplay(HitPoints() * 60 / 100);
    // Made-up ids: they need only survive storing, and two of them give the list a known length.
    r.m_vThrowOut = {7, 9};
    const size_t places = Info().m_uPlaceCount;
    const auto load = [](const std::vector<uint8_t>& bytes, int kind) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, kind));
    };
    const std::vector<uint8_t> bytes = Stored(r);
    std::unique_ptr<IBuildingRole> loaded = load(bytes, CMilitaryBuildingRole::kKind);
    ASSERT_NE(loaded, nullptr);
    // Storing the loaded role again and comparing bytes covers every stored field at once.
    EXPECT_EQ(Stored(*loaded), bytes);
    loaded->PostLoadInit(b);
    // The version word: after it 6 + 2 + 2 bytes, reserved 4, smoke 9, the lists.
    const size_t lists = 4 + 2 * 2 + 4 + 2 * places;
    // Counted back from the end, so it does not depend on what is stored ahead of the version.
    // With 4 places the word starts 20 + 9 + 4 + 10 + 4 = 47 bytes before the end.
    const size_t at = bytes.size() - lists - 9 - 4 - 10 - 4;
    ASSERT_EQ(bytes[at], 3);
    // The nearest values on either side of the accepted versions 1 to 3.
    for (uint8_t version : {0, 4}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] = version;
        EXPECT_THROW(load(bad, CMilitaryBuildingRole::kKind), CJ6InvalidMapException) << int(version);
    }
    // Version 1: no reserved value, no smoke.
    std::vector<uint8_t> v1(bytes.begin(), bytes.begin() + static_cast<long>(at + 4 + 10));
    // Joins the lists directly to the counters, leaving out the 13 bytes of reserved value and
    // smoke.
    v1.insert(v1.end(), bytes.end() - static_cast<long>(lists), bytes.end());
    v1[at] = 1;
    auto old = load(v1, CMilitaryBuildingRole::kKind);
    auto* m = dynamic_cast<CMilitaryBuildingRole*>(old.get());
    ASSERT_NE(m, nullptr);
    // The saved tower was damaged, but the old form cannot say so; the role must start from level
    // 0 and not from leftover values.
    EXPECT_EQ(m->m_iDamageLevel, 0);
    EXPECT_FALSE(m->m_bSmokeShown);
    EXPECT_EQ(m->m_uPresentMelee, 1);
    EXPECT_EQ(m->m_vThrowOut, (std::vector<uint16_t>{7, 9}));
    // Version 2: the reserved value, no smoke.
    std::vector<uint8_t> v2(bytes.begin(), bytes.begin() + static_cast<long>(at + 4 + 10 + 4));
    // Only the 9 smoke bytes are left out this time.
    v2.insert(v2.end(), bytes.end() - static_cast<long>(lists), bytes.end());
    v2[at] = 2;
    EXPECT_NE(load(v2, CMilitaryBuildingRole::kKind), nullptr);
    // Places that are not the record's count are refused after the load.
    std::vector<uint8_t> fewer = bytes;
    fewer.resize(fewer.size() - 2);
    // The last place is cut off and the count lowered to match, so the bytes are consistent in
    // themselves and load. Only PostLoadInit, which knows the building, can see that the number is
    // wrong.
    PutLE32(fewer, fewer.size() - 4 - 2 * (places - 1), static_cast<uint32_t>(places - 1));
    auto fewerPlaces = load(fewer, CMilitaryBuildingRole::kKind);
    EXPECT_THROW(fewerPlaces->PostLoadInit(b), CJ6InvalidMapException);
    std::vector<uint8_t> many = bytes;
    PutLE32(many, many.size() - 4 - 2 * places, 40000);
    // This count promises far more entries than there are bytes, so the load itself has to refuse
    // it.
    EXPECT_THROW(load(many, CMilitaryBuildingRole::kKind), CJ6InvalidMapException);
    // The castle stores the same form under its own class.
    CBuilding* c = Tower(kX + 12, kY, 1, kCastle);
    const std::vector<uint8_t> castle = Stored(*c->Role());
    // The class to create comes from the kind passed in, so the castle's bytes are loaded with the
    // castle's kind.
    auto again = load(castle, CCastleRole::kKind);
    ASSERT_NE(dynamic_cast<CCastleRole*>(again.get()), nullptr);
    EXPECT_EQ(Stored(*again), castle);
}

} // namespace
