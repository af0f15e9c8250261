#pragma once
// Relative element indices of the six neighbours for a map width, written
// twice in direction order (1, W+1, W, -1, -W-1, -W, 1, ...).
#include <cstdint>

#include "world/HexPoints.h"

class CNeighborRelIndices {
public:
    void Init(int width)
    {
        for (int i = 0; i < 12; ++i)
            m_iIndices[i] = g_sNeighborPoints[i % 6].dx + g_sNeighborPoints[i % 6].dy * width;
    }
    int operator[](int i) const { return m_iIndices[i]; }
    const int32_t* Data() const { return m_iIndices; }

private:
    int32_t m_iIndices[12] = {};
};
