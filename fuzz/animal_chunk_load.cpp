// Chunk 165 (the animals of a saved game) on arbitrary bytes: a clean load
// or CJ6InvalidMapException, then the animal invariants, also after some
// ticks of the loaded animals.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "animal_fuzz_world.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CAnimalFuzzWorld world;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    bool loaded = true;
    try {
        g_cAnimalMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        loaded = false;
    }
    const char* broken = CheckAnimalInvariants();
    if (!broken && loaded) {
        g_cAnimalMgr.Init();
        for (int t = 0; t < 40 && !broken; ++t) {
            world.Tick();
            broken = CheckAnimalInvariants(t == 39);
        }
    }
    if (broken) {
        std::fprintf(stderr, "animal_chunk_load: %s\n", broken);
        std::abort();
    }
    return 0;
}
