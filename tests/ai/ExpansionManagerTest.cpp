// The expansion manager task: the border list, one expansion at a time and
// the resource it aims at next.
#include <gtest/gtest.h>

#include "EcoTaskTestSupport.h"
#include "ai/ExpandationEvent.h"
#include "ai/ExpandationManagerTask.h"
#include "ai/Schedule.h"
#include "mapobjects/RaceTypes.h"

namespace {

class ExpansionManagerTest : public EcoTaskTest {
protected:
    CExpandationManagerTask& Expansion() { return Task<CExpandationManagerTask>(IScheduleEntry::KIND_EXPANSION_MANAGER); }
    CExpandationEvent* Event()
    {
        return static_cast<CExpandationEvent*>(Schedule().GetSpecialTask(IScheduleEntry::KIND_EXPANSION_EVENT));
    }
    void Drop(CExpandationEvent* e) { Schedule().Entries().delElement(e); }
};

TEST_F(ExpansionManagerTest, TheFirstStartsAtOnceAndTheBorderIsRefreshed)
{
    m_cWorld.m_vBorder = {3 + 4 * 65536, 5 + 4 * 65536};
    Start(RACE_ROMAN);
    CExpandationManagerTask& m = Expansion();
    EXPECT_EQ(m.IsShooting(), 0);
    EXPECT_EQ(m.m_vBorder, m_cWorld.m_vBorder);
    EXPECT_EQ(Schedule().IsBorderElement(5, 4), 1);
    CExpandationEvent* e = Event();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_iTag, 16);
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
    for (int k = 0; k < 7; ++k) {
        for (int i = 0; i < 20 && !Event(); ++i)
            m.IsShooting();
        ASSERT_NE(Event(), nullptr);
        tags.push_back(Event()->m_iTag);
        for (int i = 0; i < 10; ++i)  // down to 489 while it runs
            m.IsShooting();
        Drop(Event());
        Schedule().MarkSolvedProblem(m.m_iKey, false);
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
    m.IsShooting();
    EXPECT_EQ(Event(), nullptr);
    EXPECT_EQ(m.m_iCountdown, 489);
    m.IsShooting();
    EXPECT_NE(Event(), nullptr);
}

} // namespace
