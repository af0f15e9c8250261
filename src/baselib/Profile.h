#pragma once
// Profile of a repeated code section: the durations of its last 16 runs and
// their total. Nothing feeds it a time (Begin records nothing), so its
// average is zero and its texts are empty.
#include <cstdint>

class CProfile {
public:
    static constexpr unsigned int kRing = 16;

    CProfile();

    void Clear();
    void Begin() {}
    // Closes a section: its duration goes into ring slot (count mod 16) and
    // into the total.
    void End();
    // Average duration in milliseconds; 0 when no section has ended.
    double TimeMs() const;
    const char* InfoStr() const { return ""; }
    const char* TraceStr() const { return ""; }

    unsigned int GetCount() const { return m_iCount; }
    int64_t GetDuration(unsigned int slot) const { return slot < kRing ? m_aRing[slot] : 0; }

protected:
    int64_t m_iTotal = 0;      // ticks
    int64_t m_iBeginTick = 0;
    int64_t m_iEndTick = 0;
    int64_t m_aRing[kRing] = {};
    uint32_t m_iCount = 0;
};
