// The people manager task's carriers and residences and the material
// manager tasks' escalation.
#include <gtest/gtest.h>

#include "EcoTaskTestSupport.h"
#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/EcoManagerTypes.h"
#include "ai/ExpandationEvent.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/MaterialManagerTask.h"
#include "ai/PeopleManagerTask.h"
#include "ai/ProductionDataTab.h"
#include "ai/ProductivityControll.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/Schedule.h"
#include "baselib/EventTypes.h"
#include "mapobjects/RaceTypes.h"

namespace {

// The fake world records its orders under plain integers, so the event type is converted once
// here.
constexpr int kCrush = static_cast<int>(EventType::kCmdCrushBuilding);

class PeopleMaterialTest : public EcoTaskTest {
protected:
    CPeopleManagerTask& People() { return Task<CPeopleManagerTask>(IScheduleEntry::KIND_PEOPLE_MANAGER); }
    CBuildingManagerTask& Manager() { return Task<CBuildingManagerTask>(IScheduleEntry::KIND_BUILDING_MANAGER); }
    // There is a task per good, so the kind alone does not identify one. The result is a
    // reference, so a good without a task throws instead of returning null.
    CMaterialManagerTask& Material(PILE_TYPES good)
    {
        for (CDynListEntry* e = Schedule().Entries().Head(); e; e = e->m_pNext) {
            auto* s = static_cast<IScheduleEntry*>(e);
            // The kind has to be tested first: the cast is unchecked and m_eGood exists only in
            // material tasks.
            if (s->m_iKind == IScheduleEntry::KIND_MATERIAL_MANAGER && static_cast<CMaterialManagerTask*>(s)->m_eGood == good)
                return *static_cast<CMaterialManagerTask*>(s);
        }
        throw std::logic_error("no material task");
    }
    // Null both for a key without an entry and for an entry of another class, so one null check
    // covers the two.
    template <class T>
    T* Entry(int key)
    {
        return dynamic_cast<T*>(Schedule().GetSchedEntry(key));
    }
    // A planned building: its control under a key of its own.
    void Planned(BUILDING_TYPES type, int x)
    {
        // The key is made from x, so two planned buildings in one test need different x values.
        Schedule().NewSchedEntry(new CProductivityControll(900 + x, BUILD_LEVEL_PLANNED, type, x + 160 * 65536, 0));
    }
};

TEST_F(PeopleMaterialTest, MinimumCarriersFollowTheBuildingsAtWork)
{
    for (int i = 0; i < 3; ++i)
        m_cWorld.AddBuilding(BUILDING_WOODCUTTERHUT, 16 + 40 * i, 160);
    m_cWorld.AddBuilding(BUILDING_COALMINE, 200, 160);
    m_cWorld.AddBuilding(BUILDING_STONECUTTERHUT, 240, 160, 40);  // a site does not count
    Start(RACE_ROMAN);
    struct Row {
        int carriers, minimum;
    };
    // The rows fit the carriers less 10, held between 5 and 38: 40 gives 30, 48 gives exactly 38
    // and 100 stays there, while 12 would give 2 and is raised to 5.
    for (const Row& r : {Row{40, 30}, Row{100, 38}, Row{12, 5}, Row{48, 38}, Row{0, 5}}) {
        m_cWorld.m_mHomlings[HOMLING_CARRIER] = r.carriers;
        People().SetMinimumCarrier();
        EXPECT_EQ(m_cWorld.m_iMinimumCarrier, r.minimum) << r.carriers;
        // The recruitment minimum stays at 12 however many carriers there are.
        EXPECT_EQ(m_cWorld.m_iMinimumRecruitment, 12);
    }
}

TEST_F(PeopleMaterialTest, CarriersAndWorkersWanted)
{
    Start(RACE_ROMAN);
    Planned(BUILDING_WOODCUTTERHUT, 16);
    Planned(BUILDING_WOODCUTTERHUT, 56);
    EXPECT_EQ(People().GetNeededCarierHomling(), 40);
    m_cWorld.m_mGoods[GOOD_SWORD] = 3;
    m_cWorld.m_mGoods[GOOD_BOW] = 2;
    // The five weapons in stock come on top of the 40 for the plans: 40 + 3 + 2 = 45.
    EXPECT_EQ(People().GetNeededCarierHomling(), 45);
    struct Row {
        int carriers, workers;
    };
    // A fifth of the carriers, rounded down and held between 5 and 15. 62 gives 12, 20 would give
    // 4 and is raised to 5, 80 would give 16 and is cut to 15.
    for (const Row& r : {Row{40, 8}, Row{20, 5}, Row{0, 5}, Row{25, 5}, Row{62, 12}, Row{80, 15}, Row{500, 15}})
        EXPECT_EQ(CPeopleManagerTask::GetNeededBuildingHomling(r.carriers), r.workers) << r.carriers;
}

TEST_F(PeopleMaterialTest, ShortOfCarriersPlansAResidenceAndSleepsUntilTheFlag)
{
    m_cWorld.m_mHomlings[HOMLING_CARRIER] = 29;  // 20 wanted and 10 for diggers and builders
    Start(RACE_ROMAN);
    CPeopleManagerTask& p = People();
    Step(p);
    ASSERT_EQ(p.m_iState, IScheduleEntry::STATE_WAITING);
    auto* e = Entry<CMainProblemSolveEvent>(p.m_iLinkKey);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_iProblem, CQuorrelAI::PROBLEM_NEAR_POSITION);
    EXPECT_EQ(e->m_aParam[0], BUILDING_RESIDENCEMEDIUM);
    // The problem carries the task's key so that its answer can find the way back.
    EXPECT_EQ(e->m_iLinkKey, p.m_iKey);
    EXPECT_EQ(p.m_bResidenceFlag, 0);
    Step(p);  // no answer yet
    EXPECT_EQ(p.m_iState, IScheduleEntry::STATE_WAITING);
    Schedule().MarkSolvedProblem(p.m_iKey, true);
    // A solved problem alone does not wake the task, because being answered is not the same as
    // having the residence.
    Step(p);  // solved, but the residence flag is clear
    EXPECT_EQ(p.m_iState, IScheduleEntry::STATE_WAITING);
    // A rejected residence ends the wait as well. The step below uses the rejection up: it sets
    // the flag, returns to the active state and leaves the building no longer rejected.
    Manager().SetRejectedBuilding(BUILDING_RESIDENCEMEDIUM);
    // Removes the shortage, so the woken task has no reason to plan another residence in the same
    // step.
    m_cWorld.m_mHomlings[HOMLING_CARRIER] = 100;
    Step(p);
    EXPECT_EQ(p.m_iState, IScheduleEntry::STATE_ACTIVE);
    EXPECT_EQ(p.m_bResidenceFlag, 1);
    EXPECT_EQ(Manager().IsRejectedBuilding(BUILDING_RESIDENCEMEDIUM, false), 0);
}

