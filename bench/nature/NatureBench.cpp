// Nature's cost. Logic ticks (runs of 31) on a 512 x 512 map with 50,000 grown
// objects held as shared static instances and 2,000 growing saplings,
// fields and hives, against the same map with every object a live entity
// that books itself every 31 ticks (target: 10 times cheaper) and against
// the 50 ms tick (target: under 1 %). And 100,000 map objects added without
// footprints on a 1024 x 1024 map, against a loop that writes the same ids
// into the pile layer (target: within 8 times).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "world/WorldManager.h"

namespace {

constexpr int kGrown = 50000;
constexpr int kGrowing = 2000;
// Types the map holds: trees 1..14, bushes 43..49, stones of 41.
constexpr int kGrownTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 43, 44, 45, 46, 47, 48, 49, 41};
constexpr int kGrowingTypes[] = {1, 9, 209, 210, 162, 211, 217, 213};

// What each object would be without the shared instances: an entity with
// an update every 31 ticks that does nothing else.
class CLiveObject final : public IAnimatedEntity {
public:
    explicit CLiveObject(int id) : IAnimatedEntity(id) { RegisterForLogicUpdate(1 + id % 31); }
    SGfxObjectInfo* GetGfxInfos() override { return &s_sGfx; }
    void LogicUpdate() override { RegisterForLogicUpdate(31); }
    static inline SGfxObjectInfo s_sGfx;
};

void MakeWorld(unsigned int side)
{
    RegisterClasses();
    g_cWorld.Destruct();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = side;
    g_cWorld.Construct();
}

// Every fourth element of every row, in rows of the map (room for 64,000
// on 512 x 512).
template <class F>
void ForPlaces(int count, int side, F f)
{
    int made = 0;
    for (int y = 1; y < side - 1 && made < count; ++y)
        for (int x = 2 + y % 4; x < side - 2 && made < count; x += 4)
            f(x, y, made++);
}

// One iteration is a run of 31 ticks, one turn of every booking, so the
// figures are per 31 ticks.
constexpr int kRunTicks = 31;

int Entities()
{
    int entities = 0;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        entities += CMapObjectMgr::GetEntity(id) != nullptr;
    return entities;
}

void Run(CMapObjectMgr& objects)
{
    for (int t = 0; t < kRunTicks; ++t)
        objects.LogicUpdate();
}

// Saplings grow up and turn into shared instances within some thousand
// ticks, so every run starts from the freshly made map: the ticks measured
// are those of a map that still has its 2,000 growing objects.
void BM_NatureTickStaticInstances(benchmark::State& state)
{
    MakeWorld(512);
    constexpr int kTypes = sizeof kGrownTypes / sizeof kGrownTypes[0];
    int entities = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto objects = std::make_unique<CMapObjectMgr>();
        g_cDecoObjMgr.Clear();
        ForPlaces(kGrown + kGrowing, 512, [](int x, int y, int k) {
            if (k < kGrown)
                g_cDecoObjMgr.AddDecoObjWithoutFlags(x, y, kGrownTypes[k % kTypes], 1 + k % 13, 1);
            else
                g_cDecoObjMgr.AddDecoObjWithoutFlags(x, y, kGrowingTypes[k % 8], 0, 0);
        });
        state.ResumeTiming();
        Run(*objects);
        state.PauseTiming();
        entities = Entities();
        objects.reset();
        g_cDecoObjMgr.Clear();
        state.ResumeTiming();
    }
    state.counters["entities"] = entities;
}
// Making the map takes far longer than a run: a fixed count of runs.
BENCHMARK(BM_NatureTickStaticInstances)->Iterations(40)->Unit(benchmark::kMicrosecond);

void BM_NatureTickEveryObjectLive(benchmark::State& state)
{
    MakeWorld(512);
    auto objects = std::make_unique<CMapObjectMgr>();
    ForPlaces(kGrown + kGrowing, 512, [](int x, int y, int) {
        CLiveObject* o = new CLiveObject(CMapObjectMgr::GetFreeSlot());
        g_cWorld.m_pPileIds->m_pData[g_cWorld.WorldIdx(x, y)] = o->m_uId;
    });
    for (auto _ : state)
        Run(*objects);
    state.counters["entities"] = Entities();
    objects.reset();
}
BENCHMARK(BM_NatureTickEveryObjectLive)->Unit(benchmark::kMicrosecond);

constexpr int kAdded = 100000;

void BM_AddDecoObjWithoutFlags(benchmark::State& state)
{
    MakeWorld(1024);
    auto objects = std::make_unique<CMapObjectMgr>();
    for (auto _ : state) {
        g_cDecoObjMgr.Clear();
        ForPlaces(kAdded, 1024, [](int x, int y, int k) {
            g_cDecoObjMgr.AddDecoObjWithoutFlags(x, y, kGrownTypes[k % 22], 1 + k % 13, 1);
        });
        state.PauseTiming();
        objects.reset();
        objects = std::make_unique<CMapObjectMgr>();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAdded);
    objects.reset();
    g_cDecoObjMgr.Clear();
}
BENCHMARK(BM_AddDecoObjWithoutFlags)->Unit(benchmark::kMillisecond);

void BM_PileLayerWrites(benchmark::State& state)
{
    MakeWorld(1024);
    uint16_t* layer = g_cWorld.m_pPileIds->m_pData;
    for (auto _ : state) {
        ForPlaces(kAdded, 1024, [layer](int x, int y, int k) { layer[x + y * 1024] = static_cast<uint16_t>(7 + k % 22); });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kAdded);
}
BENCHMARK(BM_PileLayerWrites)->Unit(benchmark::kMillisecond);

} // namespace
