// The schedule's bookkeeping over its problem-solve and invoke events, and
// the problem the sector AI's PutUpBuilding poses.
#include "EcoAITestSupport.h"

#include <memory>
#include <vector>

#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"
#include "world/Y16X16.h"

namespace {

class ProblemEventsTest : public EcoAITest {
protected:
    void SetUp() override
    {
        Start();
        m_pFrame = &Frame(Manager());
    }
    CSchedule& Sched() { return m_pFrame->Schedule(); }
    int AddMain(int link, int problem = CQuorrelAI::PROBLEM_CHAIN, int p1 = GOOD_BOARD)
    {
        return Sched().NewSchedEntry(new CMainProblemSolveEvent(link, problem, p1, 0, 0, 0));
    }
    CSubProblemSolveEvent& AddSub(int link, int problem, int p1, int p4)
    {
        auto* e = new CSubProblemSolveEvent(nullptr, link, problem, p1, 0, 0, p4, new COptimizeOptions());
        Sched().NewSchedEntry(e);
        return *e;
    }
    CEcoSectorAI* m_pFrame = nullptr;
};

TEST_F(ProblemEventsTest, TheMainProblemIsFoundAtTheRootOfItsSubProblems)
{
    const int main = AddMain(-1);
    const int a = AddSub(main, 4, 1, 7).m_iKey;
    const int b = AddSub(a, 4, 2, 8).m_iKey;
    const int orphan = AddSub(9999, 8, BUILDING_MILL, 3).m_iKey;
    struct SCase {
        int key, expected;
    };
    const SCase cases[] = {
        {b, main}, {a, main}, {main, main},
        {orphan, orphan},  // its link names no entry: the last one reached
        {4242, 0},         // no entry
        {1, 1},            // a standing task is no sub-problem
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Sched().GetMainProblemSolve(c.key), c.expected) << c.key;
}

TEST_F(ProblemEventsTest, AnExternSolutionIsTheFirstMatchAndOnlyWhenFinished)
{
    const int main = AddMain(-1);
    CSubProblemSolveEvent& first = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& second = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& other = AddSub(main, 4, 1, 8);
    second.m_iFinished = CProblemSolveEvent::FINISHED_DONE;
    EXPECT_EQ(Sched().SearchExternSolution(main, 4, 1, 0, 0, 7), 0) << "the first match is unfinished";
    first.m_iFinished = CProblemSolveEvent::FINISHED_FAILED;
    EXPECT_EQ(Sched().SearchExternSolution(main, 4, 1, 0, 0, 7), first.m_iKey) << "a failed one is finished too";
    EXPECT_EQ(Sched().SearchExternSolution(main, 4, 1, 0, 0, 8), 0);
    other.m_iFinished = CProblemSolveEvent::FINISHED_DONE;
    EXPECT_EQ(Sched().SearchExternSolution(main, 4, 1, 0, 0, 8), other.m_iKey);
    EXPECT_EQ(Sched().SearchExternSolution(other.m_iKey, 4, 1, 0, 0, 8), 0) << "another poser";
    EXPECT_EQ(Sched().SearchExternSolution(main, 8, 1, 0, 0, 8), 0) << "another problem";
}

TEST_F(ProblemEventsTest, SolutionsSubProblemsAndSearchesAreAnsweredPerKey)
{
    const int main = AddMain(-1);
    CSubProblemSolveEvent& a = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& b = AddSub(main, 8, BUILDING_MILL, 3);
    CSubProblemSolveEvent& deeper = AddSub(a.m_iKey, 4, 2, 9);
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 0);
    a.m_pSolution = std::make_unique<CSolutionTree>(5, CParam(1, 2, 0, 7));
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 0) << "b still open";
    b.m_iFinished = CProblemSolveEvent::FINISHED_FAILED;
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 1);
    EXPECT_EQ(Sched().AllSubProblemsSolved(a.m_iKey), 0) << "its own sub-problem is open";
    EXPECT_EQ(Sched().AllSubProblemsSolved(4242), 1) << "none at all";

    EXPECT_EQ(Sched().GetSolution(a.m_iKey), a.m_pSolution.get());
    EXPECT_EQ(a.m_iState, IScheduleEntry::STATE_WAITING) << "handing out the plan sets it waiting";
    EXPECT_EQ(Sched().GetSolution(main), nullptr);
    EXPECT_EQ(Sched().GetSolution(1), nullptr) << "not a problem event";

    EXPECT_EQ(Sched().TerminateSubProblems(main), 1);
    EXPECT_TRUE(a.IsRemoved());
    EXPECT_TRUE(b.IsRemoved());
    EXPECT_FALSE(deeper.IsRemoved()) << "only the key's own";

    // Searches: needed while a problem event lists the type, any state.
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 0);
    b.m_aInvokeTypes = {BUILDING_MILL, BUILDING_SAWMILL};
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 1) << "a removed event still lists it";
    b.m_aInvokeTypes = {BUILDING_NO_BUILDING, BUILDING_SAWMILL};
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 0) << "the list ends at the first 0";
    auto* search = new CInvokeEvent(BUILDING_SAWMILL);
    Sched().NewSchedEntry(search);
    search->m_iState = IScheduleEntry::STATE_REMOVED;
    EXPECT_EQ(Sched().GetInvokeEvent(BUILDING_SAWMILL), search) << "any state";
    EXPECT_EQ(Sched().GetInvokeEvent(BUILDING_MILL), nullptr);
}

