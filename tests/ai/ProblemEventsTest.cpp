// The schedule's bookkeeping over its problem-solve and invoke events, and
// the problem the sector AI's PutUpBuilding poses.
#include "EcoAITestSupport.h"

#include <memory>
#include <string>
#include <vector>

#include "ai/BuildingEvent.h"
#include "ai/BuildingManagerTask.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/FilterEntries.h"
#include "ai/InvokeEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/ProductionDataTab.h"
#include "ai/QuorrelAI.h"
#include "ai/ReserveDatabase.h"
#include "ai/ResourceManagerTask.h"
#include "ai/Schedule.h"
#include "ai/SubProblemSolveEvent.h"
#include "baselib/EventTypes.h"
#include "world/Y16X16.h"

namespace {

// Fixture for driving schedule entries by hand. SetUp starts the support world and keeps the
// sector AI's frame, whose schedule each test fills with main problems, sub-problems, searches or
// expansions. Entries are tied together by key: an entry's link key names the one that posed it.
// Most checks call a single step directly and read the fields it changed; the last test lets
// trigger() run the whole path from posed problem to build order.
class ProblemEventsTest : public EcoAITest {
protected:
    void SetUp() override
    {
        Start();
        m_pFrame = &Frame(Manager());
    }
    CSchedule& Sched() { return m_pFrame->Schedule(); }
    // Answers the key, not the event, because links and lookups go by key. The event is handed
    // over as a raw pointer and no test deletes it; tests that need it gone take it out through
    // Entries().delElement.
    int AddMain(int link, int problem = CQuorrelAI::PROBLEM_CHAIN, int p1 = GOOD_BOARD)
    {
        return Sched().NewSchedEntry(new CMainProblemSolveEvent(link, problem, p1, 0, 0, 0));
    }
    // Answers the event itself so that a test can set its finished mark, plan or search types
    // directly; the key is still at hand as m_iKey. p2 and p3 are fixed at 0, which is why the
    // SearchExternSolution calls pass 0, 0 between p1 and p4.
    CSubProblemSolveEvent& AddSub(int link, int problem, int p1, int p4)
    {
        auto* e = new CSubProblemSolveEvent(nullptr, link, problem, p1, 0, 0, p4, new COptimizeOptions());
        Sched().NewSchedEntry(e);
        return *e;
    }
    CEcoSectorAI* m_pFrame = nullptr;
};

// The lookup climbs the link keys until no further sub-problem is reached: b leads to a, a to
// main, and main answers itself. A caller must therefore tell 0, for a key that names no entry,
// from a nonzero key that need not belong to a main problem, as the orphan and the standing task
// show.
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

// A match needs the poser's key, the problem and all four parameters to agree. The first entry
// that matches decides alone: if it is unfinished the answer is 0, even when a later twin is
// finished.
TEST_F(ProblemEventsTest, AnExternSolutionIsTheFirstMatchAndOnlyWhenFinished)
{
    const int main = AddMain(-1);
    CSubProblemSolveEvent& first = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& second = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& other = AddSub(main, 4, 1, 8);
    // Only the later twin is finished here. A search that skipped unfinished matches would answer
    // second's key; the expected 0 pins down that it stops at first.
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

// Each of these questions looks only at sub-problems linked directly to the given key. The deeper
// one hangs under a, so it keeps a's own answer at 0 while main's answer can already be 1.
TEST_F(ProblemEventsTest, SolutionsSubProblemsAndSearchesAreAnsweredPerKey)
{
    const int main = AddMain(-1);
    CSubProblemSolveEvent& a = AddSub(main, 4, 1, 7);
    CSubProblemSolveEvent& b = AddSub(main, 8, BUILDING_MILL, 3);
    CSubProblemSolveEvent& deeper = AddSub(a.m_iKey, 4, 2, 9);
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 0);
    // a gets a plan but no finished mark, and b below gets a failed mark but no plan. Either one
    // is enough to count as solved, so "solved" here means no longer open, not successful.
    a.m_pSolution = std::make_unique<CSolutionTree>(5, CParam(1, 2, 0, 7));
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 0) << "b still open";
    b.m_iFinished = CProblemSolveEvent::FINISHED_FAILED;
    EXPECT_EQ(Sched().AllSubProblemsSolved(main), 1);
    EXPECT_EQ(Sched().AllSubProblemsSolved(a.m_iKey), 0) << "its own sub-problem is open";
    EXPECT_EQ(Sched().AllSubProblemsSolved(4242), 1) << "none at all";

