#pragma once
// Records saved into bytes, and patches of stored words, for record tests.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"

// What a persistent record's Store writes.
template <class T>
std::vector<uint8_t> Stored(T& object)
{
    return SavedBytes([&](IJ6Chunk& c) { object.Store(c); });
}

inline void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