TEST_F(ProblemEventsTest, ATowerPositionGoesOnlyToTheExpansionBehindAMainProblem)
{
    auto* expansion = new CExpandationEvent(0, 0, 16);
    const int expansionKey = Sched().NewSchedEntry(expansion);
    const int towerProblem = AddMain(expansionKey, CQuorrelAI::PROBLEM_TOWER, 16);
    const int otherProblem = AddMain(2, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_MILL);
    const int sub = AddSub(expansionKey, 4, 1, 1).m_iKey;
    struct SCase {
        int key, expected;
    };
    for (const SCase& c : {SCase{otherProblem, 0}, SCase{sub, 0}, SCase{expansionKey, 0}, SCase{4242, 0}}) {
        EXPECT_EQ(Sched().SetPositionOfTower(c.key, BUILDING_GUARDTOWERSMALL, 11, 12), c.expected) << c.key;
        EXPECT_EQ(expansion->m_iTargetX, 0);
    }
    EXPECT_EQ(Sched().SetPositionOfTower(towerProblem, BUILDING_GUARDTOWERBIG, 11, 12), 1);
    EXPECT_EQ(expansion->m_iTargetX, 11);
    EXPECT_EQ(expansion->m_iTargetY, 12);
}

TEST_F(ProblemEventsTest, PutUpBuildingPosesABuildingNearThePosition)
{
    const int next = Sched().NextKey();
    EXPECT_EQ(m_pFrame->PutUpBuilding(BUILDING_MILL, 40, 50, 7), 1);
    auto* e = static_cast<CMainProblemSolveEvent*>(Sched().GetSchedEntry(next));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->m_iKind, IScheduleEntry::KIND_MAIN_PROBLEM);
    EXPECT_EQ(e->m_iLinkKey, -1);
    EXPECT_EQ(e->m_iProblem, CQuorrelAI::PROBLEM_NEAR_POSITION);
    EXPECT_EQ(e->m_aParam, (std::array<int, 4>{BUILDING_MILL, 40 + 50 * 65536, 0, 0}));
    EXPECT_EQ(e->m_iInvokeReference, 0) << "a copy of the third parameter";
    EXPECT_EQ(e->m_iState, IScheduleEntry::STATE_ACTIVE);
    EXPECT_EQ(e->m_iFinished, CProblemSolveEvent::FINISHED_OPEN);
    EXPECT_EQ(e->m_pSolution, nullptr);
    EXPECT_EQ(e->m_pPlanner, nullptr);
}