    // Asking for the plan is not a pure read: the same call moves the event to the waiting state.
    // The schedule hands out the address of the plan the event still owns, so it must not be
    // deleted by the caller.
    EXPECT_EQ(Sched().GetSolution(a.m_iKey), a.m_pSolution.get());
    EXPECT_EQ(a.m_iState, IScheduleEntry::STATE_WAITING) << "handing out the plan sets it waiting";
    EXPECT_EQ(Sched().GetSolution(main), nullptr);
    EXPECT_EQ(Sched().GetSolution(1), nullptr) << "not a problem event";

    // The answer 1 is no count, as two entries are ended here. They are only marked removed and
    // stay in the list, so the references a and b remain valid for the checks below.
    EXPECT_EQ(Sched().TerminateSubProblems(main), 1);
    EXPECT_TRUE(a.IsRemoved());
    EXPECT_TRUE(b.IsRemoved());
    EXPECT_FALSE(deeper.IsRemoved()) << "only the key's own";

    // Searches: needed while a problem event lists the type, any state.
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 0);
    // The sawmill stands in the second slot, so the scan has to get past the mill to find it. The
    // next case puts the 0 entry in front of the same slot and hides it.
    b.m_aInvokeTypes = {BUILDING_MILL, BUILDING_SAWMILL};
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 1) << "a removed event still lists it";
    b.m_aInvokeTypes = {BUILDING_NO_BUILDING, BUILDING_SAWMILL};
    EXPECT_EQ(Sched().InvokeNeeded(BUILDING_SAWMILL), 0) << "the list ends at the first 0";
    auto* search = new CInvokeEvent(BUILDING_SAWMILL);
    Sched().NewSchedEntry(search);
    search->m_iState = IScheduleEntry::STATE_REMOVED;
    // Since a removed search is still handed out, a caller that needs a live one has to check its
    // state as well as the pointer.
    EXPECT_EQ(Sched().GetInvokeEvent(BUILDING_SAWMILL), search) << "any state";
    EXPECT_EQ(Sched().GetInvokeEvent(BUILDING_MILL), nullptr);
}

// The position travels from the given key to a main problem and through its link key to the
// expansion, where it is stored as target. Each refused case breaks that path at one point: a main
// problem linked elsewhere, a sub-problem linked to the expansion, the expansion's own key, and a
// key without an entry.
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
        // A refusal must leave the target untouched. This check only means something because the
        // accepted call comes after the loop.
        EXPECT_EQ(expansion->m_iTargetX, 0);
    }
    EXPECT_EQ(Sched().SetPositionOfTower(towerProblem, BUILDING_GUARDTOWERBIG, 11, 12), 1);
    EXPECT_EQ(expansion->m_iTargetX, 11);
    EXPECT_EQ(expansion->m_iTargetY, 12);
}

