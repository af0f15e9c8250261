#pragma once
// A tile route as a ring of at most 16 waypoints (packed positions),
// written from the end point backwards and read from the waypoint nearest
// the start onwards.
#include <cstdint>

class CWaypoints {
public:
    static constexpr int kSize = 16;

    void Reset()
    {
        m_iFirst = -1;
        m_iCost = 0;
        m_iTotal = 0;
        m_iCount = 0;
        m_iReadIndex = kSize - 1;
        m_bComplete = 0;
    }
    // The next waypoint towards the start.
    void Write(int32_t position)
    {
        const int before = m_iCount;
        m_iReadIndex = (m_iReadIndex + 1) % kSize;
        m_iEntries[m_iReadIndex] = position;
        ++m_iTotal;
        if (m_iCount < kSize)
            ++m_iCount;
        m_bComplete = before < kSize ? 1 : 0;
    }
    // Takes back the last write.
    void DropLast()
    {
        if (m_iCount == 0)
            return;
        m_iReadIndex = (m_iReadIndex + kSize - 1) % kSize;
        --m_iCount;
        --m_iTotal;
    }
    // The next waypoint to walk to; false when none is left.
    bool Read(int32_t& position)
    {
        if (m_iCount == 0)
            return false;
        position = m_iEntries[m_iReadIndex];
        --m_iCount;
        m_iReadIndex = (m_iReadIndex + kSize - 1) % kSize;
        return true;
    }

    int32_t m_iFirst = -1;
    int32_t m_iCost = 0;
    int32_t m_iTotal = 0;
    int32_t m_iCount = 0;
    int32_t m_iReadIndex = kSize - 1;
    int32_t m_iEntries[kSize] = {};
    uint8_t m_bComplete = 0;
};
