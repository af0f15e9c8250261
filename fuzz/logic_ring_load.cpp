// Chunk 132 on arbitrary bodies: the logic ring buffer either raises
// CJ6InvalidMapException or holds at most its capacity less one commands;
// whatever it could not take and whatever it holds at the end is freed (the
// leak checker sees the rest).
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "main/LogicRingBuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (int capacity : {4, CLogicRingBuffer::kCapacity}) {
        CLogicRingBuffer ring(capacity);
        CJ6MemChunk chunk;
        chunk.InitLoadData(data, static_cast<unsigned int>(size));
        try {
            ring.Load(chunk);
        } catch (const CJ6InvalidMapException&) {
        }
        if (ring.Count() > capacity - 1)
            __builtin_trap();
        while (ring.Check())
            ring.Read().ReleasePayload();
    }
    return 0;
}
