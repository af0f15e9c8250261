// Seeds for effects_load: a saved pool with every kind of effect, and
// damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "logic/Effects.h"
#include "logic_fuzz_world.h"
#include "support/SeedWriter.h"

// Fills one pool through its own add calls, saves it once, and derives the variants from those
// bytes. Each damaged seed starts from a new copy of the good one, so a single change sets it
// apart.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CGameData& game = LogicFuzzWorld();
    game.m_uLogicTick = 5;
    CEffects pool;
    for (int i = 0; i < 30; ++i) {
        pool.AddEffect(static_cast<EFFECT_TYPES>(2 + i), 0, i * 2, i, static_cast<unsigned>(i % 4), 40, i & 1);
        // The shift binds tighter than the or, so these arguments pack two 16-bit halves: i = 3
        // gives 0x00030003 and 0x0005003C.
        pool.AddMissile(static_cast<T_EFFECT_MISSILE>(i % 8), i | i << 16, (63 - i) | 5 << 16, 0, 0, 0);
    }
    pool.AddSporeCloud(10 | 10 << 16, 30 | 12 << 16, 1);
    pool.AddStagnantAnimal(4, 0, 20, 20, 3, 0);
    pool.SetMovingEffectDestination(pool.CreateMovingEffect(EFFECT_BIRD, 40, 40), 10, 50, 0);
    const std::vector<uint8_t> good = SavedBytes([&](IJ6Chunk& c) { pool.Save(c); });
    w.Add("good", good);
    std::vector<uint8_t> bad = good;
    // Offset 8658: byte 62 in the step of index 2, at 64 bytes a step.
    bad[20 + 8448 + 2 * 64 + 62] = 0xFF;
    w.Add("bad_link", bad);
    bad = good;
    bad[4] = 2;
    w.Add("version_2", bad);
    bad = good;
    bad[20 + 8448 + 2 * 64] = 200;
    w.Add("visualiser_200", bad);
    w.Add("short", std::vector<uint8_t>(good.begin(), good.begin() + 300));
    return w.Finish();
}
