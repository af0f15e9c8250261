#pragma once
// The two owner masks of a square computed fresh: from its tiles (byte 0)
// and from byte 0 of it and its eight neighbours (byte 1), the left column
// only past square column 0 and the right one only before column 63.
#include <cstdint>

class COwnerMapExEx {
public:
    static uint8_t CalculateOwnerBits1(int sx, int sy);
    static uint8_t CalculateOwnerBits9(int sx, int sy);
};
