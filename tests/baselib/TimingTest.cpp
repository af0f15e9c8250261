/*
 * Checks how counters and profiles turn ticks into milliseconds. The real time source yields zero,
 * so two derived structs set the protected tick fields themselves. The conversion factor is a
 * shared static that the first counter or profile computes, so each test creates one before
 * reading it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "baselib/PerformanceCounter.h"
#include "baselib/Profile.h"

namespace {

// Lets a test play the time source that the system never provides.
struct TimedProfile : CProfile {
    // Stands in for Begin by setting both ticks, then lets End record the difference: 1000 to 1010
    // counts as 10 ticks.
    void Section(int64_t begin, int64_t end)
    {
        m_iBeginTick = begin;
        m_iEndTick = end;
        End();
    }
};

struct TimedCounter : CPerformanceCounter {
    TimedCounter(int64_t t0, int64_t t1, int32_t ms0, int32_t ms1)
    {
        m_iStartTick = t0;
        m_iStopTick = t1;
        m_iStartTime = ms0;
        m_iStopTime = ms1;
    }
};

TEST(Timing, FrequencyIsNeverZero)
{
    CPerformanceCounter c;
    EXPECT_TRUE(CPerformanceCounter::s_iPerformanceFrequencyInitialized);
    EXPECT_GT(CPerformanceCounter::s_iPerformanceFrequency, 0);
    EXPECT_TRUE(std::isfinite(CPerformanceCounter::s_fPerformanceFrequencyKHzRec));
    EXPECT_DOUBLE_EQ(CPerformanceCounter::s_fPerformanceFrequencyKHzRec,
                     1000.0 / static_cast<double>(CPerformanceCounter::s_iPerformanceFrequency));
}

TEST(Timing, CountersReportZeroAndEmptyTexts)
{
    CPerformanceCounter c;
    c.Start();
    c.Measure();
    EXPECT_EQ(c.TimeMs(), 0.0);
    EXPECT_STREQ(c.TimeMsStr(3, 4), "");
    CProfile p;
    EXPECT_EQ(p.TimeMs(), 0.0);
    p.Begin();
    p.End();
    EXPECT_EQ(p.GetCount(), 1u);
    EXPECT_EQ(p.TimeMs(), 0.0);
    EXPECT_STREQ(p.InfoStr(), "");
    EXPECT_STREQ(p.TraceStr(), "");
}

TEST(Timing, FineValueUnlessItDriftsFromTheCoarseOne)
{
    CPerformanceCounter first;  // the factor is computed by the first counter
    const double msPerTick = CPerformanceCounter::s_fPerformanceFrequencyKHzRec;
    const int64_t second = CPerformanceCounter::s_iPerformanceFrequency;
    // Half a second of ticks matches the coarse 500 ms, so the fine value is returned.
    EXPECT_DOUBLE_EQ(TimedCounter(0, second / 2, 0, 500).TimeMs(), (second / 2) * msPerTick);
    // The fine value runs 1000 ms ahead of the coarse one: the coarse wins.
    EXPECT_DOUBLE_EQ(TimedCounter(0, 3 * second, 100, 2100).TimeMs(), 2000.0);
}

TEST(Timing, ProfileRingKeepsTheLastSixteen)
{
    TimedProfile p;  // computes the factor if no counter did
    ASSERT_GT(CPerformanceCounter::s_fPerformanceFrequencyKHzRec, 0.0);
    // The sections last 10, 20 up to 170 ticks. The 17th overwrites slot 0, so the index is a
    // place in the ring, not an age: slot 1 still holds 20 and slot 15 holds 160.
    for (int i = 1; i <= 17; ++i)
        p.Section(1000, 1000 + i * 10);
    EXPECT_EQ(p.GetCount(), 17u);
    EXPECT_EQ(p.GetDuration(0), 170);
    EXPECT_EQ(p.GetDuration(1), 20);
    EXPECT_EQ(p.GetDuration(15), 160);
    // The average still covers all 17 sections, including the overwritten one: 1530 ticks / 17 =
    // 90.
    const double total = 10.0 * (17 * 18 / 2);
    EXPECT_DOUBLE_EQ(p.TimeMs(), total / 17 * CPerformanceCounter::s_fPerformanceFrequencyKHzRec);
    p.Clear();
    EXPECT_EQ(p.GetCount(), 0u);
    EXPECT_EQ(p.TimeMs(), 0.0);
    // An average of exactly 40 ticks shows that Clear also reset the total.
    p.Section(0, 40);
    EXPECT_DOUBLE_EQ(p.TimeMs(), 40 * CPerformanceCounter::s_fPerformanceFrequencyKHzRec);
}

} // namespace
