// The building manager task: needs, worker targets and tool orders, the
// alert and the permissions it gives building events.
#include <gtest/gtest.h>

#include "EcoTaskTestSupport.h"
#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductivityControll.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

// The fake world logs each order's kind as an int, so the event types are cast once here for
// filtering with OrdersOf.
constexpr int kProduce = static_cast<int>(EventType::kCmdUrgentProduction);
constexpr int kWish = static_cast<int>(EventType::kCmdUnitReservation);

// Fixture for both suites in the file. A test fills m_cWorld first, calls Start, and only then
// reaches for Manager() or adds events.
class BuildingManagerTest : public EcoTaskTest {
protected:
    CBuildingManagerTask& Manager() { return Task<CBuildingManagerTask>(IScheduleEntry::KIND_BUILDING_MANAGER); }
    // The amount of the first production order of the good, or none.
    bool FirstOrder(int smith, PILE_TYPES good, int& amount) const
    {
        // An order's first parameter packs the building id into the upper 16 bits and the good
        // into the lower ones. For smith 0 the key is therefore the good alone. When nothing
        // matches, amount keeps the caller's value.
        for (const SFakeOrder& o : m_cWorld.OrdersOf(kProduce))
            if (o.m_iP == smith * 65536 + good) {
                amount = o.m_iQ;
                return true;
            }
        return false;
    }
    CBuildingEvent& Event(BUILDING_TYPES type, int id, T_BUILD_LEVEL level)
    {
        // The event goes to the schedule and the tests never delete it; the returned reference is
        // only for looking at it. The place is packed as x + y * 65536, here element (160, 160).
        // Id 0 is passed for plans that have no building yet.
        auto* e = new CBuildingEvent(type, 0, 0, 0, 160 + 160 * 65536, id, level);
        Schedule().NewSchedEntry(e);
        return *e;
    }
};

TEST_F(BuildingManagerTest, DiggerTargetsAndShovelOrdersByTheToolsmith)
{
    struct Row {
        bool toolsmith;
        int diggers, target;
        bool ordered;
        int shovels;
    };
    // The ordered amount is target minus diggers: 7 - 3 = 4, 4 - 6 = -2, 5 - 5 = 0. Negative and
    // zero amounts are still sent as orders. Without a toolsmith the target of 7 stands, but
    // nothing is ordered.
    const Row rows[] = {{true, 3, 7, true, 4}, {true, 6, 4, true, -2}, {true, 5, 5, true, 0}, {false, 3, 7, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.toolsmith << " " << r.diggers);
        // All rows share one fixture object, so each starts from a fresh world; otherwise
        // buildings and logged orders of the row before would count too.
        m_cWorld = CFakeEcoManager();
        const int smith = r.toolsmith ? m_cWorld.AddBuilding(BUILDING_TOOLSMITH, 160, 160) : 0;
        m_cWorld.m_mHomlings[HOMLING_DIGGER] = r.diggers;
        m_cWorld.m_mHomlings[HOMLING_BUILDER] = 15;
        m_cWorld.m_iWorkerDelta = 1;
        Start(RACE_ROMAN);
        // The return value is dropped; the toolsmith's id is checked right after this call, before
        // the goods are updated.
        Manager().IsShooting();
        EXPECT_EQ(Manager().m_iToolsmith, smith);
        Manager().UpdateRequireGoods(false);
        EXPECT_EQ(Manager().m_iDiggerTarget, r.target);
        // With 15 builders the builder target is 0 when a toolsmith exists and 7 when none does.
        EXPECT_EQ(Manager().m_iBuilderTarget, r.toolsmith ? 0 : 7);
        // 99 is no expected amount, so the row expecting 0 passes only if an order for 0 was
        // really found.
        int amount = 99;
        EXPECT_EQ(FirstOrder(smith, GOOD_SHOVEL, amount), r.ordered);
        if (r.ordered)
            EXPECT_EQ(amount, r.shovels);
        // Ends this row's run before the next Start. GoogleTest calls TearDown again after the
        // body, so it has to bear a second call in a row.
        TearDown();
    }
}

