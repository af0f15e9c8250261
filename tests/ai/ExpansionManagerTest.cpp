// The expansion manager task: the border list, one expansion at a time and
// the resource it aims at next.
#include <gtest/gtest.h>

#include "EcoTaskTestSupport.h"
#include "ai/BuildingEvent.h"
#include "ai/ExpandationEvent.h"
#include "ai/MainProblemSolveEvent.h"
#include "ai/QuorrelAI.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/Schedule.h"
#include "mapobjects/RaceTypes.h"

namespace {

class ExpansionManagerTest : public EcoTaskTest {
protected:
    CExpandationManagerTask& Expansion() { return Task<CExpandationManagerTask>(IScheduleEntry::KIND_EXPANSION_MANAGER); }
    // Null while no expansion event stands in the schedule, which the tests use to tell that
    // nothing has started.
    CExpandationEvent* Event()
    {
        return static_cast<CExpandationEvent*>(Schedule().GetSpecialTask(IScheduleEntry::KIND_EXPANSION_EVENT));
    }
    // Takes the event straight out of the list without reporting to the manager. The tests that
    // play the answer themselves call MarkSolvedProblem afterwards.
    void Drop(CExpandationEvent* e) { Schedule().Entries().delElement(e); }
};

TEST_F(ExpansionManagerTest, TheFirstStartsAtOnceAndTheBorderIsRefreshed)
{
    // Positions are packed as x + y * 65536, so these two are (3, 4) and (5, 4).
    m_cWorld.m_vBorder = {3 + 4 * 65536, 5 + 4 * 65536};
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    // The return value is 0 even though this call starts the event; the result shows only in the
    // schedule and the members.
    EXPECT_EQ(m.IsShooting(), 0);
    EXPECT_EQ(m.m_vBorder, m_cWorld.m_vBorder);
    EXPECT_EQ(Schedule().IsBorderElement(5, 4), 1);
    CExpandationEvent* e = Event();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_iTag, 16);
    // Manager and event hold each other's key: the event needs it to report its answer, the
    // manager to know which event it waits for.
    EXPECT_EQ(e->m_iLinkKey, m.m_iKey);
    EXPECT_EQ(m.m_iLinkKey, e->m_iKey);
    EXPECT_EQ(m.m_iCountdown, 499);
    EXPECT_EQ(m.m_iProblemStatus, IScheduleEntry::PROBLEM_OPEN);
}

TEST_F(ExpansionManagerTest, AnUnansweredExpansionFailsAtNine)
{
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    m.IsShooting();
    // The starting call left 499, and 490 more bring it to 9. The failure comes with the next
    // call, which finds 9 on entry and sets the countdown back to 499.
    for (int i = 0; i < 490; ++i)
        m.IsShooting();
    EXPECT_EQ(m.m_iCountdown, 9);
    EXPECT_EQ(m.m_iProblemStatus, IScheduleEntry::PROBLEM_OPEN);
    m.IsShooting();
    EXPECT_EQ(m.m_iProblemStatus, IScheduleEntry::PROBLEM_NOT_SOLVED);
    EXPECT_EQ(m.m_iCountdown, 499);
    EXPECT_EQ(m.m_iResourceIndex, 1);
    EXPECT_EQ(m.m_bNewLand, 1);
    // While the old event stands, no second starts; the index stays in range.
    for (int i = 0; i < 600; ++i) {
        // 600 calls are longer than one whole countdown, so a second timeout falls into the loop
        // with the first event still in the list.
        m.IsShooting();
        ASSERT_GE(m.m_iResourceIndex, 0);
        ASSERT_LT(m.m_iResourceIndex, 5);
    }
    int events = 0;
    for (CDynListEntry* e = Schedule().Entries().Head(); e; e = e->m_pNext)
        events += static_cast<IScheduleEntry*>(e)->m_iKind == IScheduleEntry::KIND_EXPANSION_EVENT;
    EXPECT_EQ(events, 1);
}

