// Chunk 143 on arbitrary bytes: it loads or raises CJ6InvalidMapException,
// and the pool then keeps every record in one well-formed list, each
// effect in its square, while it is drawn, swept, moved and saved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "logic/Effects.h"
#include "logic_fuzz_world.h"
#include "support/SilenceStdout.h"
#include "world/WorldManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The save buffer's allocation prints a line per input.
    static const bool s_quiet = [] {
        SilenceStdout();
        return true;
    }();
    (void)s_quiet;
    if (size > 0xFFFFFFFFu)
        return 0;
    CGameData& game = LogicFuzzWorld();
    static CEffects* s_pPool = new CEffects();
    CEffects& pool = *s_pPool;
    game.m_uLogicTick = 0;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        pool.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    // Nothing moves into a square row that held nothing after the load but
    // into the map's own: the other rows draw nothing and are left out.
    // They are listed once: the draw of every tick walks only the list.
    const int mapRows = static_cast<int>((g_cWorld.Height() + 15) >> 4);
    int drawn[CEffects::kSquareRows];
    int drawnRows = 0;
    for (int r = 0; r < CEffects::kSquareRows; ++r)
        if (r < mapRows || pool.OccupiedColumns(r) != 0)
            drawn[drawnRows++] = r;
    for (uint32_t t = 1; t < 40; ++t) {
        game.m_uLogicTick = t * 50;
        const bool deleting = t % 7 == 0;
        const int flags = static_cast<int>(t & 1);
        for (unsigned i = t * 100; i < t * 100 + 100; ++i) {
            EFFECT_TYPES type;
            int x, y, d;
            pool.GetMovingEffectInfo(i, type, x, y, d);
            pool.SetMovingEffectDestination(i, x + 3, y - 2, flags);
            if (deleting)
                pool.DeleteMovingEffect(i);
        }
        pool.AddEffect(EFFECT_SMOKE01, 3, static_cast<int>(t), static_cast<int>(t), 0, 0, false);
        pool.Execute();
        pool.SetEffectsViewport(0, 0, 0, 0, 1023);
        for (int n = 0; n < drawnRows; ++n) {
            const int squareRow = drawn[n];
            for (int row = squareRow * 16; row < squareRow * 16 + 16; ++row)
                for (SGfxObjectInfo* e = pool.FirstEffect(row); e; e = pool.NextEffect()) {
                }
        }
    }
    // The saved bytes go to one buffer that keeps its room between inputs.
    static std::vector<uint8_t> s_saved;
    s_saved.clear();
    AppendSavedBytes(s_saved, [&](IJ6Chunk& c) { pool.Save(c); });
    try {
        pool.Validate();
    } catch (const CJ6InvalidMapException&) {
        std::abort();
    }
    return 0;
}