TEST_F(BuildingManagerTest, MissingDiggersAreWishedForByTheShovelsInStock)
{
    // Five diggers are missing, and the wish is the smaller of that and the shovels in stock: 3
    // shovels give 3, 9 shovels give 5.
    m_cWorld.m_mHomlings[HOMLING_DIGGER] = 2;
    m_cWorld.m_mHomlings[HOMLING_BUILDER] = 7;
    m_cWorld.m_mGoods[GOOD_SHOVEL] = 3;
    Start(RACE_ROMAN);
    Manager().UpdateRequireGoods(false);
    const std::vector<SFakeOrder> expected = {
        {kWish, m_cWorld.m_iSector * 65536 + HOMLING_DIGGER, 3, m_cWorld.m_iPlayer}};
    // The whole list is compared, so this also proves that no second wish, such as one for
    // builders, went out.
    EXPECT_EQ(m_cWorld.OrdersOf(kWish), expected);
    // Nine shovels wish for five at most; a standing wish sends nothing.
    m_cWorld.m_vOrders.clear();
    m_cWorld.m_mGoods[GOOD_SHOVEL] = 9;
    Manager().UpdateRequireGoods(false);
    ASSERT_EQ(m_cWorld.OrdersOf(kWish).size(), 1u);
    EXPECT_EQ(m_cWorld.OrdersOf(kWish)[0].m_iQ, 5);
    m_cWorld.m_vOrders.clear();
    // Diggers and shovels stay as they were; only this delta changes, and it alone holds back the
    // next wish.
    m_cWorld.m_iWorkerDelta = 2;
    Manager().UpdateRequireGoods(false);
    EXPECT_TRUE(m_cWorld.OrdersOf(kWish).empty());
}

TEST_F(BuildingManagerTest, NeedsArePlansFullCostsAndSitesPendingGoods)
{
    const int site = m_cWorld.AddBuilding(BUILDING_SAWMILL, 200, 160, 30);  // adopted with its event
    // Costs are keyed by building type and index of the required good, pending goods by building
    // id and the same index. Index 0 is boards.
    m_cWorld.m_mCost[{BUILDING_WOODCUTTERHUT, 0}] = 4;
    m_cWorld.m_mCost[{BUILDING_WOODCUTTERHUT, 1}] = 2;
    m_cWorld.m_mPending[{site, 0}] = 3;
    m_cWorld.m_mPending[{site, 2}] = 1;
    m_cWorld.m_mGoods[GOOD_BOARD] = 100;
    m_cWorld.m_mGoods[GOOD_STONE] = 100;
    Start(RACE_ROMAN);
    Event(BUILDING_WOODCUTTERHUT, 0, BUILD_LEVEL_PLANNED);
    Event(BUILDING_WOODCUTTERHUT, 0, BUILD_LEVEL_PLANNED);
    Event(BUILDING_SAWMILL, 555, BUILD_LEVEL_SITE);  // no such building: skipped
    // Index 0 becomes two plans at 4 plus the site's 3, so 11; index 1 becomes two plans at 2, so
    // 4; index 2 has only the site's 1.
    Manager().UpdateRequireGoods(false);
    EXPECT_EQ(Manager().m_aRequired[0].m_iNeed, 2 * 4 + 3);
    EXPECT_EQ(Manager().m_aRequired[1].m_iNeed, 2 * 2);
    EXPECT_EQ(Manager().m_aRequired[2].m_iNeed, 1);
    EXPECT_EQ(Manager().m_aRequired[0].m_iStock, 100);
    // Only the adopted sawmill counts: plans are no sites, and the event with id 555 has no
    // building behind it.
    EXPECT_EQ(Manager().m_iConstructionSites, 1);
}

