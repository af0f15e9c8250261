// The world frame on Mesa's llvmpipe, 480 x 320 at 16-pixel triangles, a
// full screen of mixed, rugged landscape redrawn in full as the shell asks
// each frame, to glFinish; the target is 16.7 ms (60 frames a second). The
// counters give the triangles, vertices and draw calls of the pass, and a
// one-pixel scroll (reuse) and a dirty row (delta) frame beside it.
#include <benchmark/benchmark.h>

#include "BenchWorldDriver.h"

#include <vector>

#include "gfx/GfxCell.h"
#include "gfx/GfxEngine.h"
#include "gfx/LandscapePass.h"
#include "main/Lib3DGL.h"
#include "platform/GLCalls.h"
#include "platform/HeadlessGL.h"

namespace {

constexpr int kSide = 128;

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
        driver->SetScreenOrientation(1);
        engine = new CGfxEngine();
        uint32_t s = 9;
        for (T_GFX_MAP_ELEMENT& e : layer) {
            s = s * 1664525u + 1013904223u;
            static const uint8_t kGrounds[] = {16, 16, 16, 48, 3, 20, 28, 64, 96};
            e = T_GFX_MAP_ELEMENT{static_cast<uint8_t>(s >> 29), kGrounds[(s >> 8) % 9], static_cast<uint8_t>(4 + (s >> 16) % 9), 0};
        }
        engine->SetTriangleSize(0x100000);
        engine->SetGfxLayerAccess(kSide, layer.data());
        engine->SetScrollOffsets(400, 400);
        engine->InitEngine();
    }
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

void Report(benchmark::State& state)
{
    state.counters["triangles"] = g_sLandscapeStats.triangles;
    state.counters["vertices"] = g_sLandscapeStats.vertices;
    state.counters["draws"] = g_sLandscapeStats.draws;
}

void Frame(SScene& s, bool full)
{
    s.driver->BeginRendering(false);
    s.engine->RenderFrame(full, full);
    s.driver->EndRendering();
    g_GL.Finish();
}

void BM_WorldFrameFull(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    for (auto _ : state)
        Frame(s, true);
    Report(state);
}
BENCHMARK(BM_WorldFrameFull)->Unit(benchmark::kMillisecond);

void BM_WorldFrameScrollReuse(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    Frame(s, true);
    int x = 400;
    for (auto _ : state) {
        x = x == 400 ? 401 : 400;
        s.engine->SetScrollOffsets(x, 400);
        Frame(s, false);
    }
    Report(state);
}
BENCHMARK(BM_WorldFrameScrollReuse)->Unit(benchmark::kMillisecond);

void BM_WorldFrameDelta(benchmark::State& state)
{
    SScene& s = Scene();
    if (!s.engine) {
        state.SkipWithError("no off-screen GL");
        return;
    }
    s.engine->SetScrollOffsets(400, 400);
    Frame(s, true);
    for (auto _ : state) {
        const int row = GfxEngineSetup.m_iScrollRow + 10;
        GfxCell::MarkRedraw(s.layer[static_cast<size_t>(row * kSide + 60)]);
        GfxEngineSetup.m_iFirstDirtyRow = GfxEngineSetup.m_iLastDirtyRow = row;
        GfxEngineSetup.m_bDeltaRedraw = 1;
        Frame(s, false);
    }
    Report(state);
}
BENCHMARK(BM_WorldFrameDelta)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
