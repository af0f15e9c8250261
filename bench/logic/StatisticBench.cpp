// CStatistic::Update for 8 players on a 1024 x 1024 map with the real
// tiling, against one scan of every element's tile owner (what a land count
// would cost without the tiling's counters).
#include <benchmark/benchmark.h>

#include <array>

#include "Pathing/Tiling.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 1024;
CTiling s_cTiling;

void SetUpWorld()
{
    if (g_cWorld.HasLayers())
        return;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    for (int i = 0; i < kSide * kSide; ++i)
        (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = 16;
    // Eight players own a block of 200 x 200 each.
    for (int p = 1; p <= 8; ++p) {
        const int x0 = 50 + ((p - 1) % 4) * 240;
        const int y0 = 100 + ((p - 1) / 4) * 500;
        for (int y = y0; y < y0 + 200; ++y)
            for (int x = x0; x < x0 + 200; ++x)
                g_cWorld.m_pTileIds->m_pData[x + y * kSide] = static_cast<unsigned short>(p);
    }
    g_pTiling = &s_cTiling;
    s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                   g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
    CPlayerManager::m_iNumberOfPlayer = 8;
    g_cStatistic.Init();
}

void BM_StatisticUpdate(benchmark::State& state)
{
    SetUpWorld();
    for (auto _ : state) {
        g_cStatistic.Update();
        benchmark::DoNotOptimize(g_cStatistic.m_aPlayer[8].m_aValue[StatIdx::kLandShare]);
    }
    state.counters["share8"] = g_cStatistic.GetLandSize(8);
}
BENCHMARK(BM_StatisticUpdate);

void BM_ScanTileOwners(benchmark::State& state)
{
    SetUpWorld();
    const unsigned short* ids = ITiling::m_pTileIds[0];
    for (auto _ : state) {
        std::array<int, 9> owned{};
        for (int i = 0; i < kSide * kSide; ++i)
            ++owned[static_cast<size_t>(s_cTiling.TileOwner(ids[i]) & 15) % 9];
        benchmark::DoNotOptimize(owned);
    }
}
BENCHMARK(BM_ScanTileOwners)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