TEST_F(BuildingManagerTest, FifteenSitesRefuseAPlannedBuilding)
{
    // Plenty of boards and stone rule out a shortage, so the refusal below can only come from the
    // number of sites.
    m_cWorld.m_mGoods[GOOD_BOARD] = 100;
    m_cWorld.m_mGoods[GOOD_STONE] = 100;
    for (int i = 0; i < 14; ++i)
        m_cWorld.AddBuilding(BUILDING_SAWMILL, 16 + 40 * i, 400, 50);
    Start(RACE_ROMAN);
    CBuildingEvent& planned = Event(BUILDING_WOODCUTTERHUT, 0, BUILD_LEVEL_PLANNED);
    EXPECT_EQ(Manager().GetBuildingPermission(&planned), 1);
    // Sites present at Start get their events there; one added later needs its event made by hand
    // to be counted.
    const int more = m_cWorld.AddBuilding(BUILDING_SAWMILL, 16, 600, 50);
    Event(BUILDING_SAWMILL, more, BUILD_LEVEL_SITE);
    // No goods update is called in between, so the permission call itself takes the new site into
    // account: 14 sites still allow the plan, 15 do not.
    EXPECT_EQ(Manager().GetBuildingPermission(&planned), 0);
    EXPECT_EQ(Manager().m_iConstructionSites, 15);
}

TEST_F(BuildingManagerTest, ABoardShortageLetsOnlyTheSawmillAndSmallTowersBuild)
{
    // Logs and stone are in stock but no boards, while the bakery plan costs 10. That shortage
    // raises the alert, and a sawmill is the building that answers it.
    m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, 16, 160);
    m_cWorld.m_mCost[{BUILDING_BAKERY, 0}] = 10;
    m_cWorld.m_mGoods[GOOD_LOG] = 50;
    m_cWorld.m_mGoods[GOOD_STONE] = 50;
    Start(RACE_ROMAN);
    CBuildingEvent& bakery = Event(BUILDING_BAKERY, 0, BUILD_LEVEL_PLANNED);
    Manager().UpdateRequireGoods(false);
    EXPECT_EQ(Manager().m_iAlertLevel, CBuildingManagerTask::kAlertLevelAlert);
    EXPECT_EQ(Manager().m_iAlertBuildingType, BUILDING_SAWMILL);
    EXPECT_EQ(Manager().GetBuildingPermission(&bakery), 0);
    const int mill = m_cWorld.AddBuilding(BUILDING_SAWMILL, 300, 160, 10);
    CBuildingEvent& sawmill = Event(BUILDING_SAWMILL, mill, BUILD_LEVEL_SITE);
    CBuildingEvent& tower = Event(BUILDING_GUARDTOWERSMALL, 0, BUILD_LEVEL_PLANNED);
    EXPECT_EQ(Manager().GetBuildingPermission(&tower), 1);
    EXPECT_EQ(Manager().GetBuildingPermission(&sawmill), 1);
    // The alert now holds the id of the actual sawmill site, not just the type it asked for.
    EXPECT_EQ(Manager().m_iAlertBuildingId, mill);
    // The sawmill stands: the alert ends, the bakery may go on.
    m_cWorld.m_mBuildings[mill].m_iProgress = 100;
    m_cWorld.m_mGoods[GOOD_BOARD] = 10;
    // Ten boards just cover the cost of 10. The bakery is allowed although no BUILDING_MILL
    // exists, a condition that GetSeperateBuildingPermission does check in the table below.
    EXPECT_EQ(Manager().GetBuildingPermission(&bakery), 1);
    EXPECT_EQ(Manager().m_iAlertLevel, CBuildingManagerTask::kAlertLevelNone);
}