TEST_F(PeopleMaterialTest, EnoughCarriersPlanNothing)
{
    m_cWorld.m_mHomlings[HOMLING_CARRIER] = 30;
    // With five of each at hand the ten extra carriers of the previous test are not needed, and 30
    // covers the 20 wanted.
    m_cWorld.m_mHomlings[HOMLING_DIGGER] = 5;
    m_cWorld.m_mHomlings[HOMLING_BUILDER] = 5;
    Start(RACE_ROMAN);
    Step(People());  // 20 wanted, none missing
    EXPECT_EQ(People().m_iState, IScheduleEntry::STATE_ACTIVE);
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM), 0);
}

TEST_F(PeopleMaterialTest, UnfinishedResidenceClearsTheFlagAndSpareOneIsTornDown)
{
    const int small = m_cWorld.AddBuilding(BUILDING_RESIDENCESMALL, 16, 160);
    const int medium = m_cWorld.AddBuilding(BUILDING_RESIDENCEMEDIUM, 56, 160, 40);
    Start(RACE_ROMAN);
    CPeopleManagerTask& p = People();
    p.m_bResidenceFlag = 1;
    // The medium residence stands at progress 40, and one unfinished residence is enough for the
    // answer 0 although the small one is complete.
    EXPECT_EQ(p.ExistNotEmptyResidence(), 0);
    m_cWorld.m_mBuildings[medium].m_iProgress = 100;
    // Set again so that both queries start from the same flag.
    p.m_bResidenceFlag = 1;
    EXPECT_EQ(p.ExistNotEmptyResidence(), 1);
    // The answer drops back to 0 once the small residence has 2 remaining, so 1 means that no
    // finished residence still has any to give.
    m_cWorld.m_mBuildings[small].m_iRemaining = 2;
    EXPECT_EQ(p.ExistNotEmptyResidence(), 0);

    struct Row {
        int space, need;
        int torn;  // 0 none
    };
    // The fake's small residence releases 5, the medium 10.
    for (const Row& r : {Row{100, 45, 0}, Row{100, 44, small}, Row{100, 30, small}}) {
        // Orders pile up in the fake world, so they are cleared to count only those of this row.
        m_cWorld.m_vOrders.clear();
        m_cWorld.m_iResidenceSpace = r.space;
        m_cWorld.m_iResidenceNeed = r.need;
        EXPECT_EQ(p.DestroyResidenceBuildings(), r.torn ? 1 : 0) << r.need;
        // Only the number of orders is compared here; the building an order names is checked at
        // the end of the test.
        EXPECT_EQ(m_cWorld.OrdersOf(kCrush).size(), r.torn ? 1u : 0u);
    }
    // Space 100 and need 30 still stand from the last row. The inactive small residence is passed
    // over, and the order falls on the medium one.
    m_cWorld.m_mBuildings[small].m_bActive = false;
    m_cWorld.m_vOrders.clear();
    EXPECT_EQ(p.DestroyResidenceBuildings(), 1);  // the medium one instead
    ASSERT_EQ(m_cWorld.OrdersOf(kCrush).size(), 1u);
    EXPECT_EQ(m_cWorld.OrdersOf(kCrush)[0].m_iP, medium);
}

