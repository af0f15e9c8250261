// Seeds for magic_cast_events: wheels holding delayed casts of every race's
// slots, by players and priests, some with damaged fields. They are written
// in the compact form, a few records instead of the full table's 393 KB
// that libFuzzer would copy, mutate and hash in every run; one wheel is
// also written in the full form, which keeps that form and inputs of its
// size within the fuzzer's reach.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "logic/FutureEvents.h"
#include "logicwriter/CompactFutureEventsWriter.h"
#include "magic_fuzz_world.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CGameData& game = MagicFuzzWorld();
    game.m_uLogicTick = 0;
    for (int p = 1; p <= 3; ++p) {
        CFutureEvents wheel;
        for (uint32_t slot = 0; slot < 8; ++slot) {
            const uint32_t x = 10 + slot * 5, y = 10 + static_cast<uint32_t>(p) * 10;
            const uint32_t priest = MagicFuzzUnits()[static_cast<size_t>((p - 1) * 6 + 4)]->m_uId;
            wheel.AddFutureEvent32(FUTURE_EVENT_CAST_SPELL, 1 + slot * 3, slot % 2 ? priest : 0,
                                   static_cast<uint32_t>(p) | slot << 8 | x << 16, y);
        }
        if (p == 1)
            w.Add("casts_player1_full", SavedBytes([&](IJ6Chunk& c) { wheel.Save(c); }));
        w.Add("casts_player" + std::to_string(p), CompactFutureEventsChunk(wheel));
    }
    CFutureEvents bad;
    const uint32_t damaged[][2] = {{2 | 9u << 8 | 20u << 16, 20}, {4 | 3u << 8 | 20u << 16, 20},
                                   {1 | 2u << 8 | 200u << 16, 20}, {7 | 1u << 8, 0}};
    for (const auto& d : damaged)
        bad.AddFutureEvent32(FUTURE_EVENT_CAST_SPELL, 2, 0, d[0], d[1]);
    w.Add("casts_damaged", CompactFutureEventsChunk(bad));
    return w.Finish();
}