TEST_F(ExpansionManagerTest, FailuresWalkTheFiveResourcesAndWrap)
{
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    std::vector<int> tags;
    // Seven rounds for five resources, so the last two show the index going from 4 back to 0.
    for (int k = 0; k < 7; ++k) {
        // A new event may need several calls because of the countdown. The limit of 20 turns a
        // manager that never starts into a failed assertion instead of an endless loop.
        for (int i = 0; i < 20 && !Event(); ++i)
            m.IsShooting();
        ASSERT_NE(Event(), nullptr);
        tags.push_back(Event()->m_iTag);
        for (int i = 0; i < 10; ++i)  // down to 489 while it runs
            m.IsShooting();
        // The event has to go before the next round, since a standing one keeps a new one from
        // starting.
        Drop(Event());
        Schedule().MarkSolvedProblem(m.m_iKey, false);
        // Gives the manager a call in which to take up the failure and move on to the next
        // resource.
        m.IsShooting();
    }
    EXPECT_EQ(tags, (std::vector<int>{16, 96, 32, 48, 112, 16, 96}));
}

TEST_F(ExpansionManagerTest, AfterSuccessTheNextWaitsForNewLand)
{
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    m.IsShooting();
    Drop(Event());
    Schedule().MarkSolvedProblem(m.m_iKey, true);
    // Longer than a whole countdown, so it is the missing new land that holds the next expansion
    // back and not the time.
    for (int i = 0; i < 600; ++i)
        m.IsShooting();
    EXPECT_EQ(Event(), nullptr);
    m.m_bNewLand = 1;
    m.IsShooting();
    ASSERT_NE(Event(), nullptr);
    EXPECT_EQ(Event()->m_iTag, 16);  // a success keeps the resource
    // Above 489 nothing starts even with new land.
    Drop(Event());
    Schedule().MarkSolvedProblem(m.m_iKey, true);
    m.m_bNewLand = 1;
    for (int i = 0; i < 9; ++i)
        m.IsShooting();
    EXPECT_EQ(m.m_iCountdown, 490);
    EXPECT_EQ(Event(), nullptr);
    // Enters with 490 and leaves with 489. The countdown is tested before it is lowered, so the
    // start comes one call later, when 489 is found on entry.
    m.IsShooting();
    EXPECT_EQ(Event(), nullptr);
    EXPECT_EQ(m.m_iCountdown, 489);
    m.IsShooting();
    EXPECT_NE(Event(), nullptr);
}

} // namespace

namespace {

class ExpansionEventTest : public ExpansionManagerTest {
protected:
    void Outside(int code, int sx, int sy, int amount)
    {
        SRESOURCECONCENTRATIONDATA r;
        r.m_iResource = code;
        r.m_uSX = static_cast<uint16_t>(sx);
        r.m_uSY = static_cast<uint16_t>(sy);
        r.m_uAmount = static_cast<uint16_t>(amount);
        m_cWorld.m_vOutside.push_back(r);
    }
    // Link 0 means that no entry asked for the expansion, so there is nobody to report to.
    CExpandationEvent& Add(int link, int tag)
    {
        auto* e = new CExpandationEvent(link, 0, tag);
        Schedule().NewSchedEntry(e);
        return *e;
    }
};

// The radius begins at 40 and grows by 50 with each call that finds nothing. Distance 40 is met at
// once and posed on the second call, 41 and 90 need radius 90 and a third call, 91 needs 140 and a
// fourth.
TEST_F(ExpansionEventTest, NoCandidateNearWidensTheRadiusBy50)
{
    struct Row {
        int distance;
        int calls;  // until it poses the tower problem
    };
    for (const Row& r : {Row{40, 2}, Row{41, 3}, Row{90, 3}, Row{91, 4}}) {
        SCOPED_TRACE(r.distance);
        m_cWorld = CFakeEcoManager();
        // The deposit lies on the border element's own row, so the distance is the difference in x
        // alone.
        Outside(32, 10 + r.distance, 10, 30);
        Start(RACE_ROMAN);
        Expansion().m_vBorder = {10 + 10 * 65536};
        CExpandationEvent& e = Add(0, 32);
        int calls = 0;
        while (e.m_iState == IScheduleEntry::STATE_ACTIVE && calls < 10) {
            ++calls;
            Step(e);
        }
        EXPECT_EQ(calls, r.calls);
        EXPECT_EQ(e.m_iExtraRadius, (r.calls - 2) * 50);
        auto* p = dynamic_cast<CMainProblemSolveEvent*>(Schedule().GetSchedEntry(e.m_iProblemKey));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->Matches(CQuorrelAI::PROBLEM_TOWER, 32, 0, 0, 0));
        EXPECT_EQ(p->m_iLinkKey, e.m_iKey);
        // Ends this row's schedule so that the next row can call Start again. GoogleTest runs
        // TearDown once more after the last row, so it has to bear being called twice.
        TearDown();
    }
}