TEST_F(BuildingManagerTest, DependencyTableRowByRow)
{
    struct Row {
        BUILDING_TYPES type;
        BUILDING_TYPES first;
        int firstProgress;
        BUILDING_TYPES second;  // none: BUILDING_NO_BUILDING
        bool permitted;
    };
    // Paired rows pin the limits, which are strict: a slaughterhouse needs the ranch above 10, so
    // 11 passes and 10 fails. A bakery needs its mill above 5, a gold smelter its mine above 15. A
    // weaponsmith needs the iron smelter finished, as 99 fails.
    const Row rows[] = {
        {BUILDING_WATERWORKHUT, BUILDING_MILL, 100, BUILDING_NO_BUILDING, true},
        // "Past 0" counts no site: the count of sites is asked for above a progress only.
        {BUILDING_WATERWORKHUT, BUILDING_ANIMALRANCH, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_WATERWORKHUT, BUILDING_ANIMALRANCH, 1, BUILDING_NO_BUILDING, false},
        {BUILDING_WATERWORKHUT, BUILDING_NO_BUILDING, 0, BUILDING_NO_BUILDING, false},
        {BUILDING_SLAUGHTERHOUSE, BUILDING_ANIMALRANCH, 11, BUILDING_WEAPONSMITH, true},
        {BUILDING_SLAUGHTERHOUSE, BUILDING_ANIMALRANCH, 10, BUILDING_WEAPONSMITH, false},
        {BUILDING_SLAUGHTERHOUSE, BUILDING_ANIMALRANCH, 100, BUILDING_NO_BUILDING, false},
        {BUILDING_MILL, BUILDING_GRAINFARM, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_MILL, BUILDING_GRAINFARM, 90, BUILDING_NO_BUILDING, false},
        {BUILDING_BAKERY, BUILDING_MILL, 6, BUILDING_WEAPONSMITH, true},
        {BUILDING_BAKERY, BUILDING_MILL, 5, BUILDING_WEAPONSMITH, false},
        {BUILDING_ANIMALRANCH, BUILDING_GRAINFARM, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_GOLDMINE, BUILDING_BARRACKS, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_GOLDMINE, BUILDING_NO_BUILDING, 0, BUILDING_NO_BUILDING, false},
        {BUILDING_SMELTGOLD, BUILDING_GOLDMINE, 16, BUILDING_NO_BUILDING, true},
        {BUILDING_SMELTGOLD, BUILDING_GOLDMINE, 15, BUILDING_NO_BUILDING, false},
        {BUILDING_SMELTIRON, BUILDING_COALMINE, 100, BUILDING_IRONMINE, true},
        {BUILDING_SMELTIRON, BUILDING_COALMINE, 1, BUILDING_IRONMINE, false},
        {BUILDING_SMELTIRON, BUILDING_COALMINE, 1, BUILDING_NO_BUILDING, false},
        {BUILDING_TOOLSMITH, BUILDING_SMELTIRON, 16, BUILDING_NO_BUILDING, true},
        {BUILDING_TOOLSMITH, BUILDING_SMELTIRON, 15, BUILDING_NO_BUILDING, false},
        {BUILDING_WEAPONSMITH, BUILDING_SMELTIRON, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_WEAPONSMITH, BUILDING_SMELTIRON, 99, BUILDING_NO_BUILDING, false},
        {BUILDING_BARRACKS, BUILDING_WEAPONSMITH, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_SMALLTEMPLE, BUILDING_SMELTGOLD, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_SMALLTEMPLE, BUILDING_NO_BUILDING, 0, BUILDING_NO_BUILDING, false},
        {BUILDING_BIGTEMPLE, BUILDING_SMALLTEMPLE, 100, BUILDING_NO_BUILDING, true},
        {BUILDING_BIGTEMPLE, BUILDING_SMALLTEMPLE, 50, BUILDING_NO_BUILDING, false},
        {BUILDING_SAWMILL, BUILDING_NO_BUILDING, 0, BUILDING_NO_BUILDING, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " after " << r.first << " at " << r.firstProgress);
        m_cWorld = CFakeEcoManager();
        if (r.first != BUILDING_NO_BUILDING)
            m_cWorld.AddBuilding(r.first, 40, 160, r.firstProgress);
        // The second building gets AddBuilding's default progress; only the first one's progress
        // is varied.
        if (r.second != BUILDING_NO_BUILDING)
            m_cWorld.AddBuilding(r.second, 80, 160);
        Start(RACE_ROMAN);
        CBuildingEvent& e = Event(r.type, 0, BUILD_LEVEL_PLANNED);
        EXPECT_EQ(Manager().GetSeperateBuildingPermission(&e), r.permitted ? 1 : 0);
        TearDown();
    }
}