TEST_F(ProblemEventsTest, PutUpBuildingPosesABuildingNearThePosition)
{
    // PutUpBuilding answers 1 rather than a key, so the key the new event will get has to be read
    // beforehand.
    const int next = Sched().NextKey();
    EXPECT_EQ(m_pFrame->PutUpBuilding(BUILDING_MILL, 40, 50, 7), 1);
    auto* e = static_cast<CMainProblemSolveEvent*>(Sched().GetSchedEntry(next));
    ASSERT_NE(e, nullptr);
    // The cast above is unchecked. This assertion has to pass before the fields of a main problem
    // may be read.
    ASSERT_EQ(e->m_iKind, IScheduleEntry::KIND_MAIN_PROBLEM);
    EXPECT_EQ(e->m_iLinkKey, -1);
    EXPECT_EQ(e->m_iProblem, CQuorrelAI::PROBLEM_NEAR_POSITION);
    // A position is packed into one int as x + y * 65536, so 40, 50 becomes 3276840. The last
    // argument of the call, 7, shows up in none of the parameters.
    EXPECT_EQ(e->m_aParam, (std::array<int, 4>{BUILDING_MILL, 40 + 50 * 65536, 0, 0}));
    EXPECT_EQ(e->m_iInvokeReference, 0) << "a copy of the third parameter";
    EXPECT_EQ(e->m_iState, IScheduleEntry::STATE_ACTIVE);
    EXPECT_EQ(e->m_iFinished, CProblemSolveEvent::FINISHED_OPEN);
    EXPECT_EQ(e->m_pSolution, nullptr);
    EXPECT_EQ(e->m_pPlanner, nullptr);
}

// A finished search leaves its places with the economy manager, not in the event. Deleting the
// invoke event has to clear them too, or the next search for the same type would find old places.
TEST_F(ProblemEventsTest, AnInvokeEventThrowsItsSearchAwayWithItself)
{
    IAIEcoManager& m = *m_pFrame->EcoManager();
    int status = 2;
    // Invoke works in slices and answers 2 while there is more to do. The cap keeps a search that
    // never ends from hanging the test; the assertion below then fails on the leftover 2.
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
    // Taking the entry out of the list is what drops the search. Marking it removed is a different
    // step and is not tested here.
    Sched().Entries().delElement(Sched().GetSchedEntry(key));
    places.clear();
    EXPECT_EQ(m.GetBuildPlace(ECO_GRID_16, BUILDING_SAWMILL, places), 0);
}

// Each resource task offers its best candidate near the border, with the amount weighted by
// resource. Trees at 7, 4 give 10 x 2 - 3 x 3 + 1000 = 1011 and beat the trees at 1, 6 with 3 x 2
// - 3 x 1 + 1000 = 1003. Coal gives 5 x 4 - 3 x 5 + 1000 = 1005. Sulfur lies at least 100 from
// both border squares and offers nothing, so three entries remain.
TEST_F(ProblemEventsTest, AnExpansionTowardsAnyLandStartsWithOneWeightedCandidatePerResourceTask)
{
    auto* border = static_cast<CExpandationManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_EXPANSION_MANAGER));
    border->m_vBorder = {Y16X16::Pack(4, 4), Y16X16::Pack(2, 6)};
    // Replaces the task's filter with a fresh one, so that only the candidates listed in the test
    // compete.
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
    // The order matters as well as the content: trees and fish both reach 1011, and the tie keeps
    // the one whose task comes earlier in the schedule.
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

