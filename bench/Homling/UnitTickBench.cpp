// People units of two players on a 512 x 512 mission map, half of them
// inside buildings, a quarter carrying and a quarter idle. Each player's
// half of the map holds three eco sectors, parted by water:
//  - big guard towers, each with its start soldiers and its door unit;
//  - idle carriers with nothing to carry;
//  - carriers between loose piles of boards and stones and finished
//    storage areas with room for more than the carriers can move in the
//    run, so that each of them is always on its way.
// 600 ticks settle the game, then 500 ticks are timed (CPU time of
// CGameRun::Run through the headless game). The mix (inside, carrying,
// idle) is counted at the end.
//
// Beside it, in the same run, every unit called before each tick as a
// design without the update wheel would: each unit is looked up and its
// role called, which returns unless the unit is due (the due ones are then
// updated by the wheel, so their work is the same); the baseline's tick is
// the tick plus those calls. Targets: a mean tick
// under 2.5 ms and a worst under 25 ms of the 50 ms budget at 10,000
// units, and the wheel 1.5 times cheaper than calling every unit. Also
// 1,000 and 32,767.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "mapwriter/MissionMapWriter.h"

namespace {

constexpr int kSide = 512;
constexpr int kSettle = 600;
constexpr int kTimed = 500;
// Map buildings stand 16 elements or more from the edge. A player's half
// uses columns x0 + kLeft to x0 + kRight (x0 = 0 or 256) and rows from
// kTop down; water lies between the halves and between the sectors.
constexpr int kMargin = 16;
constexpr int kLeft = kMargin + 1, kRight = kLeft + 222;
constexpr int kTop = kMargin + 1;
constexpr int kWaterRows = 3;
constexpr uint8_t kWater = 1, kGrass = 16;
// Goods per carrier on its way: more than it moves in the run.
constexpr int kGoodsPerCarrier = 2;
constexpr int kPileGoods = 8, kStorageRoom = 4 * 8;
// Rows between the storage areas and the carriers: most of a trip.
constexpr int kTripRows = 20;

// The inside half: big guard towers, each with the two swordsmen and three
// bowmen a map can give it at the start and its door unit (at most 4,000
// buildings exist: towers of one worker cannot hold half of 10,000 units).
// Grid pitch: the 3 x 3 footprint, the ensign beside it and the door below.
constexpr int kTowerUnits = 6;
constexpr int kSwordsmen = 2, kBowmen = 3;
constexpr int kTowerPitchX = 5, kTowerPitchY = 4;

// One player's part of the map, top to bottom.
struct SHalf {
    int inside, towers, idle, carrying, piles, stores;
    int towerRows, idleRows, storeRows, carrierRows, pileRows;
    static constexpr int kStoresPerRow = (kRight - kLeft) / 6;
    // Carriers stand on every other element of their rows.
    static constexpr int kUnitsPerRow = (kRight - kLeft) / 2;
    static constexpr int kPilesPerRow = (kRight - kLeft) / 2;

