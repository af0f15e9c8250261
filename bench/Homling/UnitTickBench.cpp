// People units of two players on a 512 x 512 mission map: each player owns a
// wide field with sawmills (whose workers go inside and wait for logs),
// loose piles of boards and stones and storage-area sites that the carriers
// supply, and idle carriers. 600 ticks settle the game, then 500 ticks are
// timed (CPU time of CGameRun::Run through the headless game). The mix of
// units (inside buildings, walking, idle) is counted at the end.
//
// Beside it, the same game with every unit called each tick as a design
// without the update wheel would: each unit is looked up and asked whether
// it is due, and returns unless its booked slot is the current one; the
// work of the due units is the same. Targets: a mean tick under 2.5 ms and
// a worst under 25 ms of the 50 ms budget at 10,000 units, and the wheel
// 1.5 times cheaper than calling every unit. Also 1,000 and 32,767 units.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "../BenchSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"

namespace {

constexpr int kSide = 512;
constexpr int kSettle = 600;
constexpr int kTimed = 500;
constexpr int kCentres[2][2] = {{128, 256}, {384, 256}};
constexpr int kRadius = 110;
constexpr int kGrid = 5;
constexpr int kDigger = 2, kBuilder = 3;

// A site for every 32 units of a player: its carriers bring 8 goods.
int SitesPerPlayer(int units)
{
    return std::min(units / 64, 160);
}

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

// A map for n units: per player a castle, a grid of sawmills for half its
// units to work in, piles and a digger and builder for each site, and the
// rest carriers.
std::string Map(int units)
{
    const std::string path = DataFolder() + "/units" + std::to_string(units) + ".map";
    mapwriter::SMissionMap m;
    m.side = kSide;
    m.players = {{0, kCentres[0][0], kCentres[0][1], "One"}, {1, kCentres[1][0], kCentres[1][1], "Two"}};
    m.shape = [](mapwriter::SEditorWorld& w) {
        for (int p = 0; p < 2; ++p)
            w.OwnHex(kCentres[p][0], kCentres[p][1], kRadius, static_cast<uint8_t>(p + 1));
    };
    const int perPlayer = units / 2;
    for (int p = 0; p < 2; ++p) {
        const int cx = kCentres[p][0], cy = kCentres[p][1];
        const uint8_t player = static_cast<uint8_t>(p + 1);
        mapwriter::SMapBuilding castle;
        castle.x = static_cast<uint16_t>(cx);
        castle.y = static_cast<uint16_t>(cy);
        castle.type = BUILDING_CASTLE;
        castle.player = player;
        m.buildings.push_back(castle);
        // Half the units are sawmill workers, each with a mill of its own on
        // a grid north of the castle (as many as fit).
        int mills = 0;
        for (int y = cy - 100; y <= cy - 12 && mills < perPlayer / 2; y += kGrid)
            for (int x = cx - 95; x <= cx + 95 && mills < perPlayer / 2; x += kGrid) {
                mapwriter::SMapBuilding b;
                b.x = static_cast<uint16_t>(x);
                b.y = static_cast<uint16_t>(y);
                b.type = BUILDING_SAWMILL;
                b.player = player;
                m.buildings.push_back(b);
                // Its worker a step south of it.
                m.homlings.push_back({b.x, static_cast<uint16_t>(y + 2), HOMLING_SAWMILLWORKER, player});
                ++mills;
            }
        // Piles for the sites south of the castle, one per site.
        for (int i = 0; i < SitesPerPlayer(units); ++i)
            m.piles.push_back({static_cast<uint16_t>(cx - 70 + 9 * (i % 16) + 4), static_cast<uint16_t>(cy + 12 + 9 * (i / 16)),
                               static_cast<uint8_t>(i % 2 ? GOOD_STONE : GOOD_BOARD), 8, mapwriter::SMapPile::kLoose, 0});
        for (int i = mills; i < perPlayer; ++i) {
            int type = HOMLING_CARRIER;
            if (i < mills + 2 * SitesPerPlayer(units))
                type = (i - mills) % 2 ? kBuilder : kDigger;
            m.homlings.push_back({static_cast<uint16_t>(cx - 80 + i % 160), static_cast<uint16_t>(cy + 30 + (i / 160) % 70),
                                  static_cast<uint8_t>(type), player});
        }
    }
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

// Storage-area sites beside the piles, for a quarter of the units to carry to.
void PlaceSites(int units)
{
    for (int p = 0; p < 2; ++p)
        for (int i = 0, placed = 0; placed < SitesPerPlayer(units) && i < 200; ++i) {
            const int x = kCentres[p][0] - 70 + 9 * (i % 16), y = kCentres[p][1] + 8 + 9 * (i / 16);
            if (g_cBuildingMgr.CheckForBuild(x, y, p + 1, BUILDING_STORAGEAREA, 1) > 0)
                ++placed;
        }
}

// What a design without the wheel adds: every unit looked up and asked
// each tick; all but the due ones return.
int CallEveryUnit()
{
    int due = 0;
    const int slot = g_pMapObjectMgr->CurrentSlot();
    for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->ClassID() != CHomling::m_iClassID)
            continue;
        const auto* u = static_cast<const CHomling*>(e);
        due += u->m_iBookedSlot == slot;
    }
    return due;
}

void BM_UnitTick(benchmark::State& state)
{
    const int units = static_cast<int>(state.range(0));
    const bool callAll = state.range(1) != 0;
    const std::string map = Map(units);
    bench::CTickTimes times;
    int made = 0, inside = 0, walking = 0, idle = 0, mills = 0;
    long due = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(map);
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        PlaceSites(units);
        for (int t = 0; t < kSettle; ++t)
            game.Tick();
        state.ResumeTiming();
        for (int t = 0; t < kTimed; ++t)
            times.Time([&] {
                if (callAll)
                    due += CallEveryUnit();
                game.Tick();
            });
        state.PauseTiming();
        made = inside = walking = idle = mills = 0;
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (const CBuilding* b = CBuildingMgr::GetBuilding(id); b && b->m_uType == BUILDING_SAWMILL)
                ++mills;
        for (int id = CMapObjectMgr::kFirstId; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
            IEntity* e = CMapObjectMgr::GetEntity(id);
            if (!e || e->ClassID() != CHomling::m_iClassID || e->m_uId <= CMapObjectMgr::kPlaceholders)
                continue;
            const auto* u = static_cast<const CHomling*>(e);
            ++made;
            if (u->m_uFlags & ENTITY_FLAG_INSIDE_BUILDING)
                ++inside;
            else if (u->Activity() == CHomling::kWalking)
                ++walking;
            else
                ++idle;
        }
        state.ResumeTiming();
    }
    state.counters["units"] = made;
    state.counters["mills"] = mills;
    state.counters["inside"] = inside;
    state.counters["walking"] = walking;
    state.counters["idle"] = idle;
    if (callAll)
        state.counters["due_per_tick"] = static_cast<double>(due) / (static_cast<double>(kTimed) * state.iterations());
    times.Report(state, 50.0);
}
BENCHMARK(BM_UnitTick)
    ->ArgNames({"units", "call_all"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({32767, 0})
    ->Args({32767, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

} // namespace
