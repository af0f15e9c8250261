// FindNearestEnemyFighter among 20,000 units on a 1024 x 1024 map, against
// the same question answered by a linear scan of the entity table.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// Times one nearest-enemy question in two ways, through CScanner and through a plain walk of the
// entity table, and then checks that both agree. SetUp builds a world of random units and a list
// of random query positions, which the three benchmarks share. Both timed loops start at the first
// query and ask as player 1 with the same radius, so their times compare directly.
constexpr int kSide = 1024;
constexpr int kUnits = 20000;
constexpr int kQueries = 1024;
constexpr int kRadius = 20;

// GetGfxInfos gives null, so code run on these units must not need graphics data.
class CBenchUnit : public IEntity {
public:
    explicit CBenchUnit(int id) : IEntity(id) {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
};

std::vector<int32_t> s_vQueries;

// Leaves early once a map object manager exists, so units and queries are not added a second time
// when the next benchmark calls it.
void SetUp()
{
    if (g_pMapObjectMgr)
        return;
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    new CMapObjectMgr();
    CWarMap::Init();
    CAlliances::Init();
    for (int p = 1; p <= 4; ++p)
        CAlliances::AddPlayer(p, p);
    CAlliances::Lock();
    // The fixed seed repeats the same sequence on each run. The queries are drawn after the units,
    // so another kUnits changes them too.
    std::mt19937 rng(5);
    for (int i = 0; i < kUnits; ++i) {
        CBenchUnit* u = new CBenchUnit(CMapObjectMgr::GetFreeSlot());
        u->m_uKind = ENTITY_KIND_HOMLING;
        u->m_uType = static_cast<uint8_t>(29 + rng() % 15);
        u->m_uFlags = ENTITY_FLAG_READY | (rng() % 2 ? 2u : 0u);
        // The owner sits in the upper four bits: player 3 is stored as 0x30.
        u->m_uOwner = static_cast<uint8_t>((1 + rng() % 4) << 4);
        u->m_iPosition = Y16X16::Pack(static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide));
        CWarMap::AddEntity(*u);
    }
    for (int q = 0; q < kQueries; ++q)
        s_vQueries.push_back(Y16X16::Pack(static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide)));
}

// The radius is applied only at the end, so the cost is a full table walk whatever the radius.
int LinearScan(int x, int y, int radius, int player)
{
    const unsigned enemies = CAlliances::EnemyMaskOf(player);
    // The start value lies far above kRadius, so finding no enemy also ends in -1.
    int best = 0x4000, position = -1;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const IEntity* e = CMapObjectMgr::m_vEntities[id];
        if (!e || e->m_uKind != ENTITY_KIND_HOMLING)
            continue;
        if (!((CScanner::kFighterKinds >> CScanner::SelectionKind(*e)) & 1) || !(CScanner::OwnerBit(*e) & enemies))
            continue;
        const int d = Grid::Distance(e->X() - x, e->Y() - y);
        // The strict comparison keeps the lowest id among equally near units.
        if (d < best) {
            best = d;
            position = e->m_iPosition;
        }
    }
    // The radius is inclusive: with 20, an enemy at distance 20 counts and one at 21 gives -1.
    return best > radius ? -1 : position;
}

void BM_FindNearestEnemyFighter(benchmark::State& state)
{
    SetUp();
    size_t q = 0;
    for (auto _ : state) {
        // The modulo starts the list again after 1024 iterations.
        const int32_t p = s_vQueries[q++ % s_vQueries.size()];
        benchmark::DoNotOptimize(CScanner::FindNearestEnemyFighter(Y16X16::X(p), Y16X16::Y(p), kRadius, 1));
    }
}
BENCHMARK(BM_FindNearestEnemyFighter);

void BM_LinearScanOfTheEntityTable(benchmark::State& state)
{
    SetUp();
    size_t q = 0;
    for (auto _ : state) {
        const int32_t p = s_vQueries[q++ % s_vQueries.size()];
        benchmark::DoNotOptimize(LinearScan(Y16X16::X(p), Y16X16::Y(p), kRadius, 1));
    }
}
BENCHMARK(BM_LinearScanOfTheEntityTable);

// Both answer the same for every query.
void BM_SameAnswers(benchmark::State& state)
{
    SetUp();
    // Equal distances may name different units: compare the distances.
    auto distance = [](int32_t from, int found) { return found < 0 ? -1 : Y16X16::DistanceFast(from, found); };
    int differ = 0;
    for (auto _ : state)
        for (int32_t p : s_vQueries)
            differ += distance(p, CScanner::FindNearestEnemyFighter(Y16X16::X(p), Y16X16::Y(p), kRadius, 1)) !=
                              distance(p, LinearScan(Y16X16::X(p), Y16X16::Y(p), kRadius, 1))
                          ? 1
                          : 0;
    // 0 means full agreement; a hit on one side against -1 on the other counts as a difference.
    state.counters["differ"] = differ;
}
// One iteration already covers the whole query list, and more would add the same differences
// again.
BENCHMARK(BM_SameAnswers)->Iterations(1);

} // namespace
