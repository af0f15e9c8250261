// Seeds for future_events_load: a saved wheel in the full form, its compact
// form, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "logic/FutureEvents.h"
#include "logic_fuzz_world.h"
#include "logicwriter/CompactFutureEventsWriter.h"
#include "support/SeedWriter.h"

// Fills a wheel over ticks 0 to 19, running it now and then so that the saved state is one in use,
// and writes that same wheel in both forms. Damaged seeds are fresh copies with one bit flipped,
// or a prefix.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CGameData& game = LogicFuzzWorld();
    CFutureEvents wheel;
    for (uint32_t i = 0; i < 200; ++i) {
        game.m_uLogicTick = i / 10;
        // Kinds cycle through 1 to 9 and the next argument through 1 to 50.
        wheel.AddFutureEvent32(static_cast<T_FUTURE_EVENT>(1 + i % 9), 1 + i % 50, 0, i, i * 3);
        if (i % 20 == 0)
            wheel.Execute();
    }
    const std::vector<uint8_t> full = SavedBytes([&](IJ6Chunk& c) { wheel.Save(c); });
    w.Add("full", full);
    std::vector<uint8_t> bad = full;
    // Flipping a bit, unlike storing a constant, is sure to change the byte, here at offset 994.
    bad[12 + 40 * 24 + 22] ^= 0x40;
    w.Add("full_bad_link", bad);
    w.Add("full_short", std::vector<uint8_t>(full.begin(), full.begin() + 5000));
    const std::vector<uint8_t> compact = CompactFutureEventsChunk(wheel);
    w.Add("compact", compact);
    bad = compact;
    bad[8 + 33 * 24 + 8] ^= 1;
    w.Add("compact_wrong_bucket", bad);
    CFutureEvents empty;
    w.Add("compact_empty", CompactFutureEventsChunk(empty));
    return w.Finish();
}
