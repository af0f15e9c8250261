// The AI's door to the world over a headless game: queries, searches,
// orders as entity events and commands, draws from the game's random state.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AITestSupport.h"
#include "ai/IAIEnvironment.h"
#include "baselib/EventTypes.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "main/RandomStep.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

using Env = IAIEnvironment;

// These type numbers go into Unit() and come back from EntityType. In a production command they
// fill the low 16 bits: 29 with 300 above it gives 29 + 300 * 65536 = 19660829.
constexpr int kSwordsman = 29, kBowman = 32, kPriest = 45;
constexpr int kHut = BUILDING_WOODCUTTERHUT;

// The cast is unchecked, so the id must name a living animated entity; an empty slot or another
// kind of object would be read wrongly.
const std::vector<CEntityEvent>& Events(int id)
{
    return static_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id))->QueuedEvents();
}

// Hands out a reference so that a test can set single bits and keep the others. The coordinates
// must lie on the map, as nothing here checks the index.
uint8_t& FlagByte(int x, int y)
{
    return g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(x, y)];
}

struct STraceLog {
    std::vector<std::pair<unsigned int, std::string>> lines;
    // The trace hook takes a plain function, so the log object travels through the user pointer.
    // The text is copied into a string and stays readable after the call.
    static void Capture(unsigned int level, const char* text, void* user)
    {
        static_cast<STraceLog*>(user)->lines.emplace_back(level, text);
    }
};

} // namespace

class AIEnvironmentTest : public AIWorldTest {
protected:
    void SetUp() override
    {
        AIWorldTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it is asked for here,
        // before Init relies on a game that may not have started.
        if (HasFatalFailure())
            return;
        Env::Init();
    }
    void TearDown() override
    {
        // Done comes before the base takes the game down, because m_pRandom points at the random
        // state that belongs to the game.
        Env::Done();
        AIWorldTest::TearDown();
    }
};

TEST_F(AIEnvironmentTest, DrawsAdvanceTheGamesOneRandomState)
{
    EXPECT_EQ(Env::m_iWorldWidthHeigth, aitest::kSide);
    ASSERT_EQ(Env::m_pRandom, g_pGameData->RandomState());
    // This is a copy that Next advances in place. After each draw the returned value, the game's
    // state and the copy must agree, which shows there is one sequence and no private one for the
    // AI.
    uint32_t expect = *g_pGameData->RandomState();
    for (int i = 0; i < 3; ++i) {
        RandomStep::Next(expect);
        EXPECT_EQ(Env::NextRandomState(), expect);
        EXPECT_EQ(*g_pGameData->RandomState(), expect);
    }
    // The game's own next draw continues the same sequence.
    const uint32_t game = g_pGameData->Random();
    // Next also moves the copy on here, so it still equals the game's state for the last
    // comparison of the test.
    EXPECT_EQ(game, RandomStep::Next(expect));
    Env::Done();
    EXPECT_EQ(Env::m_pRandom, nullptr);
    // With no state attached a draw yields 0 and leaves the game's sequence where it was, as the
    // next line checks.
    EXPECT_EQ(Env::NextRandomState(), 0u);
    EXPECT_EQ(*g_pGameData->RandomState(), expect);
}

TEST_F(AIEnvironmentTest, TheTickIsTakenAtEachRunsStart)
{
    EXPECT_EQ(Env::m_uTickCounter, 0u);
    for (int i = 0; i < 7; ++i)
        m_pGame->Tick();
    // The counter is a copy of the logic tick that this call takes. The check against 0 below
    // keeps the comparison from passing with both still at their start value.
    Env::UpdateTickCounter();
    EXPECT_EQ(Env::m_uTickCounter, g_pGameData->m_uLogicTick);
    EXPECT_GT(Env::m_uTickCounter, 0u);
}

TEST_F(AIEnvironmentTest, TraceLinesGoOutAtTheAILevelCutTo2047Characters)
{
    STraceLog log;
    QWSupportSetTraceCapture(&STraceLog::Capture, &log);
    Env::DbgTracePrintF("sector %d: %s", 7, "ready");
    const std::string longText(5000, 'x');
    Env::DbgTracePrintF("%s", longText.c_str());
    // The hook is removed before the first ASSERT, which may leave the test early. Otherwise it
    // would keep pointing at a log that no longer exists.
    QWSupportSetTraceCapture(nullptr, nullptr);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].first, 190u);
    EXPECT_EQ(log.lines[0].second, "sector 7: ready");
    EXPECT_EQ(log.lines[1].second.size(), 2047u);
}