TEST_F(PeopleMaterialTest, StoneShortOfItsDebitSkipsTheWeakProblemThenPosesAChain)
{
    // The debit depends on the game time; at time 0 a good may not yet count as short, as the next
    // test shows for boards.
    m_cWorld.m_iTime = 100;
    Start(RACE_ROMAN);
    CMaterialManagerTask& t = Material(GOOD_STONE);
    Step(t);
    // Stone goes from phase 1 to 2 without posing anything, so no weak problem appears in the
    // schedule.
    EXPECT_EQ(t.m_iPhase, 2);
    EXPECT_EQ(t.m_iState, IScheduleEntry::STATE_ACTIVE);
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM), 0);
    // The task decides on its first step and then not for four more; the sixth step is the next
    // one that can pose a problem.
    for (int i = 0; i < 4; ++i)
        Step(t);
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM), 0);
    Step(t);
    auto* e = Entry<CMainProblemSolveEvent>(t.m_iLinkKey);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Matches(CQuorrelAI::PROBLEM_CHAIN, GOOD_STONE, 0, Schedule().GetTargetPosition(GOOD_STONE), 0));
    EXPECT_EQ(e->m_iLinkKey, t.m_iKey);
    EXPECT_EQ(t.m_iState, IScheduleEntry::STATE_WAITING);
}

TEST_F(PeopleMaterialTest, BoardsPoseTheWeakProblemFirstAndNothingBeforeTheDebitApplies)
{
    Start(RACE_ROMAN);
    CMaterialManagerTask& t = Material(GOOD_BOARD);
    Step(t);  // time 0: the threshold 0 is not below it
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_MAIN_PROBLEM), 0);
    // One tick is enough to lift the threshold above the empty stock.
    m_cWorld.m_iTime = 1;
    // Five steps lead to the next one on which the task decides, as with stone above.
    for (int i = 0; i < 5; ++i)
        Step(t);
    auto* e = Entry<CMainProblemSolveEvent>(t.m_iLinkKey);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Matches(CQuorrelAI::PROBLEM_WEAK, GOOD_BOARD, 0, 0, 0));
}