    explicit SHalf(int units)
    {
        inside = units / 2;
        towers = Rows(inside, kTowerUnits);
        idle = units / 4;
        carrying = units - inside - idle;
        piles = Rows(carrying * kGoodsPerCarrier, kPileGoods);
        stores = Rows(piles * kPileGoods, kStorageRoom);
        towerRows = Rows(towers, kTowersPerRow);
        idleRows = Rows(idle, kUnitsPerRow);
        storeRows = Rows(stores, kStoresPerRow);
        carrierRows = Rows(carrying, kUnitsPerRow);
        pileRows = Rows(piles, kPilesPerRow);
    }
    static int Rows(int n, int perRow) { return (n + perRow - 1) / perRow; }
    static constexpr int kTowersPerRow = (kRight - kLeft) / kTowerPitchX;
    // The anchor of tower i: the footprint above it, the door below.
    static int TowerX(int i) { return kLeft + 1 + kTowerPitchX * (i % kTowersPerRow); }
    static int TowerY(int i) { return kTop + kTowerPitchY - 1 + kTowerPitchY * (i / kTowersPerRow); }
    // First rows of the three sectors and the end of the last.
    int IdleTop() const { return kTop + kTowerPitchY * towerRows + 1 + kWaterRows; }
    int StoreTop() const { return IdleTop() + idleRows + kWaterRows; }
    int CarrierTop() const { return StoreTop() + 6 * storeRows + kTripRows; }
    int PileTop() const { return CarrierTop() + carrierRows + 2; }
    int Bottom() const { return PileTop() + 2 * pileRows; }
    bool Fits() const { return Bottom() < kSide - kMargin; }
    bool IsWaterRow(int y) const
    {
        const int a = IdleTop() - kWaterRows, b = StoreTop() - kWaterRows;
        return (y >= a && y < a + kWaterRows) || (y >= b && y < b + kWaterRows);
    }
};

std::string DataFolder()
{
    static const std::string dir = [] {
        const std::string d = bench::TempFolder("unit_tick_bench");
        datagen::SDataFolderOptions o;
        o.sound = o.fonts = o.texts = false;
        datagen::GenerateDataFolder(d, o);
        CHeadlessGame::UseDataFolder(d);
        CGameStateHandler::InitConfigManager();
        return d;
    }();
    return dir;
}

// The map for n units; empty when they do not fit.
std::string Map(int units)
{
    const SHalf halves[2] = {SHalf(units / 2), SHalf(units - units / 2)};
    if (!halves[0].Fits() || !halves[1].Fits())
        return {};
    const std::string path = DataFolder() + "/units" + std::to_string(units) + ".map";
    mapwriter::SMissionMap m;
    m.side = kSide;
    const int midY = halves[0].StoreTop() + 2;
    m.players = {{0, kLeft + 10, midY, "One"}, {1, kSide / 2 + kLeft + 10, midY, "Two"}};
    m.shape = [halves](mapwriter::SEditorWorld& w) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int p = x < kSide / 2 ? 0 : 1, dx = x - p * (kSide / 2);
                const bool land = dx >= kLeft - 2 && dx <= kRight + 2 && !halves[p].IsWaterRow(y);
                w.SetType(static_cast<uint32_t>(x), static_cast<uint32_t>(y), land ? kGrass : kWater);
                w.SetHeight(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
                w.SetDecoration(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
                w.SetFlags(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
                w.SetOwner(static_cast<uint32_t>(x), static_cast<uint32_t>(y), land ? static_cast<uint8_t>(p + 1) : 0);
            }
    };
    for (int p = 0; p < 2; ++p) {
        const SHalf& h = halves[p];
        const int x0 = p * (kSide / 2);
        const uint8_t player = static_cast<uint8_t>(p + 1);
        auto u16 = [](int v) { return static_cast<uint16_t>(v); };
        for (int i = 0, left = h.inside; i < h.towers; ++i, left -= kTowerUnits) {
            mapwriter::SMapBuilding tower{u16(x0 + SHalf::TowerX(i)), u16(SHalf::TowerY(i)), BUILDING_GUARDTOWERBIG,
                                          player, true, {}};
            // The door unit comes with the tower.
            const int soldiers = left - 1;
            tower.soldiers[HOMLING_SWORDSMAN_01 - HOMLING_SWORDSMAN_01] =
                static_cast<uint8_t>(std::clamp(soldiers - kBowmen, 0, kSwordsmen));
            tower.soldiers[HOMLING_BOWMAN_01 - HOMLING_SWORDSMAN_01] = static_cast<uint8_t>(std::clamp(soldiers, 0, kBowmen));
            m.buildings.push_back(tower);
        }
        for (int i = 0; i < h.idle; ++i)
            m.homlings.push_back({u16(x0 + kLeft + 2 * (i % SHalf::kUnitsPerRow)),
                                  u16(h.IdleTop() + i / SHalf::kUnitsPerRow), HOMLING_CARRIER, player});
        // Storage areas (3 x 3, piles below) on a grid of six.
        for (int i = 0; i < h.stores; ++i)
            m.buildings.push_back({u16(x0 + kLeft + 2 + 6 * (i % SHalf::kStoresPerRow)),
                                   u16(h.StoreTop() + 2 + 6 * (i / SHalf::kStoresPerRow)), BUILDING_STORAGEAREA,
                                   player, false, {}});
        for (int i = 0; i < h.carrying; ++i)
            m.homlings.push_back({u16(x0 + kLeft + 2 * (i % SHalf::kUnitsPerRow)),
                                  u16(h.CarrierTop() + i / SHalf::kUnitsPerRow), HOMLING_CARRIER, player});
        for (int i = 0; i < h.piles; ++i)
            m.piles.push_back({u16(x0 + kLeft + 2 * (i % SHalf::kPilesPerRow)),
                               u16(h.PileTop() + 2 * (i / SHalf::kPilesPerRow)),
                               static_cast<uint8_t>(i % 2 ? GOOD_STONE : GOOD_BOARD), kPileGoods,
                               mapwriter::SMapPile::kLoose, 0});
    }
    if (!mapwriter::MissionMapWriter(m).Write(path, nullptr))
        return {};
    return path;
}

// The players mark boards and stones to be stored in every storage area
// (command 5044 does the same).
void StoreBoardsAndStones()
{
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uType == BUILDING_STORAGEAREA)
            if (auto* store = dynamic_cast<IStorageBuildingRole*>(b->Role()))
                for (int good : {GOOD_BOARD, GOOD_STONE})
                    store->SwitchGood(good, 1);
}

// The units of the game, as a design without the wheel would keep them.
std::vector<uint16_t> UnitIds()
{
    std::vector<uint16_t> ids;
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const IEntity* e = CMapObjectMgr::GetEntity(id); e && e->m_uKind == CHomling::kKind)
            ids.push_back(static_cast<uint16_t>(id));
    return ids;
}