TEST_F(AIEnvironmentTest, GridDistanceIsTheHexDistance)
{
    // With equal signs the distance is the larger of the two amounts, so (-2, -5) gives 5. With
    // opposite signs the amounts add up, so (3, -2) gives 3 + 2 = 5.
    const struct {
        int dx, dy, d;
    } cases[] = {{0, 0, 0}, {3, 1, 3}, {1, 3, 3}, {-2, -5, 5}, {3, -2, 5}, {-4, 1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(Env::GridDistance(c.dx, c.dy), c.d) << c.dx << "," << c.dy;
}

TEST_F(AIEnvironmentTest, ElementQueriesReadOwnerSectorsAndFlags)
{
    const int west = g_cWorld.WorldIdx(StartX(1), StartY(1));
    const int east = g_cWorld.WorldIdx(StartX(2), StartY(2));
    const int channel = g_cWorld.WorldIdx(40, 30);
    EXPECT_EQ(Env::WorldOwnerId(west), 1);
    EXPECT_EQ(Env::WorldOwnerId(east), 2);
    EXPECT_EQ(Env::WorldOwnerId(g_cWorld.WorldIdx(30, 70)), 0);
    EXPECT_NE(Env::WorldSectorId(west), 0);
    EXPECT_NE(Env::WorldSectorId(west), Env::WorldSectorId(east));
    // Players 1 and 5 start on the same land mass, so they share a sector although their owners
    // differ.
    EXPECT_EQ(Env::WorldSectorId(west), Env::WorldSectorId(g_cWorld.WorldIdx(StartX(5), StartY(5))));
    EXPECT_EQ(Env::WorldSectorId(channel), 0);
    EXPECT_NE(Env::WorldEcoSectorId(west), 0);
    EXPECT_NE(Env::WorldEcoSectorId(west), Env::WorldEcoSectorId(east));
    EXPECT_TRUE(Env::WorldIsBlockedLand(channel));
    EXPECT_FALSE(Env::WorldIsBlockedLand(west));
    EXPECT_FALSE(Env::WorldIsScree(west));
    // Outside the map: the neutral answers.
    EXPECT_EQ(Env::WorldOwnerId(-1), 0);
    // Indices run from 0 to side * side - 1, so this is the first one past the end.
    EXPECT_EQ(Env::WorldSectorId(aitest::kSide * aitest::kSide), 0);
    EXPECT_FALSE(Env::WorldIsBlockedLand(-5));
}

TEST_F(AIEnvironmentTest, ASectorSearchLooksWithinItsRingsAndNeverMovesThePosition)
{
    const int west = Sector(10, 30);
    int x = 40, y = 30;
    // The last argument limits the rings searched around the start. From the channel at x = 40 the
    // west shore is first met in ring 3, so 0 and 2 find nothing.
    EXPECT_EQ(Env::FindNearestSectorPosition(x, y, west, 0), 0);
    EXPECT_EQ(Env::FindNearestSectorPosition(x, y, west, 2), 0);
    EXPECT_EQ(Env::FindNearestSectorPosition(x, y, west, 3), 1);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    // No land carries this sector number, so even a radius wider than needed must end with 0.
    EXPECT_EQ(Env::FindNearestSectorPosition(x, y, 9999, 200), 0);
}

TEST_F(AIEnvironmentTest, TheNearestUnblockedElementAndItsDistance)
{
    int x = 20, y = 30;
    // An unblocked start is its own answer at distance 0, so 0 means success here and not "nothing
    // found".
    EXPECT_EQ(Env::GetNearestNoneBlockedPosition(x, y), 0);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    // From the middle of the channel: two elements to the east shore.
    x = 40;
    // The sector search above met the west shore only in ring 3, so the east shore at distance 2
    // wins. Unlike that search, this one writes its find back into x and y.
    EXPECT_EQ(Env::GetNearestNoneBlockedPosition(x, y), 2);
    EXPECT_EQ(x, 42);
    EXPECT_FALSE(Env::WorldIsBlockedLand(g_cWorld.WorldIdx(x, y)));
    EXPECT_EQ(Env::GridDistance(x - 40, y - 30), 2);
    // A blocked element alone: a neighbour.
    x = 20;
    y = 30;
    FlagByte(20, 30) |= WORLD_FLAG_BLOCKED;
    EXPECT_EQ(Env::GetNearestNoneBlockedPosition(x, y), 1);
    EXPECT_EQ(Env::GridDistance(x - 20, y - 30), 1);
}

TEST_F(AIEnvironmentTest, AGreenBorderElementIsGreenLandNextToDarkLand)
{
    int x = 20, y = 30;
    // Only green land around.
    EXPECT_EQ(Env::GetNearestGreenBorderElement(x, y, 5), -1);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
    // Dark land three to the east: the green element beside it.
    for (int dy = -3; dy <= 3; ++dy)
        FlagByte(23, 30 + dy) |= WORLD_FLAG_DARK_LAND;
    // The dark column stands at x = 23 from y = 27 to 33. The closest green element touching it is
    // (22, 30), two steps from the start.
    EXPECT_EQ(Env::GetNearestGreenBorderElement(x, y, 5), 1);
    EXPECT_EQ(Env::GridDistance(x - 20, y - 30), 2);
    EXPECT_FALSE(FlagByte(x, y) & WORLD_FLAG_DARK_LAND);
    // The dark land out of reach.
    x = 20;
    y = 30;
    // The successful search moved x and y, so both were put back first. The border is two steps
    // away, so a radius of 1 misses it.
    EXPECT_EQ(Env::GetNearestGreenBorderElement(x, y, 1), -1);
    // From water, or off the map: nothing.
    x = 40;
    EXPECT_EQ(Env::GetNearestGreenBorderElement(x, y, 5), 0);
    x = -1;
    EXPECT_EQ(Env::GetNearestGreenBorderElement(x, y, 5), 0);
}

TEST_F(AIEnvironmentTest, EntityQueriesReadTheEntityTable)
{
    const int unit = Unit(12, 12, kSwordsman, 1);
    ASSERT_NE(unit, 0);
    const IEntity* e = CMapObjectMgr::GetEntity(unit);
    EXPECT_EQ(Env::EntityUniqueId(unit), e->m_uUniqueId);
    EXPECT_EQ(Env::EntityObjectType(unit), 1);
    EXPECT_EQ(Env::EntityType(unit), kSwordsman);
    EXPECT_EQ(Env::EntityOwnerId(unit), 1);
    EXPECT_EQ(Env::EntityWarriorType(unit), 2);
    EXPECT_EQ(Env::EntityPackedPosition(unit), Y16X16::Pack(12, 12));
    EXPECT_EQ(Env::EntitySectorId(unit), Sector(12, 12));
    EXPECT_TRUE(Env::EntityIsAlive(unit));
    EXPECT_TRUE(Env::EntityIsReady(unit));
    EXPECT_TRUE(Env::EntityIsAliveAndHasGivenUniqueId(unit, e->m_uUniqueId));
    // A slot can be filled again by another entity, so an id kept over time is only good together
    // with its unique id. One number off must fail.
    EXPECT_FALSE(Env::EntityIsAliveAndHasGivenUniqueId(unit, e->m_uUniqueId + 1));
    EXPECT_TRUE(Env::EntityIsAliveAndOfGivenWarriorType(unit, 2));
    EXPECT_FALSE(Env::EntityIsAliveAndOfGivenWarriorType(unit, 3));
    int kind = 0, type = 0, packed = 0, warrior = 0, x = 0, y = 0, sector = 0;
    Env::EntityGetEntityTypeAndPosition(unit, kind, type, packed);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(type, kSwordsman);
    EXPECT_EQ(packed, Y16X16::Pack(12, 12));
    Env::EntityGetWarriorTypeAndPosition(unit, warrior, x, y);
    EXPECT_EQ(warrior, 2);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 12);
    Env::EntityGetWarriorTypeAndSectorId(unit, warrior, sector);
    EXPECT_EQ(sector, Sector(12, 12));
    Env::EntitySetFlagBits(unit, 0x400);
    EXPECT_TRUE(Env::EntityFlags(unit) & 0x400);
    Env::EntityClearFlagBits(unit, 0x400);
    EXPECT_FALSE(Env::EntityFlags(unit) & 0x400);
    // An empty slot and ids outside the table.
    for (int id : {0, -3, 60000, 70000}) {
        EXPECT_EQ(Env::EntityUniqueId(id), 0u);
        EXPECT_EQ(Env::EntityObjectType(id), 0);
        EXPECT_EQ(Env::EntitySectorId(id), 0);
        EXPECT_FALSE(Env::EntityIsAlive(id));
        EXPECT_FALSE(Env::EntityIsReady(id));
        // Even with creation asked for, an id without an entity gets no record.
        EXPECT_EQ(Env::EntityGetEntityInfo(id, true), nullptr);
    }
}

TEST_F(AIEnvironmentTest, AnEntityRecordIsMadeOnlyWhenAskedForAndTheEntityLives)
{
    const int unit = Unit(12, 12, kSwordsman, 1);
    IEntity* e = CMapObjectMgr::GetEntity(unit);
    // With false the call only looks, and the next line proves that it left the entity without a
    // record.
    EXPECT_EQ(Env::EntityGetEntityInfo(unit, false), nullptr);
    EXPECT_EQ(e->GetAIEntityInfoPtr(), nullptr);
    const uint32_t flags = e->m_uFlags;
    // Without the site and ready bits the entity does not count as living, so creation is refused.
    // The saved flags go back before the call that must succeed.
    e->m_uFlags &= ~(Env::kFlagSite | Env::kFlagReady);
    EXPECT_EQ(Env::EntityGetEntityInfo(unit, true), nullptr);
    e->m_uFlags = flags;
    CAIEntityInfo* info = Env::EntityGetEntityInfo(unit, true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_uEntity, unit);
    EXPECT_EQ(e->GetAIEntityInfoPtr(), info);
    EXPECT_EQ(Env::EntityGetEntityInfo(unit, false), info);
    // The tower part hangs on the record as its extension. A swordsman gets one too, so the caller
    // has to know that it is asking about a tower.
    CAIEntityInfoTower* tower = Env::EntityGetEntityInfoTower(unit);
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(info->Extension(), tower);
}

TEST_F(AIEnvironmentTest, MilitaryOrdersArePostedToTheUnitAsEvents)
{
    const int unit = Unit(12, 12, kSwordsman, 1);
    const int priest = Unit(16, 12, kPriest, 1);
    const int hut = Building(10, 16, kHut, 1);
    ASSERT_NE(hut, 0);
    EXPECT_EQ(Env::MovingEntitySendMoveCommand(unit, 20, 22, false), 1);
    EXPECT_EQ(Env::MovingEntitySendMoveCommand(unit, 21, 23, true), 1);
    ASSERT_EQ(Events(unit).size(), 2u);
    // The bool of the call picks the third value: false gives 4 and true gives 0. The target
    // travels packed in the fourth value, and the queue keeps the order of the calls.
    EXPECT_EQ(Events(unit)[0], CEntityEvent(EntityEventType::kMoveOrder, 13, 4, Y16X16::Pack(20, 22), 0));
    EXPECT_EQ(Events(unit)[1], CEntityEvent(EntityEventType::kMoveOrder, 13, 0, Y16X16::Pack(21, 23), 0));
    // Buildings do not move; units do not vanish; only a ready priest casts.
    EXPECT_EQ(Env::MovingEntitySendMoveCommand(hut, 20, 22, false), 0);
    EXPECT_EQ(Env::MovingEntitySendMoveCommand(0, 20, 22, false), 0);
    EXPECT_EQ(Env::VehicleSendQueuedVanishCommand(unit), 0);
    EXPECT_EQ(Env::EntitySendCastSpellCommand(unit, 2, Y16X16::Pack(30, 30)), 0);
    // The count is still two, so the refused orders queued nothing on the unit.
    EXPECT_EQ(Events(unit).size(), 2u);
    EXPECT_EQ(Env::EntitySendCastSpellCommand(priest, 2, Y16X16::Pack(30, 30)), 1);
    ASSERT_EQ(Events(priest).size(), 1u);
    // A spell carries its packed target in the last value, where a move order has it one place
    // earlier; the spell number 2 comes first.
    EXPECT_EQ(Events(priest)[0], CEntityEvent(EntityEventType::kCastSpell, 2, 1, 0, Y16X16::Pack(30, 30)));
    IEntity* p = CMapObjectMgr::GetEntity(priest);
    // Being a priest is not enough: without the ready bit the same order is refused.
    p->m_uFlags &= ~Env::kFlagReady;
    EXPECT_EQ(Env::EntitySendCastSpellCommand(priest, 2, Y16X16::Pack(30, 30)), 0);
    // Nothing went through the command queue.
    EXPECT_TRUE(Delivered().empty());
}

TEST_F(AIEnvironmentTest, ProductionOrdersAreCommand5047ForThePlayer)
{
    Env::EventSendHomlingProductionMsg(2, 300, kSwordsman, 0);
    std::vector<SDelivered> d = Delivered();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].type, EventType::kCmdUnitProduction);
    EXPECT_EQ(d[0].player, 2u);
    // The unit type sits in the low 16 bits and the second argument, 300, in the high ones.
    EXPECT_EQ(d[0].wparam, static_cast<uint32_t>(kSwordsman | 300 << 16));
    EXPECT_EQ(d[0].lparam, 0u);
    // The driver gathers commands until it is cleared, so without this the first one would shift
    // the five expected below.
    m_pDriver->delivered.clear();
    Env::EventSendHomlingProductionMsg(3, 301, kBowman, 3);
    Env::EventSendHomlingProductionMsg(3, 302, -1, 1);
    Env::EventSendDarkTribeProductionMsg(4, 303, 55, 2);
    d = Delivered();
    ASSERT_EQ(d.size(), 5u);
    const uint32_t p1 = kBowman | 301 << 16, p2 = 61 | 302 << 16, p3 = 55 | 303 << 16;
    // A last argument of 0 gave one command, but 3 gives two: first with lparam 0, then with
    // lparam 3. A type of -1 is sent as 61. The dark tribe order is a single command whose lparam
    // is 10000 + 2.
    const uint32_t expect[5][3] = {{3, p1, 0}, {3, p1, 3}, {3, p2, 0}, {3, p2, 1}, {4, p3, 10002}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(d[i].type, EventType::kCmdUnitProduction);
        EXPECT_EQ(d[i].player, expect[i][0]) << i;
        EXPECT_EQ(d[i].wparam, expect[i][1]) << i;
        EXPECT_EQ(d[i].lparam, expect[i][2]) << i;
    }
}

