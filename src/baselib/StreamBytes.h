/*
 * Converts between 32-bit values and n bytes in either order, on any host; n may be at most 4.
 */
#pragma once
// Byte-order helpers shared by the byte streams.
#include <cstdint>

namespace StreamBytes {

inline uint32_t GetLE(const uint8_t* p, int n)
{
    uint32_t v = 0;
    // Starts at the last byte, the most significant one: 34 12 gives 0x1234.
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

inline uint32_t GetBE(const uint8_t* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

inline void PutLE(uint8_t* p, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void PutBE(uint8_t* p, uint32_t v, int n)
{
    // The highest of the n bytes goes first: 0x1234 with n = 2 shifts by 8, then 0, giving 12 34.
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
}

} // namespace StreamBytes
