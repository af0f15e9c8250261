// The minimap's upkeep on a 1024 x 1024 map on Mesa's llvmpipe, with the
// object colours of a callback: one layer (DrawMiniMap(false) and
// GetNextLayer, what a frame does) against the full refresh
// (DrawMiniMap(true)); the target is a layer at most 1/30 of the full
// refresh, and both against the frame's 16.7 ms.
#include <benchmark/benchmark.h>

#include "BenchWorldDriver.h"

#include <vector>

#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"
#include "gfx/MiniMap.h"
#include "main/Lib3DGL.h"
#include "world/MiniMapTables.h"
#include "platform/HeadlessGL.h"

namespace {

constexpr int kSide = 1024;
const SMiniMapColor kOwned{{200, 40, 40}};

// As the game's callback: an owner's colour on every 16th element.
const SMiniMapColor* Colour(unsigned int index)
{
    return index % 16 == 0 ? &kOwned : nullptr;
}

struct SScene {
    platform::CHeadlessGL gl;
    CLib3DGL* driver = nullptr;
    CGfxEngine* engine = nullptr;
    std::vector<T_GFX_MAP_ELEMENT> layer;

    SScene() : layer(static_cast<size_t>(kSide) * kSide)
    {
        if (!gl.IsValid())
            return;
        driver = StartBenchWorldDriver();
        engine = new CGfxEngine();
        uint32_t s = 5;
        for (T_GFX_MAP_ELEMENT& e : layer) {
            s = s * 1664525u + 1013904223u;
            static const uint8_t kGrounds[] = {16, 48, 3, 20, 28, 64, 96};
            e = T_GFX_MAP_ELEMENT{static_cast<uint8_t>(s >> 28), kGrounds[(s >> 8) % 7], static_cast<uint8_t>(4 + (s >> 16) % 9),
                                  static_cast<uint8_t>(((s >> 20) % 3) * 9)};
        }
        engine->SetTriangleSize(0x100000);
        engine->SetGfxLayerAccess(kSide, layer.data());
        engine->SetMiniMapColorCallback(&Colour);
        engine->InitEngine();
    }
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

void BM_MiniMapLayer(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    for (auto _ : state) {
        DrawMiniMap(false);
        GetNextLayer();
    }
}
BENCHMARK(BM_MiniMapLayer)->Unit(benchmark::kMillisecond);

void BM_MiniMapFull(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    for (auto _ : state)
        DrawMiniMap(true);
}
BENCHMARK(BM_MiniMapFull)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
