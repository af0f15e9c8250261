// The economy AI's build-place search for woodcutter's and stonecutter's
// huts over an eco-sector of 32 x 32 squares on a 1024 x 1024 map: every
// Invoke call of one whole search, against the one-shot scan it cuts into
// steps (the placement test and the overlap test on every element of the
// sector). Targets: the search's total at most 1.2 times the scan's, its
// longest call under 1/500 of the scan. CPU time of the calls alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "../BenchSupport.h"
#include "Pathing/Tiles.h"
#include "ai/EcoManager.h"
#include "baselib/ReplaceFile.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"
#include "mapobjects/AIEventQueue.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldManager.h"
#include "worldgen/WorldGen.h"

namespace {

constexpr int kSide = 1024;
// kFrom belongs to the range and kTo does not: 128 to 639 is 512 elements a side, so one scan
// covers 262,144 elements. The midpoint used below is (128 + 640) / 2 = 384.
constexpr int kFrom = 128, kTo = 128 + 32 * 16;  // the sector's element range, both axes
constexpr int kComputer = 2;

using bench::CpuMs;

// The computer's land: a block of 32 x 32 squares of grass with trees on
// one element in 24 and fields of stones.
std::string Map1024()
{
    const std::string dir = bench::TempFolder("place_search_bench");
    const std::vector<uint8_t> info = buildinginfo::BuildingInfoFile(buildinginfo::MinimalBuildingInfo());
    const std::vector<uint8_t> triggers = buildinginfo::BuildingTriggerFile(buildinginfo::MinimalBuildingTriggers());
    worldgen::SWorld w(kSide);
    worldgen::CRandom r(11);
    for (int y = kFrom; y < kTo; ++y)
        for (int x = kFrom; x < kTo; ++x) {
            const size_t k = w.Index(x, y);
            w.owner[k] = kComputer;
            w.height[k] = 8;
            if (r.Range(0, 23) == 0)
                w.resource[k] = static_cast<uint8_t>(0x70 | r.Range(1, 15));
        }
    // Each field is 5 x 5 elements around a random centre and overwrites the trees it meets. A
    // centre at 128 or 639 reaches 126 or 641, up to two elements beyond the computer's land but
    // well inside the map.
    for (int i = 0; i < 120; ++i) {
        const int cx = r.Range(kFrom, kTo - 1), cy = r.Range(kFrom, kTo - 1);
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                w.resource[w.Index(x, y)] = static_cast<uint8_t>(0x60 | r.Range(1, 15));
    }
    std::filesystem::create_directories(dir + "/GameData");
    const auto write = [&dir](const char* name, const std::vector<uint8_t>& bytes) {
        ReplaceFileContents((dir + "/GameData/" + name).c_str(), bytes.data(), bytes.size());
    };
    write("buildingInfo.bin", info);
    write("BuildingTrigger.bin", triggers);
    // The data folder is set once both files lie in it. The game is built later still, because
    // this function runs to supply its constructor's argument.
    CHeadlessGame::UseDataFolder(dir);
    CGameStateHandler::InitConfigManager();
    mapwriter::SMissionMap m;
    m.side = kSide;
    m.players = {{0, 900, 900, "Human"}, {0, (kFrom + kTo) / 2, (kFrom + kTo) / 2, "Computer"}};
    m.world = std::make_shared<mapwriter::SEditorWorld>(worldgen::ToEditorWorld(w));
    const std::string path = dir + "/search1024.map";
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

struct SWorldOfTheBench {
    SWorldOfTheBench()
        : game(Map1024()),
          manager(CTiles::EcoSectorIdAt(g_cWorld.WorldIdx((kFrom + kTo) / 2, (kFrom + kTo) / 2)), nullptr, &queue)
    {
    }
    // Members are built in the order declared here. The game comes first because the manager's
    // arguments look up its sector through g_cWorld, and the queue precedes the manager, which is
    // given its address. Destruction runs the other way, so the manager goes before both.
    CHeadlessGame game;
    CAIEventQueue queue;
    CEcoManager manager;
};

SWorldOfTheBench& World()
{
    // Built on the first call, then shared by both benchmarks and their repetitions. That call
    // comes before the timing loop, so making the map and starting the game is not measured.
    static SWorldOfTheBench s_world;
    return s_world;
}

BUILDING_TYPES TypeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? BUILDING_WOODCUTTERHUT : BUILDING_STONECUTTERHUT;
}

void BM_OneShotScan(benchmark::State& state)
{
    SWorldOfTheBench& w = World();
    if (!w.game.Ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const BUILDING_TYPES type = TypeOf(state);
    double total = 0.0;
    int places = 0;
    for (auto _ : state) {
        const double a = CpuMs();
        // Reset for each scan, so the counter reports the places of one scan while total keeps
        // adding up.
        places = 0;
        // Both tests take the same element, the overlap test in packed form x + y * 65536: (130,
        // 200) gives 13107330. The overlap test runs first, and where it reports an overlap the
        // placement test is skipped, so swapping them would change the measured cost.
        for (int y = kFrom; y < kTo; ++y)
            for (int x = kFrom; x < kTo; ++x)
                if (!w.manager.CheckBuildingOverlappingWithinGrid(type, x + y * 65536) &&
                    g_cBuildingMgr.CheckForBuild(x, y, kComputer, type, 0) > 0)
                    ++places;
        total += CpuMs() - a;
    }
    state.counters["places"] = places;
    state.counters["total_ms"] = total / static_cast<double>(state.iterations());
}

void BM_InvokeCalls(benchmark::State& state)
{
    SWorldOfTheBench& w = World();
    if (!w.game.Ok()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const BUILDING_TYPES type = TypeOf(state);
    double total = 0.0, longest = 0.0;
    int calls = 0;
    for (auto _ : state) {
        // Stands outside the CpuMs pairs, so its cost enters neither total_ms nor longest_ms,
        // though the benchmark's own time column includes it.
        w.manager.Discard(type);
        calls = 0;
        int r;
        // A result of 2 means the search has more steps to do; any other value ends it.
        do {
            const double a = CpuMs();
            r = w.manager.Invoke(type);
            const double t = CpuMs() - a;
            total += t;
            // The maximum over all iterations of the run, not an average, so a single slow call
            // shows up here.
            longest = std::max(longest, t);
            ++calls;
        } while (r == 2);
    }
    std::vector<SBUILDINFODATA> fine;
    // Discard runs at the start of an iteration, so the last search's result is still there to
    // read. Its places are summed over the squares to give a count that can be held against the
    // one-shot scan's.
    w.manager.GetBuildPlace(ECO_GRID_16, type, fine);
    size_t places = 0;
    for (const SBUILDINFODATA& n : fine)
        places += n.m_vPlaces.size();
    state.counters["places"] = static_cast<double>(places);
    state.counters["calls"] = calls;
    state.counters["total_ms"] = total / static_cast<double>(state.iterations());
    state.counters["longest_ms"] = longest;
}

BENCHMARK(BM_OneShotScan)->ArgName("stonecutter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_InvokeCalls)->ArgName("stonecutter")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
