/*
 * Puts an in-memory file behind a CJ6MemChunk, so a test gets the exact bytes a record's Store
 * writes and can patch 32-bit fields in them before a load.
 */
#pragma once
// Saves records into bytes and loads them back through the chunk stream.
#include <cstdint>
#include <vector>

#include "baselib/FileEx.h"
#include "baselib/J6MemChunk.h"

class CBytesFile : public CFileEx {
public:
    int Write(const void* buffer, int size, int count, const char*, int) override
    {
        const uint8_t* p = static_cast<const uint8_t*>(buffer);
        bytes.insert(bytes.end(), p, p + static_cast<size_t>(size) * static_cast<size_t>(count));
        return count;
    }
    std::vector<uint8_t> bytes;
};

template <class T>
std::vector<uint8_t> Stored(T& object)
{
    CBytesFile file;
    CJ6MemChunk chunk;
    chunk.InitSaveData(&file);
    object.Store(chunk);
    chunk.Done();
    return file.bytes;
}

// Overwrites four bytes in place, lowest first: 0x01020304 becomes 04 03 02 01. The vector must
// already hold at + 4 bytes.
inline void PutLE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