TEST_F(ProblemEventsTest, AnInvokeEventThrowsItsSearchAwayWithItself)
{
    IAIEcoManager& m = *m_pFrame->EcoManager();
    int status = 2;
    for (int i = 0; i < 200000 && status == 2; ++i)
        status = m.Invoke(BUILDING_SAWMILL);
    ASSERT_EQ(status, 0);
    std::vector<SBUILDINFODATA> places;
    ASSERT_GT(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, places), 0);
    auto* e = new CInvokeEvent(BUILDING_SAWMILL);
    EXPECT_EQ(e->m_iStatus, CInvokeEvent::SEARCH_RUNNING);
    EXPECT_EQ(e->m_bPositionsEmpty, 1);
    EXPECT_EQ(e->m_bPositionsRequested, 0);
    const int key = Sched().NewSchedEntry(e);
    Sched().Entries().delElement(Sched().GetSchedEntry(key));
    places.clear();
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, places), 0);
}

TEST_F(ProblemEventsTest, AnExpansionTowardsAnyLandStartsWithOneWeightedCandidatePerResourceTask)
{
    auto* border = static_cast<CExpandationManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    border->m_vBorder = {Y16X16::Pack(4, 4), Y16X16::Pack(2, 6)};
    const auto candidates = [this](int code, std::vector<std::array<int, 3>> entries) {
        CResourceManagerTask* task = Sched().GetResourceManager(code);
        task->m_pFilter = std::make_unique<CFilter>(CResourceManagerTask::kFilterSize);
        for (const auto& e : entries)
            task->m_pFilter->AddFilterEntry(new CResourceFilter(e[0], e[1], e[2]));
    };
    candidates(ECO_RESOURCE_TREES, {{7, 4, 10}, {1, 6, 3}});  // trees first in the schedule
    candidates(ECO_RESOURCE_FISH, {{150, 4, 50}, {3, 9, 20}}); // the first one 100 or more away
    candidates(ECO_RESOURCE_COAL, {{6, 1, 5}});
    candidates(ECO_RESOURCE_SULFUR, {{140, 140, 9}});          // none near the border
    CExpandationEvent any(ECO_RESOURCE_ANY_LAND, &Sched());
    EXPECT_EQ(any.m_iTag, ECO_RESOURCE_ANY_LAND);
    EXPECT_EQ(any.m_iLinkKey, 0);
    ASSERT_NE(any.m_pFilter, nullptr);
    struct SExpected {
        int sx, sy, amount, inside, distance;
    };
    // Values: amount - 3 x distance + 1000, best first.
    const SExpected expected[] = {
        {7, 4, 20, Y16X16::Pack(4, 4), 3},  // trees x 2
        {3, 9, 20, Y16X16::Pack(2, 6), 3},  // fish x 1: equal value, later
        {6, 1, 20, Y16X16::Pack(4, 4), 5},  // coal x 4
    };
    ASSERT_EQ(any.m_pFilter->Kept(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto* e = static_cast<const CFilterResourceLandscape*>(any.m_pFilter->GetFilterEntry(i));
        const SExpected& x = expected[i];
        EXPECT_EQ(e->m_iSX, x.sx) << i;
        EXPECT_EQ(e->m_iSY, x.sy) << i;
        EXPECT_EQ(e->m_iAmount, x.amount) << i;
        EXPECT_EQ(e->m_iInsideSquare, x.inside) << i;
        EXPECT_EQ(e->m_iDistance, x.distance) << i;
    }
    CExpandationEvent coal(ECO_RESOURCE_COAL, &Sched());
    EXPECT_EQ(coal.m_pFilter, nullptr) << "only the expansion towards any land starts with candidates";
}

} // namespace
