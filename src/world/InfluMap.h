#pragma once
// The military influence on every 16 by 16 square: value 0 the total,
// value t the share of team t (1 to 8). 66 rows of 64 squares, square row sy
// at row sy + 1. The war map feeds it; route search and the AI read it.
#include <cstdint>

class CInfluMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kValues = 9;

    static int32_t m_iInitialized;
    static uint16_t m_uValues[kRows][kColumns][kValues];

    static const uint16_t* Square(int sx, int sy) { return m_uValues[sy + 1][sx]; }
};
