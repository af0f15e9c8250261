// Save chunk 150 on arbitrary bytes in a running game: a clean load, or
// CJ6InvalidMapException with the AI reset (initialised, no player AI, the
// pool whole); the game then runs on.
#include <cstddef>
#include <cstdint>

#include "ai/AIMain.h"
#include "ai/AIPlayerAI.h"
#include "ai_fuzz_world.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"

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
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_pAI->Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        if (!g_pAI->IsInitialised() || g_pAI->ActiveMask() != 0 ||
            CAIPlayerAI::FreePoolSlots() != CAIPlayerAI::kPoolSlots)
            __builtin_trap();
    }
    for (int t = 0; t < 10; ++t)
        world.game->Tick();
    // The loaded AIs end with their input, as the next load would end them:
    // each input's load starts from the same empty AI, and no input leaves
    // blocks behind that the fuzzer would take for a leak to search for.
    g_pAI->Done();
    return 0;
}
