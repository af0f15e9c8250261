#pragma once
// Timing counter of the shell, logic, scripts and AI. Nothing feeds it a
// time: Start and Measure record nothing, so its times are zero and its
// text is empty.
#include <cstdint>

class CPerformanceCounter {
public:
    CPerformanceCounter();

    void Start() {}
    void Measure() {}
    // Elapsed milliseconds: the fine value from the ticks unless it exceeds
    // the coarse one (from the millisecond times) by 1000 or more.
    double TimeMs() const;
    const char* TimeMsStr(int, int) const { return ""; }

    // Computes the shared milliseconds-per-tick factor once. The frequency
    // is that of the monotonic clock (nanosecond ticks), never 0.
    static void InitFrequency();

    // Shared by all counters and profiles.
    static int64_t s_iPerformanceFrequency;          // ticks per second
    static double s_fPerformanceFrequencyKHzRec;     // milliseconds per tick
    static bool s_iPerformanceFrequencyInitialized;

protected:
    int64_t m_iStartTick = 0;
    int64_t m_iStopTick = 0;
    int32_t m_iStartTime = 0;  // milliseconds
    int32_t m_iStopTime = 0;
};
