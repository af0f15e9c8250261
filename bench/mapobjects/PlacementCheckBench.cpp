// The placement check over a band of 700 positions, as the placement
// display runs it on one tick for the 3 x 3-screen rectangle, on a 512 x 512
// rolling height field. "mixed" has trees, rocks and a lake, so many checks
// end at a failing footprint element; "full" is the same height field with
// every ground test passing, so every check sets up the 31 x 31 window and
// runs the slope pass: the check without its early exits. The budget of a
// band is 5 % of the 50 ms tick, 2.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "main/PlayerManager.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/building/BuildingMgr.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 512;
constexpr int kPlayer = 1;
constexpr int kType = 3;
constexpr int kBandRows = 7;
constexpr int kBandColumns = 100;
constexpr int kBand = kBandRows * kBandColumns;

class CBenchTable : public IBuildingInfoTable {
public:
    CBenchTable()
    {
        // A 3 x 3 house levelled over 5 x 5 elements, as the larger houses are.
        SBuildingInfos& r = m_aInfos[kType];
        r.m_iAnchorX = 2;
        r.m_iAnchorY = 2;
        r.m_uRoleKind = 1;
        r.m_vBuildingRows = {0, 0x70000000u, 0x70000000u, 0x70000000u, 0};
        r.m_vLevelRows = {0xF8000000u, 0xF8000000u, 0xF8000000u, 0xF8000000u, 0xF8000000u};
    }
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        return race == 0 && type >= 0 && type < kBuildingTypes ? &m_aInfos[type] : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }
    SBuildingInfos m_aInfos[kBuildingTypes];
};

uint32_t Hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// Owned grass over rolling hills whose slope lies near the slope window;
// mixed adds trees on one element in eight, rock patches and a lake.
void Field(bool mixed)
{
    static CBenchTable s_cTable;
    g_pBuildingInfoTable = &s_cTable;
    CPlayerManager::m_cPlayerInfos[kPlayer].m_iRace = 0;
    CPlayerManager::m_iNumberOfPlayer = 1;
    if (g_cWorld.Width() != kSide) {
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
    }
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int i = x + y * kSide;
            const uint32_t h = Hash(static_cast<uint32_t>(i));
            T_GFX_MAP_ELEMENT& e = g_cWorld.m_pLandscape->m_pData[i];
            e.m_uGfx0 = static_cast<uint8_t>(110 + 45 * std::sin(x / 9.0) + 35 * std::cos(y / 7.0) + (h & 3));
            e.m_uLandscapeType = 16;
            g_cWorld.m_pFlags->m_pData[i] = 0;
            g_cWorld.m_pTileIds->m_pData[i] = kPlayer;
            if (!mixed)
                continue;
            const int lake = (x - 150) * (x - 150) + (y - 230) * (y - 230);
            if (lake < 30 * 30)
                e.m_uLandscapeType = 3;
            else if ((h >> 8) % 8 == 0)
                g_cWorld.m_pFlags->m_pData[i] = 0x02;
            else if ((x / 16 + y / 16) % 5 == 0)
                e.m_uLandscapeType = 48;
        }
}

void Band(benchmark::State& state, bool mixed)
{
    Field(mixed);
    int band = 0;
    int64_t possible = 0;
    for (auto _ : state) {
        const int top = 200 + (band++ % 8) * kBandRows;
        for (int r = 0; r < kBandRows; ++r)
            for (int c = 0; c < kBandColumns; ++c) {
                const int grade = g_cBuildingMgr.CheckForBuild(100 + c, top + r, kPlayer, kType, 0);
                possible += grade > 0;
                benchmark::DoNotOptimize(grade);
            }
    }
    state.SetItemsProcessed(state.iterations() * kBand);
    state.counters["possible_share"] =
        static_cast<double>(possible) / static_cast<double>(state.iterations() * kBand);
    state.counters["tick_share_pct"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 0.050 / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlacementBandMixed(benchmark::State& state) { Band(state, true); }
void BM_PlacementBandFull(benchmark::State& state) { Band(state, false); }

BENCHMARK(BM_PlacementBandMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementBandFull)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
