#include "baselib/PerformanceCounter.h"

// Constant-initialised, so counters built during static initialisation in
// any order find them ready.
int64_t CPerformanceCounter::s_iPerformanceFrequency = 0;
double CPerformanceCounter::s_fPerformanceFrequencyKHzRec = 0.0;
bool CPerformanceCounter::s_iPerformanceFrequencyInitialized = false;

void CPerformanceCounter::InitFrequency()
{
    if (s_iPerformanceFrequencyInitialized)
        return;
    // The ticks are those of the monotonic clock (clock_gettime), whose
    // unit is the nanosecond whatever its resolution.
    s_iPerformanceFrequency = 1000000000;
    // Never divide by a zero frequency: without one the factor stays 0.
    s_fPerformanceFrequencyKHzRec =
        s_iPerformanceFrequency > 0 ? 1000.0 / static_cast<double>(s_iPerformanceFrequency) : 0.0;
    s_iPerformanceFrequencyInitialized = true;
}

CPerformanceCounter::CPerformanceCounter()
{
    InitFrequency();
}

double CPerformanceCounter::TimeMs() const
{
    double fine = static_cast<double>(m_iStopTick - m_iStartTick) * s_fPerformanceFrequencyKHzRec;
    double coarse = static_cast<double>(m_iStopTime) - static_cast<double>(m_iStartTime);
    return fine - coarse < 1000.0 ? fine : coarse;
}
