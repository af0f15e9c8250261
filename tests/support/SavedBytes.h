#pragma once
// Records saved into bytes, and patches of stored words, for record tests.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/StateHash.h"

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

// A fingerprint of saved bytes, for tests that pin what an earlier build of
// the savers wrote.
inline uint64_t BytesHash(const std::vector<uint8_t>& b)
{
    CStateHash hash;
    hash.Add(b.data(), b.size());
    return hash.Value();
}
