// The fog's save chunk on arbitrary bytes: it loads or raises
// CJ6InvalidMapException, and the fog runs a cycle either way.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "fog_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    FogFuzzWorld();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        s_cFogging.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    s_cFogging.Start();
    for (int i = 0; i < 58; ++i)
        s_cFogging.Update();
    return 0;
}