TEST_F(AIEnvironmentTest, BuildingListsCountsAndTheNearestInASector)
{
    const int a = Building(10, 16, kHut, 1);
    const int b = Building(18, 10, kHut, 1);
    const int c = Building(20, 36, kHut, 5);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    ASSERT_NE(c, 0);
    // The list holds both; the next of the last is 0.
    std::vector<int> list;
    for (int id = Env::BuildingGetFirstBuildingId(1, kHut); id != 0; id = Env::BuildingGetNextBuildingOfSameType(id))
        list.push_back(id);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NE(list[0], list[1]);
    EXPECT_EQ(Env::BuildingGetNumberOfBuildings(1, kHut, 2), 2);
    // The ally count includes the player's own two huts. Player 5 is no ally of player 1, so each
    // sees the other's huts as enemy ones: 1 from one side, 2 from the other.
    EXPECT_EQ(Env::BuildingGetNumberOfAllyBuildings(1, kHut, 2), 2);
    EXPECT_EQ(Env::BuildingGetNumberOfEnemyBuildings(1, kHut, 2), 1);
    EXPECT_EQ(Env::BuildingGetNumberOfEnemyBuildings(5, kHut, 2), 2);
    const int west = Sector(20, 30);
    EXPECT_EQ(Env::BuildingGetEnsignSectorId(a), west);
    EXPECT_TRUE(Env::BuildingIsReadyAndInSector(a, west));
    EXPECT_FALSE(Env::BuildingIsReadyAndInSector(a, Sector(60, 14)));
    const int ensign = Env::BuildingPackedEnsignPosition(a);
    EXPECT_EQ(Env::BuildingEnsignWorldIdx(a), g_cWorld.WorldIdx(Y16X16::X(ensign), Y16X16::Y(ensign)));
    EXPECT_EQ(Env::BuildingHasInhabitant(a), 0);
    // Not buildings.
    const int unit = Unit(12, 12, kSwordsman, 1);
    // Here -1 means "not a building" while 0, as for the hut above, means a building with nobody
    // in it. A plain true or false test would take -1 for an inhabitant.
    EXPECT_EQ(Env::BuildingHasInhabitant(unit), -1);
    EXPECT_EQ(Env::BuildingPackedEnsignPosition(unit), -1);
    EXPECT_EQ(Env::BuildingGetNextBuildingOfSameType(unit), 0);
    EXPECT_EQ(Env::BuildingGetEnsignSectorId(unit), 0);

    SAIBuildingSearchResult r{};
    // From (17, 9) the hut at (18, 10) is one diagonal step away. The distance runs to the
    // building's position and not to its ensign, which is returned beside it.
    ASSERT_EQ(Env::BuildingSearchNearestBuildingInSector(1, kHut, 17, 9, west, r), 1);
    EXPECT_EQ(r.m_iId, b);
    EXPECT_EQ(r.m_iX, 18);
    EXPECT_EQ(r.m_iY, 10);
    EXPECT_EQ(r.m_iDistance, 1);
    EXPECT_EQ(Y16X16::Pack(r.m_iEnsignX, r.m_iEnsignY), Env::BuildingPackedEnsignPosition(b));
    // From (10, 20) hut a is 4 steps away, while hut b at (18, 10) has opposite signs and lies 8 +
    // 10 = 18 away.
    ASSERT_EQ(Env::BuildingSearchNearestBuildingInSector(1, kHut, 10, 20, west, r), 1);
    EXPECT_EQ(r.m_iId, a);
    // None in the east: only the id is written.
    SAIBuildingSearchResult none{77, 1, 2, 3, 4, 5};
    EXPECT_EQ(Env::BuildingSearchNearestBuildingInSector(1, kHut, 10, 20, Sector(60, 14), none), 0);
    EXPECT_EQ(none.m_iId, 0);
    EXPECT_EQ(none.m_iX, 1);
    EXPECT_EQ(none.m_iDistance, 5);
}

