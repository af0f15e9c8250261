// Save chunk 151 on arbitrary bytes in a running game: a clean load, or
// CJ6InvalidMapException with nothing changed (the chunk saves the same
// bytes as before); the game then runs on with what was loaded.
#include <cstddef>
#include <cstdint>

#include "ai/AIContinuationChunk.h"
#include "ai_fuzz_world.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"

namespace {

// The hash of what the chunk saves: no save buffer per input.
uint64_t Saved()
{
    CStateHash hash;
    CStateHashChunk stream(hash);
    AIContinuationChunk().Save(stream);
    return hash.Value();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AIFuzzWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SAIFuzzWorld& world = AIFuzzWorld();
    if (!world.ok || size > 0xFFFFFFFFu)
        return 0;
    const uint64_t before = Saved();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        AIContinuationChunk().Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (Saved() != before)
            __builtin_trap();
    }
    // One tick an input: the game goes on over the inputs, so the agents
    // come to read what was loaded.
    world.game->Tick();
    return 0;
}
