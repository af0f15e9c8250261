#include "baselib/Profile.h"

#include "baselib/PerformanceCounter.h"

CProfile::CProfile()
{
    CPerformanceCounter::InitFrequency();
}

void CProfile::Clear()
{
    // The total goes with the count, so that a later average is not skewed.
    m_iCount = 0;
    m_iTotal = 0;
}

void CProfile::End()
{
    int64_t duration = m_iEndTick - m_iBeginTick;
    m_aRing[m_iCount % kRing] = duration;
    m_iTotal += duration;
    ++m_iCount;
}

double CProfile::TimeMs() const
{
    if (m_iCount == 0)
        return 0.0;
    return static_cast<double>(m_iTotal) / m_iCount * CPerformanceCounter::s_fPerformanceFrequencyKHzRec;
}
