// Chunk 142 on arbitrary bytes, then its delayed casts run through the
// magic: players of the three casting races and the Zovi Vurud, units of
// every selection kind around the map; any slot, race, player and target a
// damaged wheel names is refused before the spell table or the map is read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/FutureEvents.h"
#include "logic/Logic.h"
#include "logic/Magic.h"
#include "magic_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CGameData& game = MagicFuzzWorld();
    auto* wheel = static_cast<CFutureEvents*>(g_pLogic->FutureEvents());
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        wheel->Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    for (uint32_t t = 0; t < 40; ++t) {
        game.m_uLogicTick = t * 3;
        wheel->Execute();
    }
    try {
        wheel->Validate(CFutureEvents::kRecords, true);
    } catch (const CJ6InvalidMapException&) {
        std::abort();
    }
    MagicFuzzReset();
    return 0;
}
