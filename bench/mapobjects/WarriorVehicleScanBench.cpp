// WarriorVehicleAttackScan31 of catapults among 2000 vehicles and 500
// buildings on a 1024 x 1024 map, against the same question answered by a
// loop over the entity table with the same target test, squares and ties.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "baselib/ClassRegistry.h"
#include "main/PlayerManager.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VWList.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// Times a catapult's attack scan against a plain pass over the entity table, then counts how often
// the two agree. SetUp builds one global world and collects the scanning catapults in s_vScanners.
// Each benchmark calls it first and then queries from that same list, so both timings answer the
// same questions. TableScan reads the entity table and the alliances directly and takes only its
// square list and its target test from the game code.
constexpr int kSide = 1024;
constexpr int kVehicles = 2000;
constexpr int kBuildings = 500;
// Upper bound on the scanners: every fifth of 2,000 vehicles gives at most 400, of which SetUp
// keeps the first 256.
constexpr int kQueries = 256;

using B = CWarriorBehavior;

class CBenchBuilding : public IEntity {
public:
    explicit CBenchBuilding(int id) : IEntity(id) {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
};

std::vector<CCatapult*> s_vScanners;

void SetUp()
{
    // The benchmark library may call a function several times while it settles the iteration
    // count, and three functions share this world. A second build would also append to s_vScanners
    // again.
    if (g_pMapObjectMgr)
        return;
    RegisterClasses();
    g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
    g_cWorld.Construct();
    new CMapObjectMgr();
    CWarMap::Init();
    MapObjectServices().WarMapAddEntity = [](IEntity& e) { CWarMap::AddEntity(e); };
    MapObjectServices().WarMapRemoveEntity = [](IEntity& e) { CWarMap::RemoveEntity(e); };
    CAlliances::Init();
    for (int p = 1; p <= 4; ++p)
        CAlliances::AddPlayer(p, p);
    CAlliances::Lock();
    CVehicleInfoMgr::SetDefaults();
    std::mt19937 rng(7);
    // Draws 4 to 1019, which keeps every object at least four elements away from the map's edges.
    auto anywhere = [&] { return static_cast<int>(4 + rng() % (kSide - 8)); };
    // Catapults of all players; a fifth scans.
    for (int i = 0; i < kVehicles; ++i) {
        const int id = g_cVehicleMgr.AddVehicle(anywhere(), anywhere(), 1 + static_cast<int>(rng() % 4),
                                                VEHICLE_WARMACHINE, 0, false);
        // A null entity or one of another class fails the cast and is passed over, so there may be
        // fewer than 400 candidates.
        if (auto* c = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(id)); c && i % 5 == 0)
            s_vScanners.push_back(c);
    }
    // Towers and other buildings.
    for (int i = 0; i < kBuildings; ++i) {
        auto* b = new CBenchBuilding(CMapObjectMgr::GetFreeSlot());
        b->m_uKind = ENTITY_KIND_BUILDING;
        // About half the buildings get 12 in the low bits, the number TableScan passes to Priority
        // when it rates a building.
        b->m_uFlags = 0x2030100u | (rng() % 2 ? 12u : 0u);
        // The owner sits in the upper four bits: player 3 is stored as 0x30.
        b->m_uOwner = static_cast<uint8_t>((1 + rng() % 4) << 4);
        b->m_iPosition = Y16X16::Pack(anywhere(), anywhere());
        // Entered only once kind, flags, owner and position are set, so the war map is handed a
        // finished building.
        CWarMap::AddEntity(*b);
    }
    // The minimum lets resize only shorten the list; growing it would append null pointers that
    // the benchmarks dereference.
    s_vScanners.resize(std::min<size_t>(s_vScanners.size(), kQueries));
}

bool InSquares(const CVWList& squares, const IEntity& e)
{
    // Squares are 16 elements wide, so x = 100 lies in square 6.
    const int sx = e.X() >> 4, sy = e.Y() >> 4;
    for (int i = 0; i < squares.Count(); ++i)
        if (squares.SquareX(i) == sx && squares.SquareY(i) == sy)
            return true;
    return false;
}