// IsShooting and IsAlive are steps, not plain queries: they take the lock, set the pass flag,
// change the state and report to the poser. The order of calls in this test is therefore part of
// the setup, and the lock taken by the first main event is held until the explicit unlock near the
// end.
TEST_F(ProblemEventsTest, EachStepOfTheEventsAnswersByItsState)
{
    CReserveDatabase& db = *Sched().ReserveDatabase();
    // Invoke events: (requested, status) -> IsShooting, the state after it.
    struct SInvokeCase {
        uint8_t requested;
        int status;
        int shoots, state;
    };
    const SInvokeCase invokeCases[] = {
        {0, CInvokeEvent::SEARCH_RUNNING, 0, IScheduleEntry::STATE_ACTIVE},  // never searches unasked
        {1, CInvokeEvent::SEARCH_RUNNING, 1, IScheduleEntry::STATE_ACTIVE},
        {1, CInvokeEvent::SEARCH_DONE, 0, IScheduleEntry::STATE_WAITING},
        {1, CInvokeEvent::SEARCH_FAILED, 0, IScheduleEntry::STATE_REMOVED},
    };
    for (const SInvokeCase& c : invokeCases) {
        auto* e = new CInvokeEvent(BUILDING_MILL);
        Sched().NewSchedEntry(e);
        e->m_bPositionsRequested = c.requested;
        e->m_iStatus = c.status;
        // This call moves the event to its new state, so the state and IsAlive are checked after
        // it.
        EXPECT_EQ(e->IsShooting(), c.shoots) << c.requested << " " << c.status;
        EXPECT_EQ(e->m_iState, c.state) << c.requested << " " << c.status;
        EXPECT_EQ(e->IsAlive(), c.status == CInvokeEvent::SEARCH_FAILED ? 0 : 1);
        Sched().Entries().delElement(e);
    }

    // Main events: the lock, an earlier plan and open sub-problems.
    const int first = AddMain(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_MILL);
    const int second = AddMain(-1, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_MILL);
    auto& a = *static_cast<CMainProblemSolveEvent*>(Sched().GetSchedEntry(first));
    auto& b = *static_cast<CMainProblemSolveEvent*>(Sched().GetSchedEntry(second));
    ASSERT_EQ(db.GetLockedSchedNr(), 0);
    EXPECT_EQ(a.IsShooting(), 1) << "takes the free lock";
    EXPECT_EQ(db.GetLockedSchedNr(), first);
    // Cleared first so that the 1 read afterwards is known to come from this refused call. The
    // same is done for a below.
    b.m_iPassFlag = 0;
    EXPECT_EQ(b.IsShooting(), 0) << "another holds the lock";
    EXPECT_EQ(b.m_iPassFlag, 1);
    CSubProblemSolveEvent& sub = AddSub(first, 4, 1, 7);
    a.m_iPassFlag = 0;
    EXPECT_EQ(a.IsShooting(), 0) << "a sub-problem is open";
    EXPECT_EQ(a.m_iPassFlag, 1);
    EXPECT_EQ(a.WaitFor(), 0);
    // A failed sub-problem releases its poser just as a solved one does; the main event may then
    // plan again, still under its own lock.
    sub.m_iFinished = CProblemSolveEvent::FINISHED_FAILED;
    EXPECT_EQ(a.WaitFor(), 1);
    EXPECT_EQ(a.IsShooting(), 1);
    a.m_pSolution = std::make_unique<CSolutionTree>(9, CParam(0, 0, 0, 0));
    EXPECT_EQ(a.IsShooting(), 0) << "it has its plan";

    // Sub-problem events plan only under the lock of their main problem.
    EXPECT_EQ(sub.IsShooting(), 0) << "no planner";
    EXPECT_EQ(sub.IsAlive(), 1);

    // Finished marks end the main event and report through its link.
    struct SMainCase {
        int finished, alive, state;
    };
    for (const SMainCase& c : {SMainCase{CProblemSolveEvent::FINISHED_OPEN, 1, IScheduleEntry::STATE_ACTIVE},
                               SMainCase{CProblemSolveEvent::FINISHED_FAILED, 0, IScheduleEntry::STATE_REMOVED},
                               SMainCase{CProblemSolveEvent::FINISHED_DONE, 0, IScheduleEntry::STATE_REMOVED}}) {
        auto* manager = static_cast<CBuildingManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER));
        // The manager is shared by all three cases and keeps the last report, so it is reset to
        // open before each one. Otherwise the "solved" or "not solved" of an earlier round could
        // pass for a new answer.
        manager->m_iProblemStatus = IScheduleEntry::PROBLEM_OPEN;
        auto* e = new CMainProblemSolveEvent(manager->m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_MILL, 0, 0, 0);
        const int key = Sched().NewSchedEntry(e);
        // The first main event still holds the lock at this point, so this normally does nothing.
        // The finished events of this loop must not release a lock that belongs to another key,
        // which the unlock after the loop confirms.
        if (db.GetLockedSchedNr() == 0)
            db.LockReserveDatabase(key);
        e->m_iFinished = c.finished;
        // IsAlive turns the finished mark into the removed state and passes the result on to the
        // manager named by the link key. The two checks after it rely on this call.
        EXPECT_EQ(e->IsAlive(), c.alive) << c.finished;
        EXPECT_EQ(e->m_iState, c.state) << c.finished;
        const int told = c.finished == CProblemSolveEvent::FINISHED_FAILED ? IScheduleEntry::PROBLEM_NOT_SOLVED
                         : c.finished == CProblemSolveEvent::FINISHED_DONE ? IScheduleEntry::PROBLEM_SOLVED
                                                                           : IScheduleEntry::PROBLEM_OPEN;
        EXPECT_EQ(manager->m_iProblemStatus, told) << c.finished;
        Sched().Entries().delElement(e);
    }
    EXPECT_EQ(db.UnLockReserveDatabase(first), 1) << "only the holder's own key unlocks";

    // A sub-problem whose chain is gone removes itself, waiting or not.
    Sched().Entries().delElement(&a);
    EXPECT_EQ(sub.IsAlive(), 0);
    EXPECT_TRUE(sub.IsRemoved());
    CSubProblemSolveEvent& active = AddSub(first, 4, 2, 7);
    EXPECT_EQ(active.IsShooting(), 0);
    EXPECT_TRUE(active.IsRemoved()) << "an active one too";
}

