// The AI event queue's record on arbitrary bytes: a clean load or
// CJ6InvalidMapException with an empty queue; a drain then ends.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/AIEventQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    CAIEventQueue queue;
    try {
        queue.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (queue.Size() != 0 || queue.ReadIndex() != 0)
            __builtin_trap();
    }
    if (queue.ReadIndex() > queue.Size())
        __builtin_trap();
    size_t left = queue.Size() - queue.ReadIndex();
    while (queue.PeekAIEvent(true))
        if (left-- == 0)
            __builtin_trap();
    if (left != 0 || queue.Size() != 0)
        __builtin_trap();
    return 0;
}