TEST_F(BuildingManagerTest, AnIronSmelterWithoutToolsmithPlansOne)
{
    m_cWorld.AddBuilding(BUILDING_SMELTIRON, 40, 160, 50);
    Start(RACE_ROMAN);
    Step(Manager());
    EXPECT_EQ(Manager().m_iState, IScheduleEntry::STATE_WAITING);
    // The manager keeps the key of the problem it waits for. The cast gives null if that key leads
    // to another kind of entry, which the next check catches.
    auto* e = dynamic_cast<CMainProblemSolveEvent*>(Schedule().GetSchedEntry(Manager().m_iLinkKey));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_aParam[0], BUILDING_TOOLSMITH);
    // A step while the problem is open must leave the manager waiting and must not plan the
    // toolsmith again.
    Step(Manager());
    EXPECT_EQ(Manager().m_iState, IScheduleEntry::STATE_WAITING);
    // The answer is addressed to the manager's own key, and false reports that the problem was not
    // solved.
    Schedule().MarkSolvedProblem(Manager().m_iKey, false);
    Step(Manager());  // wakes and plans again at once
    // Two problems are counted because the first one is still in the schedule beside the new one.
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM), 2);
}

} // namespace

namespace {

constexpr int kBuild = static_cast<int>(EventType::kCmdBuild);
constexpr int kSwitch = static_cast<int>(EventType::kCmdSwitchBuilding);

using BuildingEventTest = BuildingManagerTest;

// The place (170, 180) lies in square (10, 11) at 16 elements a square. The build order must carry
// the exact element and not the square's corner (160, 176).
TEST_F(BuildingEventTest, APlannedEventBuildsAtItsPackedPlaceAndFailsWithoutASiteInTenRuns)
{
    Start(RACE_ROMAN);
    // Square coordinates beside an element position: the order takes the element.
    auto* e = new CBuildingEvent(BUILDING_WOODCUTTERHUT, 0, 10, 11, 170 + 180 * 65536, 0, BUILD_LEVEL_PLANNED);
    Schedule().NewSchedEntry(e);
    // The mark is set by hand so that the check below can show that sending the order clears it.
    Manager().SetBuildingAtPlanning(BUILDING_WOODCUTTERHUT);
    Step(*e);
    // Until a real building exists, the event's own key serves as its building id, and the
    // productivity control is found under that key too.
    EXPECT_EQ(e->m_iBuildingId, e->m_iKey);
    EXPECT_EQ(e->m_iPhase, CBuildingEvent::kPhaseOrdered);
    EXPECT_EQ(Manager().IsBuildingAtPlanning(BUILDING_WOODCUTTERHUT), 0);
    const std::vector<SFakeOrder> built = {{kBuild, BUILDING_WOODCUTTERHUT, 170 + 180 * 65536, m_cWorld.m_iPlayer}};
    EXPECT_EQ(m_cWorld.OrdersOf(kBuild), built);
    CProductivityControll* c = Schedule().GetProductivityControll(SBuildId{e->m_iKey, BUILD_LEVEL_PLANNED});
    ASSERT_NE(c, nullptr);
    // The first step sent the order; these are nine runs without a site appearing, and the event
    // survives them.
    for (int run = 1; run < 10; ++run)
        Step(*e);
    EXPECT_FALSE(e->IsRemoved());
    // The tenth run after the order gives up: the event and its productivity control are removed,
    // and the type is marked as rejected.
    Step(*e);
    EXPECT_TRUE(e->IsRemoved());
    EXPECT_TRUE(c->IsRemoved());
    EXPECT_EQ(Manager().IsRejectedBuilding(BUILDING_WOODCUTTERHUT, false), 1);
    // Eleven steps in all sent a single build order, so waiting never repeats it.
    EXPECT_EQ(m_cWorld.OrdersOf(kBuild).size(), 1u);
}

TEST_F(BuildingEventTest, ASawmillAlertStopsABakerySiteAndResumesItButNeverASmallTowers)
{
    m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, 16, 160);
    const int bakery = m_cWorld.AddBuilding(BUILDING_BAKERY, 200, 160, 30);
    const int tower = m_cWorld.AddBuilding(BUILDING_GUARDTOWERSMALL, 300, 160, 30);
    // The site still waits for 10 boards and none are in stock, which is enough for the alert
    // without any planned building.
    m_cWorld.m_mPending[{bakery, 0}] = 10;
    m_cWorld.m_mGoods[GOOD_LOG] = 50;
    m_cWorld.m_mGoods[GOOD_STONE] = 50;
    Start(RACE_ROMAN);
    // The bakery's site is adopted with its event; towers have no table row.
    auto* site = static_cast<CBuildingEvent*>(Schedule().GetSpecialTask(IScheduleEntry::KIND_BUILDING_EVENT));
    ASSERT_NE(site, nullptr);
    // Makes sure the event found first is the bakery's, since the static cast above checks
    // nothing.
    ASSERT_EQ(site->m_iBuildingId, bakery);
    CBuildingEvent* towerSite = &Event(BUILDING_GUARDTOWERSMALL, tower, BUILD_LEVEL_SITE);
    Step(*site);
    Step(*towerSite);
    // Both sites ran under the same alert; the bakery stops, while the small tower goes on
    // building.
    EXPECT_EQ(site->m_iPhase, CBuildingEvent::kPhaseSiteStopped);
    EXPECT_EQ(towerSite->m_iPhase, CBuildingEvent::kPhaseSiteActive);
    Step(*site);  // still short: it stays stopped
    EXPECT_EQ(m_cWorld.OrdersOf(kSwitch).size(), 1u);
    // Boards alone do not end the alert: a sawmill answers it and stands.
    m_cWorld.m_mGoods[GOOD_BOARD] = 10;
    Step(*site);
    EXPECT_EQ(site->m_iPhase, CBuildingEvent::kPhaseSiteStopped);
    const int mill = m_cWorld.AddBuilding(BUILDING_SAWMILL, 400, 160, 40);
    CBuildingEvent& millSite = Event(BUILDING_SAWMILL, mill, BUILD_LEVEL_SITE);
    // The sawmill site's own step makes it the alert's building, so that its completion can end
    // the alert.
    Step(millSite);
    EXPECT_EQ(Manager().m_iAlertBuildingId, mill);
    m_cWorld.m_mBuildings[mill].m_iProgress = 100;
    Step(*site);
    EXPECT_EQ(site->m_iPhase, CBuildingEvent::kPhaseSiteActive);
    // Stopping and resuming send the very same order, so it works as a toggle. One order too many
    // would flip the site back, which is why the exact list is compared.
    const std::vector<SFakeOrder> switched = {{kSwitch, bakery, 0, m_cWorld.m_iPlayer}, {kSwitch, bakery, 0, m_cWorld.m_iPlayer}};
    EXPECT_EQ(m_cWorld.OrdersOf(kSwitch), switched);
    // Finished: the event ends at its next run; a vanished site ends at once.
    site->m_iPhase = CBuildingEvent::kPhaseFinished;
    Step(*site);
    EXPECT_TRUE(site->IsRemoved());
    // The building disappears from the world while its event is still active; the event notices
    // this in its next step and needs no finished phase first.
    m_cWorld.m_mBuildings.erase(tower);
    Step(*towerSite);
    EXPECT_TRUE(towerSite->IsRemoved());
}

} // namespace
