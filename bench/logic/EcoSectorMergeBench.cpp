// Two eco-sectors of 10,000 elements each that one owned element joins:
// the tiling reports every element of the smaller one moving and the
// manager merges the economies; beside it, a loop that adds up the same
// cell and unit counts. Target: the merge within 10 times the loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchWorld.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiles.h"
#include "Pathing/Tiling.h"
#include "baselib/ClassRegistry.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "main/PlayerManager.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

constexpr int kSide = 256;
constexpr int kWidth = 100;   // each area 100 x 100
constexpr int kGapX = 120;    // the column between them
constexpr int kY0 = 20;

struct SMergeWorld {
    SMergeWorld() : game(BenchWorld(kSide))
    {
        RegisterClasses();
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        CPlayerManager::m_cPlayerInfos[1].m_iRace = 0;
        CPlayerManager::m_iNumberOfPlayer = 1;
        objects = std::make_unique<CMapObjectMgr>();
        SetEcoSectorNotices(&g_cESMgr);
        for (int y = kY0; y < kY0 + kWidth; ++y) {
            for (int x = kGapX - kWidth; x < kGapX; ++x)
                g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = 1;
            for (int x = kGapX + 1; x <= kGapX + kWidth; ++x)
                g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = 1;
        }
        g_pTiling = &s_cTiling;
        s_cTiling.Init(kSide, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
        for (int id = 1; id <= 2; ++id)
            if (CEcoSector* s = g_cESMgr.GetEcoSector(id))
                for (int t = 0; t < CEcoSector::kHomlingTypes; ++t)
                    s->ChangeNrOfHomling(t, 10 + t);
    }
    int Sectors() const
    {
        int n = 0;
        for (int id = 1; id < 8; ++id)
            n += g_cESMgr.GetEcoSector(id) != nullptr;
        return n;
    }

    CGameData& game;
    std::unique_ptr<CMapObjectMgr> objects;
};

SMergeWorld& World()
{
    static SMergeWorld s_cWorld;
    return s_cWorld;
}

void BM_TilingDrivenMergeOf10000Elements(benchmark::State& state)
{
    SMergeWorld& w = World();
    for (auto _ : state) {
        // The gap owned: one sector; given up again (not timed): two.
        s_cTiling.ChangeOwner(kGapX, kY0 + kWidth / 2, 1);
        state.PauseTiming();
        if (w.Sectors() != 1)
            state.SkipWithError("no merge");
        s_cTiling.ChangeOwner(kGapX, kY0 + kWidth / 2, 0);
        if (w.Sectors() != 2)
            state.SkipWithError("no split");
        state.ResumeTiming();
    }
    state.counters["elements"] = kWidth * kWidth;
}
BENCHMARK(BM_TilingDrivenMergeOf10000Elements);

// The manager's share: the notices the tiling sends for such a merge,
// replayed on two sectors of the same counts.
void BM_ManagerMergeNoticesOf10000Elements(benchmark::State& state)
{
    World();
    constexpr int kKept = 100, kMerged = 101;
    for (auto _ : state) {
        state.PauseTiming();
        for (int id : {kKept, kMerged}) {
            CEcoSector* s = new CEcoSector(1, id);
            for (int t = 0; t < CEcoSector::kHomlingTypes; ++t)
                s->ChangeNrOfHomling(t, 10 + t);
        }
        state.ResumeTiming();
        g_cESMgr.NotifyEcoSectorMerge(kKept, kMerged);
        for (int y = kY0; y < kY0 + kWidth; ++y)
            for (int x = kGapX + 1; x <= kGapX + kWidth; ++x)
                g_cESMgr.NotifyChangeEcoSector(g_cWorld.WorldIdx(x, y), kMerged, kKept);
        g_cESMgr.ConnectEconomy(kKept, kMerged);
        g_cESMgr.NotifyDeleteEcoSector(kMerged);
        state.PauseTiming();
        g_cESMgr.NotifyDeleteEcoSector(kKept);
        state.ResumeTiming();
    }
    state.counters["elements"] = kWidth * kWidth;
}
BENCHMARK(BM_ManagerMergeNoticesOf10000Elements);

// The same counts added up: one cell moved per element, the units' counts once.
void BM_LoopAddingTheSameCounts(benchmark::State& state)
{
    World();
    CEcoSector a(1, 102), b(1, 103);
    for (int t = 0; t < CEcoSector::kHomlingTypes; ++t)
        b.ChangeNrOfHomling(t, 10 + t);
    for (auto _ : state) {
        for (int i = 0; i < kWidth * kWidth; ++i) {
            a.IncSize();
            b.DecSize();
            benchmark::DoNotOptimize(a.m_iSize);
        }
        for (int t = 0; t < CEcoSector::kHomlingTypes; ++t)
            a.ChangeNrOfHomling(t, b.m_aHomlingCount[t]);
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = kWidth * kWidth;
}
BENCHMARK(BM_LoopAddingTheSameCounts);

} // namespace