TEST_F(PeopleMaterialTest, FailuresClimbThePhasesAndSuccessReturnsToOne)
{
    Start(RACE_ROMAN);
    CMaterialManagerTask& t = Material(GOOD_BOARD);
    struct Row {
        int phase, status, next;
    };
    // Status 1 is a failure and climbs 1, 2, 3, 4 and then back to 1. Status 2 is a success and
    // leads to phase 1 from wherever the task stood.
    const Row rows[] = {{1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 1}, {1, 2, 1}, {2, 2, 1}, {3, 2, 1}, {4, 2, 1}};
    for (const Row& r : rows) {
        t.m_iPhase = r.phase;
        t.m_iProblemStatus = r.status;
        // Any key other than 0 will do, so that the check below can see it being cleared.
        t.m_iLinkKey = 1;
        EXPECT_EQ(t.WaitFor(), 1);
        EXPECT_EQ(t.m_iPhase, r.next) << r.phase << "/" << r.status;
        EXPECT_EQ(t.m_iLinkKey, 0);
    }
    // Open: the link is watched; a vanished one fails at the next call.
    t.m_iPhase = 2;
    t.m_iProblemStatus = 0;
    t.m_iLinkKey = 1;  // the people task stands under key 1
    EXPECT_EQ(t.WaitFor(), 0);
    EXPECT_EQ(t.m_iProblemStatus, 0);
    t.m_iLinkKey = 9999;
    EXPECT_EQ(t.WaitFor(), 0);
    EXPECT_EQ(t.m_iProblemStatus, 1);
    // The call before only wrote the failure down and returned 0. This one acts on it and climbs
    // from phase 2 to 3.
    EXPECT_EQ(t.WaitFor(), 1);
    EXPECT_EQ(t.m_iPhase, 3);
    // A rejected small tower counts as a failure in phases 3 and 4.
    t.m_iProblemStatus = 0;
    Manager().SetRejectedBuilding(BUILDING_GUARDTOWERSMALL);
    EXPECT_EQ(t.WaitFor(), 1);
    EXPECT_EQ(t.m_iPhase, 4);
}

TEST_F(PeopleMaterialTest, ExpansionPhasesAddTheirEventOrFallBack)
{
    Start(RACE_ROMAN);
    CMaterialManagerTask& t = Material(GOOD_BOARD);
    t.m_iPhase = 3;
    // Phase 3 asks for land with the good's own resource, here trees for boards, while phase 4
    // further down takes any land.
    EXPECT_EQ(t.action(), 1);
    auto* e = Entry<CExpandationEvent>(t.m_iLinkKey);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_iTag, ECO_RESOURCE_TREES);
    EXPECT_EQ(e->m_iLinkKey, t.m_iKey);
    EXPECT_EQ(t.m_iState, IScheduleEntry::STATE_WAITING);
    // Another while one exists: back to phase 1, still active.
    CMaterialManagerTask& s = Material(GOOD_STONE);
    // The boards' expansion blocks the stone task too: one event in the schedule is enough,
    // whichever task asked for it.
    for (int phase : {3, 4}) {
        s.m_iPhase = phase;
        EXPECT_EQ(s.action(), 0);
        EXPECT_EQ(s.m_iPhase, 1);
        EXPECT_EQ(s.m_iState, IScheduleEntry::STATE_ACTIVE);
    }
    e->m_iState = IScheduleEntry::STATE_REMOVED;
    Schedule().Entries().delElement(e);
    // The refusals above put the phase back to 1, so it has to be set again.
    s.m_iPhase = 4;
    EXPECT_EQ(s.action(), 1);
    auto* any = Entry<CExpandationEvent>(s.m_iLinkKey);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(any->m_iTag, ECO_RESOURCE_ANY_LAND);
}

TEST_F(PeopleMaterialTest, ResourceCodesOfTheGoods)
{
    struct Row {
        PILE_TYPES good;
        int code;
    };
    // Goods made from the same resource share a code, as iron bar and sword do with 16. Fish gives
    // 0, and bread and tequila give negative codes, so a result need not be above zero.
    for (const Row& r : {Row{GOOD_BOARD, 112}, Row{GOOD_FISH, 0}, Row{GOOD_GOLDBAR, 48}, Row{GOOD_IRONBAR, 16},
                         Row{GOOD_SWORD, 16}, Row{GOOD_STONE, 96}, Row{GOOD_SULFUR, 64}, Row{GOOD_TEQUILA, -6},
                         Row{GOOD_BREAD, -4}})
        EXPECT_EQ(CMaterialManagerTask::ResourceCodeOf(r.good), r.code) << r.good;
    EXPECT_EQ(CMaterialManagerTask::IsSingleChainProduction(GOOD_WINE), 1);
    EXPECT_EQ(CMaterialManagerTask::IsSingleChainProduction(GOOD_BOARD), 0);
}

