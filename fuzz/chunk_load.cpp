// Chunk-stream loads on arbitrary bytes: the only allowed failure is
// CJ6InvalidMapException; no crash, no out-of-bounds access, no leak.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "chunk_load_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    CChunkLoadSample sample;
    try {
        sample.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    // Raw words to the end, as a reader that lost its place would.
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        for (;;)
            chunk.LoadUnsigned32();
    } catch (const CJ6InvalidMapException&) {
    }
    return 0;
}
