#pragma once
// Relative element indices dx + dy * W of the 721 ring records of
// g_sSurroundingHexPoints8 for a map width; entries 1 to 6 are the six
// neighbours in direction order.
#include <cstdint>

#include "world/HexPoints.h"

class CSurroundingHexPointsIndices {
public:
    void Init(int width)
    {
        for (int i = 0; i < kHexPoints8Count; ++i)
            m_iIndices[i] = g_sSurroundingHexPoints8[i].dx + g_sSurroundingHexPoints8[i].dy * width;
    }
    int operator[](int i) const { return m_iIndices[i]; }
    const int32_t* Data() const { return m_iIndices; }

private:
    int32_t m_iIndices[kHexPoints8Count] = {};
};
