#pragma once
// The owner bits of every 16 by 16 square: byte 0 the players (bit p - 1)
// owning at least one tile there, byte 1 the OR of byte 0 over the square
// and its eight neighbours. 66 rows of 64 squares; square row sy is row
// sy + 1, so that the rows above and below the map exist and stay zero. The
// tiling keeps it tile by tile; route search and scanners read it.
#include <cstdint>

class COwnerMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;

    static uint8_t m_sOwnerBits[kRows][kColumns][2];

    // The two bytes of square (sx, sy), sy from -1 to 64.
    static uint8_t* Square(int sx, int sy) { return m_sOwnerBits[sy + 1][sx]; }
};
