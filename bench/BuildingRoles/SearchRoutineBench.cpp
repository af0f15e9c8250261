// The working-area search of one building on a 512 x 512 map where nothing
// is found (every element is walked: 75 near and 50 far spiral indices),
// with the tree, grain-place and fish routines; beside each, the floor: a
// loop reading the same layer bytes at the same offsets (the routine's
// bytes and the tile id of the element whose eco-sector the search
// checks). The target is within 6 times the floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../Pile/BuildingBenchWorld.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/CSearchRoutines.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"

namespace {

constexpr int kSide = 512;
constexpr int kType = BuildingBench::kType;
constexpr int kRadius = 6;
constexpr int kWalked = 125;
constexpr int kCentre = 256;

// Grass, flat, every element blocked (no place to plant), no resources.
struct SSearchGame {
    SSearchGame() : game(BenchWorld(kSide))
    {
        RegisterClasses();
        CBuildingMgr::SetRoleKind(1, {&BuildingBench::CBenchRole::Create, &BuildingBench::CBenchRole::s_uClassID});
        for (auto& race : table.m_aInfos)
            race[kType].m_iWorkingRadius = kRadius;
        g_pBuildingInfoTable = &table;
        objects = std::make_unique<CMapObjectMgr>();
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pFlags->m_pData[i] = 0x01;
        // The tile-id layer the sector check reads, as in a game (no tile
        // in use: every element is of the building's sector 0).
        ITiling::m_pTileIds[0] = g_cWorld.m_pTileIds->m_pData;
        building = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(kCentre, kCentre, 1, kType, false));
        building->m_iWorkingAreaPos = kCentre | kCentre << 16;
        const int last = CSpiralOffsets::Last(kRadius);
        for (int i = 0; i < kWalked && i < last; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            offsets.push_back(g_cWorld.WorldIdx(kCentre + o.dx, kCentre + o.dy));
        }
    }
    CGameData& game;
    BuildingBench::CBenchTable table;
    std::unique_ptr<CMapObjectMgr> objects;
    CBuilding* building = nullptr;
    std::vector<int> offsets;  // the world indices the search walks
};

SSearchGame& Game()
{
    static SSearchGame s_cGame;
    return s_cGame;
}

void Search(benchmark::State& state, int kind)
{
    SSearchGame& g = Game();
    IBuildingRole& role = *g.building->Role();
    const SSearchData& d = CSearchRoutines::GetSearchData(kind);
    role.SetSearch(d.m_pRoutine, d.m_iDx, d.m_iDy);
    int found = 0;
    for (auto _ : state) {
        role.m_aSearchCursors[0] = IBuildingRole::SSearchCursor();
        found += role.SearchInWorkingArea(g.building, 0);
    }
    benchmark::DoNotOptimize(found);
    state.counters["elements"] = static_cast<double>(g.offsets.size());
}

// The floor of each routine: the bytes it reads per element and the tile
// id at the routine's offset (dx, dy) from it, summed.
template <class Read>
void Floor(benchmark::State& state, int kind, Read read)
{
    SSearchGame& g = Game();
    const SSearchData& d = CSearchRoutines::GetSearchData(kind);
    const int tile = d.m_iDx + d.m_iDy * kSide;
    uint32_t sum = 0;
    for (auto _ : state) {
        const unsigned short* ids = ITiling::m_pTileIds[0];
        for (int i : g.offsets)
            sum += read(i) + ids[i + tile];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["elements"] = static_cast<double>(g.offsets.size());
}

void BM_SearchTree(benchmark::State& state)
{
    Search(state, SEARCH_TREE);
}
BENCHMARK(BM_SearchTree);

void BM_FloorTree(benchmark::State& state)
{
    Floor(state, SEARCH_TREE, [](int i) { return g_cWorld.m_pFlags->m_pData[i] + g_cWorld.m_pResources->m_pData[i]; });
}
BENCHMARK(BM_FloorTree);

void BM_SearchGrainPlace(benchmark::State& state)
{
    Search(state, SEARCH_GRAIN_SEED_POS);
}
BENCHMARK(BM_SearchGrainPlace);

void BM_FloorGrainPlace(benchmark::State& state)
{
    // Its group, the six heights of the rawness and its own flags.
    constexpr int w = kSide;
    Floor(state, SEARCH_GRAIN_SEED_POS, [](int i) {
        const auto* l = g_cWorld.m_pLandscape->m_pData;
        return static_cast<uint32_t>(l[i].m_uLandscapeType + l[i - 1].m_uGfx0 + l[i + 1].m_uGfx0 + l[i - w].m_uGfx0 +
                                     l[i + w].m_uGfx0 + l[i - w - 1].m_uGfx0 + l[i + w + 1].m_uGfx0 +
                                     g_cWorld.m_pFlags->m_pData[i]);
    });
}
BENCHMARK(BM_FloorGrainPlace);

void BM_SearchFish(benchmark::State& state)
{
    Search(state, SEARCH_FISH);
}
BENCHMARK(BM_SearchFish);

void BM_FloorFish(benchmark::State& state)
{
    // The resource bytes of rings 0 to 2 around the element.
    std::vector<int> ring;
    for (int k = 0; k < 19; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(k)];
        ring.push_back(o.dx + o.dy * kSide);
    }
    Floor(state, SEARCH_FISH, [&ring](int i) {
        uint32_t s = 0;
        for (int d : ring)
            s += g_cWorld.m_pResources->m_pData[i + d];
        return s;
    });
}
BENCHMARK(BM_FloorFish);

} // namespace