TEST_F(ExpansionEventTest, AnotherExpansionOrATowerSiteRefuses)
{
    // Two elements from the border, so no widening is involved and two steps would be enough if
    // nothing refused.
    Outside(32, 12, 10, 30);
    Start(RACE_ROMAN);
    Expansion().m_vBorder = {10 + 10 * 65536};
    CExpandationEvent& e = Add(0, 32);
    CExpandationEvent& other = Add(0, 96);
    Step(e);
    Step(e);
    EXPECT_EQ(e.m_iState, IScheduleEntry::STATE_ACTIVE);
    other.m_iState = IScheduleEntry::STATE_REMOVED;
    Schedule().Entries().delElement(&other);
    // The tower is planned at (100, 100), far from border and deposit: it blocks by being planned,
    // not by its place.
    auto* tower = new CBuildingEvent(BUILDING_GUARDTOWERBIG, 0, 0, 0, 100 + 100 * 65536, 0, BUILD_LEVEL_PLANNED);
    Schedule().NewSchedEntry(tower);
    Step(e);
    EXPECT_EQ(e.m_iState, IScheduleEntry::STATE_ACTIVE);
    Schedule().Entries().delElement(tower);
    Step(e);
    EXPECT_EQ(e.m_iState, IScheduleEntry::STATE_WAITING);
}

TEST_F(ExpansionEventTest, AnswersAreReportedAndEndTheEvent)
{
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    struct Row {
        int status;
        int link;
        int reported;  // the asker's status afterwards, -1 untouched
    };
    for (const Row& r : {Row{1, 1, 1}, Row{2, 1, 2}, Row{1, 0, -1}, Row{0, 1, -1}}) {
        // 7 is none of the answers in the table, so an untouched status can be told from a
        // reported one.
        m.m_iProblemStatus = 7;
        CExpandationEvent& e = Add(r.link ? m.m_iKey : 0, 32);
        e.m_iState = IScheduleEntry::STATE_WAITING;
        e.m_iProblemStatus = r.status;
        // The return value is 0 in all four rows; whether the event has ended shows in IsRemoved.
        EXPECT_EQ(e.WaitFor(), 0);
        EXPECT_EQ(e.IsRemoved(), r.status != 0) << r.status << "/" << r.link;
        EXPECT_EQ(m.m_iProblemStatus, r.reported < 0 ? 7 : r.reported);
        Schedule().Entries().delElement(&e);
    }
}

TEST_F(ExpansionEventTest, NothingOutsideRemovesTheEvent)
{
    Start(RACE_ROMAN);
    CExpandationEvent& e = Add(0, 48);
    // With no deposit at all the event gives up on its first step instead of widening the radius
    // again and again.
    Step(e);
    EXPECT_TRUE(e.IsRemoved());
}

} // namespace
