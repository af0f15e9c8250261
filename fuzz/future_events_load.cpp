// Chunk 142 in either form on arbitrary bytes: it loads or raises
// CJ6InvalidMapException, and the wheel then keeps every record in one
// well-formed list while it runs and takes new events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/FutureEvents.h"
#include "logic_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CGameData& game = LogicFuzzWorld();
    static CFutureEvents* s_pWheel = new CFutureEvents();
    CFutureEvents& wheel = *s_pWheel;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        wheel.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    // Events of any kind and tick run through the executors without
    // entities or managers.
    for (uint32_t t = 0; t < 40; ++t) {
        game.m_uLogicTick = t * 3;
        wheel.Execute();
        wheel.AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, t, t * 1000, 5, 0);
    }
    try {
        wheel.Validate(CFutureEvents::kRecords, true);
    } catch (const CJ6InvalidMapException&) {
        std::abort();
    }
    return 0;
}
