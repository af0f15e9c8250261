// Chunk 164 (every decoration of a saved game) on arbitrary bytes: a clean
// load or CJ6InvalidMapException (or a class-registry error), then the
// decoration invariants.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "deco_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CDecoFuzzWorld world;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cDecoObjMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    } catch (const CPersistence::Error&) {
    }
    if (const char* broken = CheckDecorationInvariants()) {
        std::fprintf(stderr, "decoration_chunk_load: %s\n", broken);
        std::abort();
    }
    return 0;
}