TEST_F(AIEnvironmentTest, ReadyUnitsOutsideBuildingsAreWalkedAlongTheirList)
{
    const int u1 = Unit(12, 12, kSwordsman, 1);
    const int u2 = Unit(13, 12, kSwordsman, 1);
    const int u3 = Unit(14, 12, kSwordsman, 1);
    EXPECT_EQ(Env::HomlingGetNumberOfHomlings(1, kSwordsman), 3);
    // The flag hides the middle unit from the walk. The walk has to step over it and go on to the
    // next one instead of stopping there.
    CMapObjectMgr::GetEntity(u2)->m_uFlags |= Env::kFlagInside;
    std::vector<int> seen;
    for (int id = Env::HomlingGetFirstReadyAndCheckedOutHomlingId(1, kSwordsman); id != 0;
         id = Env::HomlingGetNextReadyAndCheckedOutHomlingId(id))
        seen.push_back(id);
    ASSERT_EQ(seen.size(), 2u);
    // Either direction is accepted, since the test does not fix the order in which a list is
    // linked.
    EXPECT_TRUE((seen[0] == u1 && seen[1] == u3) || (seen[0] == u3 && seen[1] == u1));
    EXPECT_EQ(Env::HomlingGetNextReadyAndCheckedOutHomlingId(0), 0);
    EXPECT_EQ(Env::VehicleGetFirstReadyAndCheckedOutVehicleId(1, 0), 0);
    EXPECT_EQ(Env::PlayerRace(2), 1);
    EXPECT_EQ(Env::PlayerRace(3), 2);
    // An impossible player number gives race 0, which none of the players asked about above has.
    EXPECT_EQ(Env::PlayerRace(99), 0);
    EXPECT_EQ(Env::PlayerHighestPlayerId(), 5);
}

