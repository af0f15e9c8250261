// The schedule's bookkeeping over its problem-solve and invoke events, and
// the problem the sector AI's PutUpBuilding poses.
#include "EcoAITestSupport.h"

#include <memory>
#include <vector>

#include "ai/ExpandationEvent.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"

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

} // namespace
