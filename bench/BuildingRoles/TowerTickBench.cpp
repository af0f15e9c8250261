// One logic tick on the 512 x 512 building benchmark world with 1000 manned
// guard towers (three melee and three ranged soldiers each, at half their
// hit points so that they regenerate, no enemy anywhere; an update every 15
// ticks), beside the same world with 1000 yardstick buildings, in the same
// run. The target is at most 3 times the yardstick's tick.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "../Pile/BuildingBenchWorld.h"
#include "logic/IHomlingMgr.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/Pile/PileSubsystem.h"
#include "mapobjects/WarMap.h"

namespace {

using namespace BuildingBench;

// The grid in Place has 31 columns (x from 8 to 488) and 36 rows (y from 8 to 498) on the 512 x
// 512 map, 1116 places, so up to 116 of them may be refused before a world falls short of this
// number.
constexpr int kTowers = 1000;
constexpr int kTower = BUILDING_GUARDTOWERSMALL;
constexpr int kHitPoints = 100;

// A soldier inside a tower: it is never updated.
class CBenchSoldier : public IAnimatedEntity {
public:
    CBenchSoldier(int type, int player) : IAnimatedEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = 1;
        m_uType = static_cast<uint8_t>(type);
        // The player goes into the upper four bits: player 2 gives 0x20.
        m_uOwner = static_cast<uint8_t>(player << 4);
    }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

// Tells melee from ranged soldiers; sends nobody.
class CBenchHomlingMgr : public IHomlingMgr {
public:
    int AddHomling(int, int, int, int, int) override { return 0; }
    void DeleteHomling(int) override {}
    void CheckFlee(int, int) override {}
    void Clear() override {}
    // These classes must agree with the ones Man orders by: 2 for types 29 to 31, 3 for types 32
    // to 34.
    uint8_t HomlingWarriorType(int type) override
    {
        return type >= 29 && type <= 31 ? 2 : type >= 32 && type <= 34 ? 3 : 0;
    }
};

CBenchHomlingMgr s_cHomlings;

void TowerRecords(CBenchTable& table)
{
    // Each race gets the same record, so the towers do not depend on the race of the player who
    // owns them.
    for (auto& race : table.m_aInfos) {
        SBuildingInfos& r = race[kTower];
        r.m_uRoleKind = static_cast<uint8_t>(CMilitaryBuildingRole::kKind);
        r.m_uHitPoints = kHitPoints;
        r.m_iDoorDY = 2;
        r.m_iEnsignDX = 1;
        r.m_iEnsignDY = 3;
        r.m_uPlaceCount = 6;
        r.m_uPlaceCountA = 3;
        r.m_uPlaceCountB = 3;
        // The counts and this index describe the table filled below and must change with it:
        // places 0 to 2 end in 0, places 3 to 5 in 1. Place 4, for instance, becomes {40, -20, 4,
        // 1}.
        r.m_iFirstPlaceB = 3;
        for (int i = 0; i < 6; ++i)
            r.m_aPlaces[i] = {10 * i, -5 * i, static_cast<uint8_t>(i % 6), static_cast<uint8_t>(i >= 3 ? 1 : 0)};
    }
}

// 1000 buildings of the type on a grid of 16 x 14 cells.
int Place(int type)
{
    // Counts only the buildings really added; a refused place is passed over and the next one
    // tried.
    int made = 0;
    for (int y = 8; y < kSide - 8 && made < kTowers; y += 14)
        for (int x = 8; x < kSide - 8 && made < kTowers; x += 16)
            if (g_cBuildingMgr.AddBuilding(x, y, 1 + (y * kSectors / kSide) % 2, type, false))
                ++made;
    return made;
}

void Man(CBuilding& b)
{
    // The cast to a reference throws when the building has another role, so only towers may be
    // passed in.
    auto& role = dynamic_cast<CMilitaryBuildingRole&>(*b.Role());
    for (int type : {29, 30, 31, 32, 33, 34}) {
        auto* u = new CBenchSoldier(type, b.Player());
        // Each soldier is ordered before it is attached and enters, one order for one arrival.
        role.IncWishAndOrder(type <= 31 ? 2 : 3, false);
        u->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        b.Attach(u->m_uId);
        role.HomlingEnter(&b, u->m_uId);
    }
    b.m_uAmount = kHitPoints / 2;
}

SBenchGame& Game()
{
    // One world serves both benchmarks and outlives their calls. The library may call a benchmark
    // several times while it settles the iteration count, and the buildings are then kept.
    static SBenchGame s_cGame;
    return s_cGame;
}

void Tick(benchmark::State& state, SBenchGame& g)
{
    // The visit count is static and runs on from call to call, so only its growth during this call
    // is divided by the iterations.
    const int64_t visits = CBenchRole::s_iVisits;
    for (auto _ : state) {
        ++g.game.m_uLogicTick;
        g.logic->Effects()->SetEffectsViewport(0, 0, 0, 0, 0);
        g.logic->LogicUpdate();
    }
    state.counters["buildings"] = g.buildings;
    state.counters["yardstick visits/tick"] =
        static_cast<double>(CBenchRole::s_iVisits - visits) / static_cast<double>(state.iterations());
}

void BM_TickYardstick1000(benchmark::State& state)
{
    SBenchGame& g = Game();
    if (g.buildings == 0 || g_cBuildingMgr.GetFirstBuildingId(1, kType) == 0) {
        g.Managers();
        CBuildingMgr::SetRoleKind(1, {&CBenchRole::Create, &CBenchRole::s_uClassID});
        g.buildings = Place(kType);
    }
    Tick(state, g);
}
BENCHMARK(BM_TickYardstick1000);

void BM_TickMannedTowers1000(benchmark::State& state)
{
    SBenchGame& g = Game();
    // A yardstick building of player 1 means the other benchmark's world still stands and has to
    // be replaced.
    if (g.buildings == 0 || g_cBuildingMgr.GetFirstBuildingId(1, kType) != 0) {
        g.Managers();
        InstallPileSubsystem();
        InstallBuildingRoles();
        CWarMap::Init();
        g_pHomlingMgr = &s_cHomlings;
        TowerRecords(g.table);
        g.buildings = Place(kTower);
        // Man takes new slots while this loop runs and the bound is read anew each turn, so the
        // ids of soldiers may come by as well; the test on GetBuilding keeps Man to buildings.
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (CBuilding* b = CBuildingMgr::GetBuilding(id))
                Man(*b);
    }
    // Counted before the ticks of this call: 1000 fully manned towers give 6000.
    int soldiers = 0;
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CBuilding* b = CBuildingMgr::GetBuilding(id))
            soldiers += dynamic_cast<CMilitaryBuildingRole&>(*b->Role()).m_uPresentMelee +
                        dynamic_cast<CMilitaryBuildingRole&>(*b->Role()).m_uPresentRanged;
    Tick(state, g);
    state.counters["soldiers"] = soldiers;
}
BENCHMARK(BM_TickMannedTowers1000);

} // namespace