TEST_F(AIEnvironmentTest, EcoSectorsAreCheckedByUniqueIdAndWalkedBySector)
{
    const int west = Sector(10, 10);
    const int own = Env::WorldEcoSectorId(g_cWorld.WorldIdx(StartX(1), StartY(1)));
    ASSERT_TRUE(Env::EcoSectorCheckId(own));
    const uint32_t unique = Env::EcoSectorGetUniqueId(own);
    EXPECT_NE(unique, 0u);
    EXPECT_TRUE(Env::EcoSectorCheckId(own, unique));
    // The slot alone passes the check with one argument; the second argument also ties it to one
    // life of that slot.
    EXPECT_FALSE(Env::EcoSectorCheckId(own, unique + 1));
    EXPECT_FALSE(Env::EcoSectorCheckId(16384));
    EXPECT_FALSE(Env::EcoSectorCheckId(-1));
    EXPECT_EQ(Env::EcoSectorOwnerId(own), 1);
    EXPECT_EQ(Env::EcoSectorGetSectorId(own), west);
    int x = -1, y = -1;
    ASSERT_EQ(Env::EcoSectorGetPosition(own, x, y), 1);
    // The position need not be the start place of the player; it only has to be an element that
    // belongs to this eco-sector.
    EXPECT_EQ(Env::WorldEcoSectorId(g_cWorld.WorldIdx(x, y)), own);
    // A failed query overwrites x and y with 0 instead of leaving them, so the return value must
    // be looked at before the position is used.
    EXPECT_EQ(Env::EcoSectorGetPosition(16000, x, y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    // A walk begins with -1. Since 0 is the end mark, passing it gives 0 again and does not
    // restart the walk.
    EXPECT_EQ(Env::EcoSectorGetNextEcoSectorInSector(west, 0), 0);
    std::vector<int> walk;
    for (int id = Env::EcoSectorGetNextEcoSectorInSector(west, -1); id != 0;
         id = Env::EcoSectorGetNextEcoSectorInSector(west, id))
        walk.push_back(id);
    // The west holds the eco-sectors of players 1, 3 and 5 and ownerless
    // land; ascending slots, all of them in the west.
    EXPECT_GE(walk.size(), 3u);
    for (size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(Env::EcoSectorGetSectorId(walk[i]), west);
        if (i > 0)
            EXPECT_GT(walk[i], walk[i - 1]);
    }
    EXPECT_NE(std::find(walk.begin(), walk.end(), own), walk.end());
}

TEST_F(AIEnvironmentTest, TheOwnerMapEvaluationCountsSquaresByRing)
{
    // Square (2, 2) with its block: player 1 on the centre and three ring-1
    // squares, enemy 2 on the centre and two ring-2 squares, ally-less 3
    // counts as enemy too.
    for (int sy = 0; sy < 5; ++sy)
        for (int sx = 0; sx < 5; ++sx)
            COwnerMap::Square(sx, sy)[0] = 0;
    // Each player has one bit, player p at bit p - 1. This square therefore holds players 1 and 2
    // at once, and 0x04 below is player 3.
    COwnerMap::Square(2, 2)[0] = 0x01 | 0x02;
    COwnerMap::Square(1, 1)[0] = 0x01;
    COwnerMap::Square(3, 2)[0] = 0x01;
    COwnerMap::Square(2, 3)[0] = 0x01;
    COwnerMap::Square(0, 4)[0] = 0x02;
    COwnerMap::Square(4, 0)[0] = 0x04;
    SAIEvalOwnerResults r{};
    // The point (40, 45) falls in square (2, 2). Rings are square: (0, 4) and (4, 0) are both two
    // squares off along an axis, so they belong to ring 2.
    Env::EvaluateOwnerMap(1, 40, 45, r);
    EXPECT_EQ(r.m_iOwnCenter, 1);
    EXPECT_EQ(r.m_iOwnRing1, 3);
    EXPECT_EQ(r.m_iOwnRing2, 0);
    // The scores fit weights of 64 for the centre, 4 for a ring-1 square and 1 for a ring-2
    // square: 64 + 3 * 4 = 76 here, and 64 + 2 * 1 = 66 for the enemies.
    EXPECT_EQ(r.m_iOwnScore, 76);
    EXPECT_EQ(r.m_iEnemyCenter, 1);
    EXPECT_EQ(r.m_iEnemyRing1, 0);
    EXPECT_EQ(r.m_iEnemyRing2, 2);
    EXPECT_EQ(r.m_iEnemyScore, 66);
    // At the corner only the squares inside the grid count.
    Env::EvaluateOwnerMap(2, 0, 0, r);
    EXPECT_EQ(r.m_iOwnCenter, 0);
    EXPECT_EQ(r.m_iEnemyRing1, 1);  // square (1, 1)
    EXPECT_EQ(r.m_iEnemyCenter, 0);
}

TEST_F(AIEnvironmentTest, TheInfluenceEvaluationSplitsOwnTeamFromTheRest)
{
    // The first index is shifted by one against the square number and the second is not. These are
    // references, so the writes below go straight into the map.
    uint16_t(&v)[CInfluMap::kValues] = CInfluMap::m_uValues[3 + 1][3];
    uint16_t(&w)[CInfluMap::kValues] = CInfluMap::m_uValues[5 + 1][5];
    uint16_t(&far)[CInfluMap::kValues] = CInfluMap::m_uValues[6 + 1][6];
    const int team = CAlliances::TeamOf(1);
    v[0] = 30;
    v[team] = 10;
    w[0] = 5;
    w[team] = 0;
    far[0] = 100;
    SAIEvalInfluResults r{};
    // The point 3 * 16 + 8 = 56 lies in square 3. Entry 0 acts as the total of a square, so the
    // others get (30 - 10) + (5 - 0) = 25. Square 5 is in reach, while the 100 in square 6 is not.
    Env::EvaluateInfluenceMap(1, 3 * 16 + 8, 3 * 16 + 8, r);
    EXPECT_EQ(r.m_iOwnTeam, 10);
    EXPECT_EQ(r.m_iOther, 25);
}

TEST_F(AIEnvironmentTest, TheEnsignIteratorWalksOnePlayersTypeList)
{
    const int a = Building(10, 16, kHut, 1);
    const int b = Building(18, 10, kHut, 1);
    std::vector<int> packed, indices;
    CAIBuildingEnsignPositionIterator it(1, kHut);
    for (int x = 0, y = 0; it.NextXY(x, y);)
        packed.push_back(Y16X16::Pack(x, y));
    // The first iterator is used up by its loop, so the index form needs one of its own. Both must
    // yield the ensigns in the same list order.
    CAIBuildingEnsignPositionIterator byIndex(1, kHut);
    for (int idx = 0; byIndex.NextWorldIdx(idx);)
        indices.push_back(idx);
    ASSERT_EQ(packed.size(), 2u);
    ASSERT_EQ(indices.size(), 2u);
    const int first = Env::BuildingGetFirstBuildingId(1, kHut);
    const int second = first == a ? b : a;
    EXPECT_EQ(packed[0], Env::BuildingPackedEnsignPosition(first));
    EXPECT_EQ(packed[1], Env::BuildingPackedEnsignPosition(second));
    EXPECT_EQ(indices[1], Env::BuildingEnsignWorldIdx(second));
    CAIBuildingEnsignPositionIterator empty(2, kHut);
    int x = 0, y = 0;
    EXPECT_EQ(empty.NextXY(x, y), 0);
}

TEST_F(AIEnvironmentTest, TheEnemyUnitIteratorTakesEnemiesInTeamOrderOnOneSector)
{
    const int west = Sector(10, 10);
    const int p3a = Unit(12, 58, kSwordsman, 3);
    const int p3b = Unit(13, 58, kSwordsman, 3);
    Unit(60, 12, kSwordsman, 2);  // the east
    const int p5 = Unit(26, 36, kSwordsman, 5);
    const int inside = Unit(27, 36, kSwordsman, 5);
    Unit(28, 36, kBowman, 5);  // another type
    Unit(12, 12, kSwordsman, 1);  // own
    // This unit matches in type, owner and sector, so only the inside flag can keep it out of the
    // result.
    CMapObjectMgr::GetEntity(inside)->m_uFlags |= Env::kFlagInside;
    CAIEnemyHomlingInSectorIterator it(1, kSwordsman, west);
    std::vector<int> seen;
    for (int id = 0; it.NextEnemyHomling(id);)
        seen.push_back(id);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE((seen[0] == p3a && seen[1] == p3b) || (seen[0] == p3b && seen[1] == p3a));
    // Within player 3 either order passes, but player 5 must come after both of them.
    EXPECT_EQ(seen[2], p5);
    // The 5 shows that the end of the walk writes 0 into the id. The second call checks that a
    // finished iterator stays finished.
    int id = 5;
    EXPECT_EQ(it.NextEnemyHomling(id), 0);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(it.NextEnemyHomling(id), 0);
}