// The residence problem end to end: the search runs under the focus,
// the plan becomes a building event, and its order goes out.
TEST_F(PeopleMaterialTest, TheResidenceProblemIsAnsweredAndItsBuildOrderSent)
{
    // The fake search reports itself as running for three calls and then ends with 0, the result
    // for success.
    m_cWorld.m_iInvokeRunning = 3;
    m_cWorld.m_iInvokeEnd = 0;
    SBUILDINFODATA square;
    // Square (4, 5) covers x 64 to 79 and y 80 to 95, so the place at (72, 88) lies inside it.
    square.x = 4;
    square.y = 5;
    square.m_iBuildingType = BUILDING_RESIDENCESMALL;
    square.m_iResolution = ECO_GRID_16;
    square.m_vPlaces.push_back({72 + 88 * 65536, 1});
    m_cWorld.m_vPlaces.push_back(square);
    Start(RACE_ROMAN);
    auto& people = Task<CPeopleManagerTask>(IScheduleEntry::KIND_PEOPLE_MANAGER);
    const int key = Schedule().NewSchedEntry(
        new CMainProblemSolveEvent(people.m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_RESIDENCESMALL,
                                   72 + 88 * 65536, 0, 0));
    // The problem is added by hand here, so the link from the task to it must be set by hand as
    // well.
    people.m_iLinkKey = key;
    people.m_iProblemStatus = IScheduleEntry::PROBLEM_OPEN;
    int focusRuns = 0, run = 0;
    // The problem leaves the schedule when it is answered, which ends the loop. The limit of 500
    // makes a stuck search fail at the assertion below.
    for (; run < 500 && Schedule().GetSchedEntry(key); ++run) {
        Schedule().trigger();
        const CInvokeEvent* search = Schedule().GetInvokeEvent(BUILDING_RESIDENCESMALL);
        // The search does not exist before the problem starts it nor after it is done, so the
        // pointer is tested before its key is read.
        focusRuns += search && Schedule().FocusKey() == search->m_iKey;
    }
    ASSERT_EQ(Schedule().GetSchedEntry(key), nullptr) << "still open after " << run << " runs";
    EXPECT_GE(focusRuns, 3) << "the search kept the focus while it ran";
    EXPECT_EQ(people.m_iProblemStatus, IScheduleEntry::PROBLEM_SOLVED);
    // The lock on the reserve database and the focus must both be given back, or other entries
    // would stay shut out after the answer.
    EXPECT_EQ(Schedule().ReserveDatabase()->GetLockedSchedNr(), 0);
    EXPECT_EQ(Schedule().FocusKey(), 0);
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_BUILDING_EVENT), 1);
    // The answer only leaves a building event behind; the order itself follows in later runs, so
    // the schedule is driven on until it appears.
    for (int i = 0; i < 200 && m_cWorld.OrdersOf(static_cast<int>(EventType::kCmdBuild)).empty(); ++i)
        Schedule().trigger();
    const std::vector<SFakeOrder> built = m_cWorld.OrdersOf(static_cast<int>(EventType::kCmdBuild));
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0], (SFakeOrder{static_cast<int>(EventType::kCmdBuild), BUILDING_RESIDENCESMALL, 72 + 88 * 65536,
                                    m_cWorld.m_iPlayer}));
}

// A search that finds nothing fails the problem and is thrown away.
TEST_F(PeopleMaterialTest, AFailedSearchFailsTheProblem)
{
    // 1 is the search's result for failure.
    m_cWorld.m_iInvokeEnd = 1;
    Start(RACE_ROMAN);
    auto& people = Task<CPeopleManagerTask>(IScheduleEntry::KIND_PEOPLE_MANAGER);
    const int key = Schedule().NewSchedEntry(new CMainProblemSolveEvent(
        people.m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_RESIDENCESMALL, 72 + 88 * 65536, 0, 0));
    people.m_iLinkKey = key;
    for (int run = 0; run < 500 && Schedule().GetSchedEntry(key); ++run)
        Schedule().trigger();
    EXPECT_EQ(Schedule().GetSchedEntry(key), nullptr);
    EXPECT_EQ(people.m_iProblemStatus, IScheduleEntry::PROBLEM_NOT_SOLVED);
    // The failing way out has to release the lock just as the successful one does.
    EXPECT_EQ(Schedule().ReserveDatabase()->GetLockedSchedNr(), 0);
    EXPECT_EQ(CountOfKind(IScheduleEntry::KIND_BUILDING_EVENT), 0);
    EXPECT_TRUE(m_cWorld.OrdersOf(static_cast<int>(EventType::kCmdBuild)).empty());
}

} // namespace