// The scan's rule over the entity table: vehicles first, then the nearest
// building when it can still win.
B::SWarriorScanResult TableScan(const CCatapult& v)
{
    const SWarriorProperties& p = v.WarriorProperties();
    const int enemies = static_cast<int>(CAlliances::EnemyMaskOf(v.OwnerPlayer()));
    CVWList squares;
    // Candidates are filtered by whole squares, with no later test of the exact distance against
    // the radius.
    squares.CalculateOverlappingSquares(v.X(), v.Y(), B::kVehicleScanRadius);
    B::SWarriorScanResult best;
    // Makes the first vehicle count whatever values best starts with.
    bool any = false;
    const IEntity* building = nullptr;
    int buildingDistance = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const IEntity* e = CMapObjectMgr::m_vEntities[id];
        if (!e || !B::WarriorCheckTarget(*e, enemies, p.m_iExclusionMask) || !InSquares(squares, *e))
            continue;
        const int h = Grid::Distance(e->X() - v.X(), e->Y() - v.Y());
        if (e->m_uKind == ENTITY_KIND_BUILDING) {
            // Strictly nearer, so of two buildings at equal distance the lower id stays.
            if (!building || h < buildingDistance) {
                building = e;
                buildingDistance = h;
            }
            continue;
        }
        if (e->m_uKind != ENTITY_KIND_SHIP && e->m_uKind != ENTITY_KIND_WHEELER)
            continue;
        const int l = p.Priority(static_cast<int>(e->m_uFlags & ENTITY_FLAG_SELECTION_KIND));
        // Only priorities above 3 count towards m_iNearest, in or out of range, and even if the
        // candidate is then passed over.
        if (l > 3)
            best.m_iNearest = std::min(best.m_iNearest, h);
        // Being in range outweighs small differences in priority: 5 in range scores 15, 9 out of
        // range stays 9.
        const int score = h <= p.m_iMaxRange ? l + 10 : l;
        // A candidate is passed over only if it is neither nearer nor higher in score. With 15 at
        // distance 10 held, a 12 at distance 6 replaces it, while a 12 at distance 11 does not.
        if (any && h >= best.m_iDistance && best.m_iScore >= score)
            continue;
        any = true;
        // The whole result is overwritten, so the nearest distance has to be carried over by hand.
        best = {e->m_uId, score, h, best.m_iNearest};
    }
    const int towers = p.Priority(12);
    // A building can reach towers + 10 at best, so it is considered only while that would beat the
    // vehicle. With towers = 4, a vehicle score of 13 loses to a building in range (14) but not to
    // one out of range (4); a score of 14 ends the matter here.
    if (building && towers + 9 >= best.m_iScore) {
        const int score = buildingDistance <= p.m_iMaxRange ? towers + 10 : towers;
        if (score > best.m_iScore)
            best = {building->m_uId, score, buildingDistance, best.m_iNearest};
    }
    return best;
}

void BM_WarriorVehicleAttackScan31(benchmark::State& state)
{
    SetUp();
    size_t q = 0;
    for (auto _ : state) {
        // Takes the scanners in turn, so the list must not be empty.
        CCatapult& c = *s_vScanners[q++ % s_vScanners.size()];
        benchmark::DoNotOptimize(c.WarriorVehicleAttackScan31(c));
    }
}
BENCHMARK(BM_WarriorVehicleAttackScan31);

void BM_EntityTableScan(benchmark::State& state)
{
    SetUp();
    size_t q = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(TableScan(*s_vScanners[q++ % s_vScanners.size()]));
}
BENCHMARK(BM_EntityTableScan);

// Both answer alike: score, distance and nearest always; the id too,
// except where two candidates of equal standing are met in another order.
void BM_SameResults(benchmark::State& state)
{
    SetUp();
    int same = 0, sameId = 0, found = 0;
    for (auto _ : state) {
        // Reset in every pass, so the counters describe one pass over the scanners, not a sum.
        same = sameId = found = 0;
        for (CCatapult* c : s_vScanners) {
            const B::SWarriorScanResult a = c->WarriorVehicleAttackScan31(*c);
            const B::SWarriorScanResult b = TableScan(*c);
            found += a.m_iTarget != 0;
            same += a.m_iScore == b.m_iScore && a.m_iDistance == b.m_iDistance && a.m_iNearest == b.m_iNearest;
            sameId += a.m_iTarget == b.m_iTarget;
        }
    }
    state.counters["queries"] = static_cast<double>(s_vScanners.size());
    state.counters["found"] = found;
    state.counters["same_score_distance"] = same;
    state.counters["same_id"] = sameId;
}
// One pass is enough, as the counters matter here and not the time. Full agreement shows as
// same_score_distance equal to queries.
BENCHMARK(BM_SameResults)->Iterations(1);

} // namespace
