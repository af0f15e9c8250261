#pragma once
// Steering the game's generator in tests: the state whose next draw has a
// given upper half, and the number of draws between two states.
#include <cstdint>

inline uint32_t LcgInverse()
{
    uint32_t inverse = 1812433253u;  // odd: Newton's iteration converges mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 1812433253u * inverse;
    return inverse;
}

inline uint32_t StateBefore(uint32_t upper, uint32_t lower = 0)
{
    return ((upper << 16 | lower) - 1u) * LcgInverse();
}

// Draws from one state to the other, or -1 beyond the limit.
inline int DrawsBetween(uint32_t from, uint32_t to, int limit = 100000)
{
    for (int n = 0; n <= limit; ++n, from = from * 1812433253u + 1u)
        if (from == to)
            return n;
    return -1;
}
