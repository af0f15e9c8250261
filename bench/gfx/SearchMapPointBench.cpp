// The cell under a screen pixel on a rugged 256 x 256 map at 16-pixel
// triangles: SearchMapPoint (first guess, bounded refinement, the nearest
// of seven) against the brute-force nearest of the ~4,400 cells the view
// shows (their screen points, by the same conversion). 10^5 seeded pixels,
// one per iteration; the counter reports the most refinement steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfx/GfxEngine.h"
#include "world/GfxMapElement.h"

namespace {

constexpr int kSide = 256;
constexpr int kPixels = 100000;
constexpr int kRefinementLimit = 32;

struct SScene {
    std::vector<T_GFX_MAP_ELEMENT> layer;
    CGfxEngine engine;
    std::vector<std::pair<int, int>> pixels;

    SScene() : layer(static_cast<size_t>(kSide) * kSide, T_GFX_MAP_ELEMENT{0, 16, 8, 0})
    {
        // Rolling land with steep steps: up to 40 height units between rows.
        uint32_t s = 4242;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                s = s * 1664525u + 1013904223u;
                const int base = 80 + ((x * 7 + y * 3) % 60) - ((x * y) % 50);
                layer[static_cast<size_t>(x + y * kSide)].m_uGfx0 = static_cast<uint8_t>(std::clamp(base + static_cast<int>((s >> 24) % 40), 0, 255));
            }
        engine.SetTriangleSize(0x100000);
        engine.SetScrollOffsets(1200, 700);
        engine.SetGfxLayerAccess(kSide, layer.data());
        for (int i = 0; i < kPixels; ++i) {
            s = s * 1103515245u + 12345u;
            pixels.push_back({static_cast<int>((s >> 8) % 480), static_cast<int>((s >> 19) % 320)});
        }
    }
};

SScene& Scene()
{
    static SScene s_scene;
    return s_scene;
}

// The cells whose flat lattice point lies in the view widened by a row
// above and the height reach below: 61 rows of 72 columns.
int BruteNearest(int sx, int sy)
{
    const SGfxEngineSetup& g = GfxEngineSetup;
    int best = -1;
    int64_t bestDistance = INT64_MAX;
    for (int y = g.m_iScrollRow - 1; y < g.m_iScrollRow + 60; ++y)
        for (int x = g.m_iScrollColumn + y / 2 - 6; x < g.m_iScrollColumn + y / 2 + 66; ++x) {
            if (x < 0 || y < 0 || x >= kSide || y >= kSide)
                continue;
            int px, py;
            ConvertMapIndexToScreenPosition(x, y, px, py);
            const int64_t dx = sx - px, dy = sy - py, d = dx * dx + dy * dy;
            if (d < bestDistance) {
                bestDistance = d;
                best = x + y * kSide;
            }
        }
    return best;
}

void BM_SearchMapPoint(benchmark::State& state)
{
    SScene& s = Scene();
    size_t i = 0;
    int most = 0;
    int64_t steps = 0, capped = 0;
    for (auto _ : state) {
        int x, y;
        benchmark::DoNotOptimize(SearchMapPoint(s.pixels[i].first, s.pixels[i].second, x, y));
        most = std::max(most, LastSearchSteps());
        steps += LastSearchSteps();
        capped += LastSearchSteps() >= kRefinementLimit;
        i = (i + 1) % kPixels;
    }
    state.counters["most_refinement_steps"] = most;
    state.counters["mean_refinement_steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["searches_at_the_limit"] = static_cast<double>(capped);
}
BENCHMARK(BM_SearchMapPoint)->Iterations(kPixels);

void BM_BruteForceNearestVisibleCell(benchmark::State& state)
{
    SScene& s = Scene();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BruteNearest(s.pixels[i].first, s.pixels[i].second));
        i = (i + 1) % kPixels;
    }
}
BENCHMARK(BM_BruteForceNearestVisibleCell)->Iterations(kPixels);

} // namespace

