// The fog of war on a 1024 x 1024 map with 20,000 entities, 5,000 of them
// allied units that see (radius 15 to 25, positions moving each cycle): the
// worst single Update of a 58-tick cycle, against recomputing the whole fog
// in one tick (static layer, every entity's sight, every row to the
// renderer), which is what each tick would cost without the cycle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "Pathing/Fogging.h"
#include "Pathing/PathingServices.h"
#include "Pathing/Tiling.h"
#include "main/PlayerManager.h"
#include "world/Alliances.h"
#include "world/WorldManager.h"

namespace {

// Times the fog code on one shared world in two ways. Both benchmarks call SetUpWorld, shift the
// units with MoveUnits and then drive s_cFogging, either through Update calls timed one by one or
// through the separate layer steps in one go. The units live in s_vUnits, which the EntitySight
// callback reads, so changing a position there is enough for the fog to find it. SetUpWorld has to
// come first, since it creates the layers and installs the callbacks.
constexpr int kSide = 1024;
constexpr int kEntities = 20000;
constexpr int kSighted = 5000;

struct SUnit {
    int x, y, radius;
};
std::vector<SUnit> s_vUnits;

void SetUpWorld()
{
    // Existing layers mean the setup has run, so a second benchmark goes on with the units where
    // the first left them.
    if (g_cWorld.HasLayers())
        return;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    for (int i = 0; i < kSide * kSide; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    // Player 1 owns a block of land, player 2 another.
    for (int y = 100; y < 400; ++y)
        for (int x = 100; x < 400; ++x)
            g_cWorld.m_pTileIds->m_pData[x + y * kSide] = 1;
    for (int y = 600; y < 900; ++y)
        for (int x = 600; x < 900; ++x)
            g_cWorld.m_pTileIds->m_pData[x + y * kSide] = 2;
    CAlliances::Init();
    CAlliances::AddPlayer(1, 1);
    CAlliances::AddPlayer(2, 2);
    CAlliances::Lock();
    CPlayerManager::m_iLocalPlayer = 1;
    g_pFogging = &s_cFogging;
    g_pTiling = &s_cTiling;
    s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                   g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
    std::mt19937 rng(17);
    s_vUnits.resize(kEntities);
    // The seed is fixed and braces evaluate left to right, so each run places the units alike.
    // Each fourth entity gets a radius of 15 + 0..10; the others get 0 and see nothing.
    for (int i = 0; i < kEntities; ++i)
        s_vUnits[static_cast<size_t>(i)] = {static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide),
                                            i % 4 == 0 ? 15 + static_cast<int>(rng() % 11) : 0};
    PathingServices().LastUsedEntityId = [] { return kEntities; };
    PathingServices().EntitySight = [](int id, unsigned, int& x, int& y) {
        // Ids start at 1: id 1 reads s_vUnits[0] and id 20000 reads s_vUnits[19999]. For other ids
        // the radius is 0 and x and y stay untouched.
        if (id < 1 || id > kEntities)
            return 0;
        const SUnit& u = s_vUnits[static_cast<size_t>(id - 1)];
        x = u.x;
        y = u.y;
        return u.radius;
    };
    static_assert(kEntities / 4 == kSighted);
    s_cFogging.Start();
}

void MoveUnits()
{
    for (SUnit& u : s_vUnits)
        if (u.radius) {
            // Positions wrap at the map's edge, so x = 1023 moves on to 0 and stays a valid index.
            u.x = (u.x + 1) % kSide;
            u.y = (u.y + 2) % kSide;
        }
}

void BM_FogWorstUpdateOfACycle(benchmark::State& state)
{
    SetUpWorld();
    double worstMs = 0;
    for (auto _ : state) {
        MoveUnits();
        double worst = 0, total = 0;
        for (int t = 0; t < 58; ++t) {
            const auto a = std::chrono::steady_clock::now();
            s_cFogging.Update();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
            worst = std::max(worst, s);
            total += s;
        }
        // The iteration's time is its slowest tick, not the sum of 58, so the reported time
        // averages the worst ticks while worst_ms keeps the largest of them.
        state.SetIterationTime(worst);
        worstMs = std::max(worstMs, worst * 1e3);
        benchmark::DoNotOptimize(total);
    }
    state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_FogWorstUpdateOfACycle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FogFullRecomputePerTick(benchmark::State& state)
{
    SetUpWorld();
    for (auto _ : state) {
        MoveUnits();
        s_cFogging.ClearDynamicFoggingAndCalcStatic();
        s_cFogging.InitializeDynamicLayer(0, kSide);
        // One call handles one band, so the loop runs through kSightBands before the rows go to
        // the renderer.
        for (int band = 0; band < CFogging::kSightBands; ++band)
            s_cFogging.CalculateDynamicLayer(band);
        s_cFogging.UpdateGfxLayerAndInitializeDynamicLayer(0, kSide);
    }
}
BENCHMARK(BM_FogFullRecomputePerTick)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
