#pragma once
// The first steps of a local route as directions 0 to 5, read from the
// first step onwards (backwards through a ring of 16).
#include <cstdint>

class CDirCache {
public:
    static constexpr int kSize = 16;

    void Reset()
    {
        m_uCount = 0;
        m_uReadIndex = kSize - 1;
    }
    // Writes the step before the ones already written.
    void PushFront(int direction)
    {
        if (m_uCount < kSize)
            ++m_uCount;
        m_uReadIndex = static_cast<uint8_t>((m_uReadIndex + 1) % kSize);
        m_uDirections[m_uReadIndex] = static_cast<uint8_t>(direction);
    }
    // The next step; false when none is left.
    bool Next(int& direction)
    {
        if (m_uCount == 0)
            return false;
        direction = m_uDirections[m_uReadIndex];
        --m_uCount;
        m_uReadIndex = static_cast<uint8_t>((m_uReadIndex + kSize - 1) % kSize);
        return true;
    }

    uint8_t m_uCount = 0;
    uint8_t m_uReadIndex = kSize - 1;
    uint8_t m_uDirections[kSize] = {};
};