// Three runs of action() are played through: the first creates the search, the second gives it its
// positions, and the third finds it gone. The missing search means "create one" in the first run
// but "failed" in the third, because positions were already added.
TEST_F(ProblemEventsTest, AMainEventWhoseSearchFailedGivesUpAndFreesTheLock)
{
    // The search the event asked for finds nothing and is thrown away
    // before the event runs again: the event must fail, not start a search
    // that nobody asks for seeds (which would never run and would keep the
    // lock, and with it every other plan of the sector, for good).
    CReserveDatabase& db = *Sched().ReserveDatabase();
    auto* manager = static_cast<CBuildingManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER));
    manager->m_iProblemStatus = IScheduleEntry::PROBLEM_OPEN;
    const int position = ecoaitest::kCentreX + ecoaitest::kCentreY * 65536;
    auto* e = new CMainProblemSolveEvent(manager->m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_MILL, position, 0, 0);
    const int key = Sched().NewSchedEntry(e);
    // Marks the type as being planned, so that the check at the end can show the failure took it
    // off again.
    manager->SetBuildingAtPlanning(BUILDING_MILL);
    // Besides answering, this takes the database lock. Without it the later check that the lock is
    // free would prove nothing.
    ASSERT_EQ(e->IsShooting(), 1);
    e->action();
    CInvokeEvent* search = Sched().GetInvokeEvent(BUILDING_MILL);
    ASSERT_NE(search, nullptr) << "the first run asks for the search";
    // Forces a running search, so the second run takes the path that adds positions, whatever
    // state the first run left behind.
    search->m_iStatus = CInvokeEvent::SEARCH_RUNNING;
    e->action();
    ASSERT_EQ(e->m_bPositionsAdded, 1);
    EXPECT_EQ(search->m_bPositionsRequested, 1);
    Sched().Entries().delElement(search);  // it failed and went

    e->action();
    EXPECT_EQ(Sched().GetInvokeEvent(BUILDING_MILL), nullptr) << "no second search";
    EXPECT_EQ(e->m_iState, IScheduleEntry::STATE_REMOVED);
    EXPECT_EQ(e->m_iFinished, CProblemSolveEvent::FINISHED_FAILED);
    EXPECT_EQ(db.GetLockedSchedNr(), 0) << "the lock is free for the next plan";
    EXPECT_EQ(manager->m_iProblemStatus, IScheduleEntry::PROBLEM_NOT_SOLVED);
    EXPECT_EQ(manager->IsBuildingAtPlanning(BUILDING_MILL), 0) << "the type is dropped from planning";
    // Giving up only marks the event removed. It is still in the schedule after action() returns,
    // so its fields could be read above.
    EXPECT_EQ(Sched().GetSchedEntry(key), e);
}