// Every unit looked up and its role called, as that design would each
// tick; the role returns unless the unit is due. It runs before the tick,
// whose wheel then updates the due ones: their work is counted once.
int CallEveryUnit(const std::vector<uint16_t>& ids)
{
    int due = 0;
    const int slot = g_pMapObjectMgr->CurrentSlot();
    for (uint16_t id : ids) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->m_uKind != CHomling::kKind)
            continue;
        auto* u = static_cast<CHomling*>(e);
        IHomlingRole* role = u->Role();
        // The role's own answer stands for its check; a role that fails the
        // check returns.
        if (!role || role->GetHomlingRole() == 0 || u->m_iBookedSlot != slot)
            continue;
        ++due;
    }
    return due;
}

// Inside: tower soldiers and door units; carrying: carriers bound to a
// destination pile (on the way to the good or with it); idle: the other
// carriers; other: anything else.
struct SMix {
    int units = 0, inside = 0, carrying = 0, idle = 0, other = 0;
};

SMix Count()
{
    SMix m;
    for (int id = CMapObjectMgr::kPlaceholders + 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->m_uKind != CHomling::kKind || e->ClassID() != CHomling::m_iClassID)
            continue;
        auto* u = static_cast<CHomling*>(e);
        ++m.units;
        const IHomlingRole* role = u->Role();
        const int kind = role ? role->GetHomlingRole() : 0;
        if (kind == IHomlingRole::TOWER_SOLDIER_ROLE || kind == IHomlingRole::DOOR_ROLE)
            ++m.inside;
        else if (u->m_uType != HOMLING_CARRIER)
            ++m.other;
        else if (u->GetObserverTarget(T_OBSERVER_TARGET{IHomlingRole::kDestinationPileSlot}) != 0)
            ++m.carrying;
        else
            ++m.idle;
    }
    return m;
}

// Mean and worst of the ticks with the wheel alone and with every unit
// called before each of them, in the same run (the calls only read).
struct STimes {
    double wheel = 0.0, wheelWorst = 0.0, everyUnit = 0.0, everyUnitWorst = 0.0;
    long ticks = 0, due = 0;

    void Add(double tickMs, double callMs, int dueNow)
    {
        wheel += tickMs;
        wheelWorst = std::max(wheelWorst, tickMs);
        everyUnit += tickMs + callMs;
        everyUnitWorst = std::max(everyUnitWorst, tickMs + callMs);
        ++ticks;
        due += dueNow;
    }
};

void BM_UnitTick(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    const std::string map = Map(units);
    if (map.empty()) {
        state.SkipWithError("the units do not fit the map");
        return;
    }
    STimes times;
    SMix mix;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(map);
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        StoreBoardsAndStones();
        for (int t = 0; t < kSettle; ++t)
            game.Tick();
        const std::vector<uint16_t> ids = UnitIds();
        state.ResumeTiming();
        for (int t = 0; t < kTimed; ++t) {
            const double a = bench::CpuMs();
            const int due = CallEveryUnit(ids);
            const double b = bench::CpuMs();
            game.Tick();
            times.Add(bench::CpuMs() - b, b - a, due);
        }
        state.PauseTiming();
        mix = Count();
        state.ResumeTiming();
    }
    const double ticks = static_cast<double>(std::max(times.ticks, 1L));
    state.counters["units"] = mix.units;
    state.counters["inside"] = mix.inside;
    state.counters["carrying"] = mix.carrying;
    state.counters["idle"] = mix.idle;
    state.counters["other"] = mix.other;
    state.counters["due_per_tick"] = static_cast<double>(times.due) / ticks;
    state.counters["budget_ms"] = 50.0;
    state.counters["mean_tick_ms"] = times.wheel / ticks;
    state.counters["worst_tick_ms"] = times.wheelWorst;
    state.counters["every_unit_mean_ms"] = times.everyUnit / ticks;
    state.counters["every_unit_worst_ms"] = times.everyUnitWorst;
    state.counters["wheel_cheaper_x"] = times.wheel > 0.0 ? times.everyUnit / times.wheel : 0.0;
}
BENCHMARK(BM_UnitTick)
    ->ArgName("units")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
