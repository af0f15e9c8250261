#pragma once
// Word helpers of the economy AI's saved state: signed values as their
// 32-bit pattern, read back only within the range the field allows, and
// counts no larger than the bytes left could hold.
#include <cstdint>

#include "baselib/IJ6Chunk.h"
#include "baselib/QWException.h"

namespace EcoStateIO {

inline void SaveInt(IJ6Chunk& chunk, int v)
{
    chunk.SaveUnsigned32(static_cast<uint32_t>(v));
}

inline int LoadInt(IJ6Chunk& chunk)
{
    return static_cast<int>(chunk.LoadUnsigned32());
}

// Raises unless min <= value <= max.
inline int LoadInt(IJ6Chunk& chunk, int min, int max, const char* what)
{
    const int v = static_cast<int>(chunk.LoadUnsigned32());
    if (v < min || v > max)
        throw CJ6InvalidMapException(what);
    return v;
}

inline uint8_t LoadFlag(IJ6Chunk& chunk, const char* what)
{
    return static_cast<uint8_t>(LoadInt(chunk, 0, 1, what));
}

// A count of records of at least recordBytes each, and at most max.
inline uint32_t LoadCount(IJ6Chunk& chunk, uint32_t max, uint32_t recordBytes, const char* what)
{
    const uint32_t n = chunk.LoadUnsigned32();
    if (n > max || (recordBytes && n > chunk.BytesLeft() / recordBytes))
        throw CJ6InvalidMapException(what);
    return n;
}

} // namespace EcoStateIO