// The answer counts the places seeded around: 0 for none, 1 for the reference or one resource
// square, 2 for two. The request flag is set even when nothing was seeded, and m_bPositionsEmpty
// tells the two apart.
TEST_F(ProblemEventsTest, AnInvokeEventSeedsAroundTheReferenceOrNotAtAll)
{
    struct SCase {
        BUILDING_TYPES type;
        int reference;
        int answer;
        size_t seeds;
    };
    const SCase cases[] = {
        {BUILDING_SAWMILL, 0, 0, 0},
        {BUILDING_SAWMILL, 40 + 100 * 65536, 1, 144},  // squares 2, 6: from -4 and 0
        {BUILDING_IRONMINE, 40 + 100 * 65536, 0, 0},
        {BUILDING_BIGTEMPLE, 40 + 100 * 65536, 0, 0},
    };
    for (const SCase& c : cases) {
        CInvokeEvent e(c.type);
        e.m_pSchedule = &Sched();
        EXPECT_EQ(e.AddInvokePositionAroundResource(c.type, c.reference), c.answer) << c.type;
        EXPECT_EQ(e.m_bPositionsRequested, 1);
        EXPECT_EQ(e.m_vSeeds.size(), c.seeds) << c.type;
        EXPECT_EQ(e.m_bPositionsEmpty, c.seeds ? 0 : 1);
        if (c.seeds) {
            EXPECT_EQ(e.m_vSeeds.front(), Y16X16::Pack(-4, 0))
                << "x outer, y inner, no bounds check";
            EXPECT_EQ(e.m_vSeeds.back(), Y16X16::Pack(7, 11));
        }
        // The event lives on the stack and only borrowed the schedule without being one of its
        // entries, so the pointer is taken back before the destructor runs.
        e.m_pSchedule = nullptr;
    }
    // A resource building: around the tree task's kept squares within 80.
    CResourceManagerTask* trees = Sched().GetResourceManager(ECO_RESOURCE_TREES);
    ASSERT_NE(trees, nullptr);
    trees->m_pFilter = std::make_unique<CFilter>(CResourceManagerTask::kFilterSize);
    trees->m_pFilter->AddFilterEntry(new CResourceFilter(2, 3, 50));   // centre 40, 56
    trees->m_pFilter->AddFilterEntry(new CResourceFilter(20, 3, 40));  // centre 328, 56: too far
    CInvokeEvent wood(BUILDING_WOODCUTTERHUT);
    wood.m_pSchedule = &Sched();
    // The reference is 40, 130. The first centre is 74 away in y and counts; the second is 288
    // away in x and does not, so one entry is seeded.
    EXPECT_EQ(wood.AddInvokePositionAroundResource(BUILDING_WOODCUTTERHUT, 40 + 130 * 65536), 1);
    // Squares 0..7 by 0..8: negative coordinates left out.
    EXPECT_EQ(wood.m_vSeeds.size(), 8u * 9u);
    EXPECT_EQ(wood.m_vSeeds.front(), Y16X16::Pack(0, 0));
    EXPECT_EQ(wood.m_vSeeds.back(), Y16X16::Pack(7, 8));
    wood.m_vSeeds.clear();
    EXPECT_EQ(wood.AddInvokePositionAroundResource(BUILDING_WOODCUTTERHUT, 0), 2) << "no reference: every entry";
    wood.m_pSchedule = nullptr;
}

// Runs the real schedule instead of single steps: the problem takes the lock, a search runs with
// the focus, the plan turns into a building event, and that event sends the build command.
TEST_F(ProblemEventsTest, ATasksProblemIsAnsweredInTheRunningScheduleAndItsBuildOrderSent)
{
    auto* manager = static_cast<CBuildingManagerTask*>(Sched().GetSpecialTask(IScheduleEntry::KIND_BUILDING_MANAGER));
    const int position = ecoaitest::kCentreX + ecoaitest::kCentreY * 65536;
    auto* problem =
        new CMainProblemSolveEvent(manager->m_iKey, CQuorrelAI::PROBLEM_NEAR_POSITION, BUILDING_WOODCUTTERHUT, position, 0, 0);
    const int key = Sched().NewSchedEntry(problem);
    manager->m_iProblemStatus = IScheduleEntry::PROBLEM_OPEN;
    bool locked = false, focused = false, searching = false;
    int runs = 0;
    // Ends when the problem's entry has left the list, not just when it is marked. Lock, focus and
    // search are passing conditions, so they are sampled after every trigger and collected in
    // flags.
    for (; runs < 200000 && Sched().GetSchedEntry(key); ++runs) {
        Sched().trigger();
        locked |= Sched().ReserveDatabase()->GetLockedSchedNr() == key;
        if (const CInvokeEvent* search = Sched().GetInvokeEvent(BUILDING_WOODCUTTERHUT)) {
            searching |= search->m_iAttempts > 0;
            focused |= Sched().FocusKey() == search->m_iKey;
        }
    }
    ASSERT_EQ(Sched().GetSchedEntry(key), nullptr) << "the problem ended in " << runs << " runs";
    EXPECT_TRUE(locked);
    EXPECT_TRUE(searching);
    EXPECT_TRUE(focused) << "the search held the focus";
    EXPECT_EQ(manager->m_iProblemStatus, IScheduleEntry::PROBLEM_SOLVED);
    // Compared with this key rather than with 0, since another problem may have taken the lock in
    // the meantime.
    EXPECT_NE(Sched().ReserveDatabase()->GetLockedSchedNr(), key);
    const CInvokeEvent* search = Sched().GetInvokeEvent(BUILDING_WOODCUTTERHUT);
    EXPECT_TRUE(!search || search->IsRemoved());
    CBuildingEvent* site = nullptr;
    for (CDynListEntry* e = Sched().Entries().Head(); e; e = e->m_pNext) {
        auto* s = static_cast<IScheduleEntry*>(e);
        // The kind has to be checked before the cast, as the list mixes all sorts of entries.
        if (s->m_iKind == IScheduleEntry::KIND_BUILDING_EVENT &&
            static_cast<CBuildingEvent*>(s)->m_eBuildingType == BUILDING_WOODCUTTERHUT)
            site = static_cast<CBuildingEvent*>(s);
    }
    ASSERT_NE(site, nullptr) << "the plan became a building event";
    // Position and key are copied now because the schedule may delete the building event while it
    // runs on; afterwards it is looked up again by key and may be null.
    const int place = site->m_iPosition;
    const int siteKey = site->m_iKey;
    EXPECT_NE(place, 0);

    // The building event sends the order through the lockstep queue.
    bool sent = false;
    for (int i = 0; i < 2000 && !sent; ++i) {
        Sched().trigger();
        // The delivered commands are looked at after every 50th trigger, at most 40 times. A
        // command counts only if type, building, player and packed position all agree, so orders
        // for other buildings or places do not end the wait.
        if (i % 50 == 49)
            for (const SDelivered& d : Delivered())
                sent |= d.type == static_cast<uint32_t>(EventType::kCmdBuild) && d.wparam == BUILDING_WOODCUTTERHUT &&
                        d.player == static_cast<uint32_t>(ecoaitest::kComputer) &&
                        d.lparam == static_cast<uint32_t>(place);
    }
    std::string seen;
    for (const SDelivered& d : Delivered())
        seen += " " + std::to_string(d.type) + ":" + std::to_string(d.wparam) + ":" + std::to_string(d.lparam);
    const auto* still = static_cast<CBuildingEvent*>(Sched().GetSchedEntry(siteKey));
    EXPECT_TRUE(sent) << "5025 for the woodcutter's hut at its planned place " << place << " phase "
                      << (still ? still->m_iPhase : -1) << seen;
}

} // namespace
