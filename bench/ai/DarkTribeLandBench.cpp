// The Zovi Vurud economy AI following 1000 dark-land changes on a 256 x 256
// map, the dark block growing row by row below it: each change handed to
// UpdateLandChangement and followed by Execute, against making the AI's
// lists afresh from the world after each change (and running Execute).
// Both turn the element dark and tell the resource map. Target: the
// incremental way at least 50 times cheaper. cpu_ms is the CPU time of
// the whole loop, the world change included, which both pay alike (the
// flag and the resource map's recount of the square; timed alone beside
// them) and which is no work of the AI. ai_kcycles is the AI's own work
// alone: the processor's time-stamp counter read around the AI's part of
// each change (a few nanoseconds a read), summed. The world is put back
// between iterations outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "ai/AIDarkTribe.h"
#include "ai/IAIEnvironment.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "baselib/ReplaceFile.h"
#include "buildinginfo/BuildingInfoWriter.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameStateHandler.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "worldgen/WorldGen.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

// A cheap clock for the short AI parts of a change.
inline uint64_t Cycles()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

constexpr int kSide = 256;
constexpr int kDarkFrom = 64, kDarkTo = 192;  // the dark block's element range, both axes
constexpr int kChanges = 1000;
constexpr int kComputer = 2;

std::string Map256()
{
    const std::string dir = bench::TempFolder("dark_tribe_land_bench");
    const std::vector<uint8_t> info = buildinginfo::BuildingInfoFile(buildinginfo::MinimalBuildingInfo());
    const std::vector<uint8_t> triggers = buildinginfo::BuildingTriggerFile(buildinginfo::MinimalBuildingTriggers());
    worldgen::SWorld w(kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const size_t k = w.Index(x, y);
            w.height[k] = 8;
            if (x >= kDarkFrom && x < kDarkTo && y >= kDarkFrom && y < kDarkTo)
                w.dark[k] = 1;
        }
    std::filesystem::create_directories(dir + "/GameData");
    const auto write = [&dir](const char* name, const std::vector<uint8_t>& bytes) {
        ReplaceFileContents((dir + "/GameData/" + name).c_str(), bytes.data(), bytes.size());
    };
    write("buildingInfo.bin", info);
    write("BuildingTrigger.bin", triggers);
    CHeadlessGame::UseDataFolder(dir);
    CGameStateHandler::InitConfigManager();
    mapwriter::SMissionMap m;
    m.side = kSide;
    m.players = {{0, 20, 20, "Human"}, {0, 128, 128, "Computer"}};
    m.world = std::make_shared<mapwriter::SEditorWorld>(worldgen::ToEditorWorld(w));
    const std::string path = dir + "/dark256.map";
    mapwriter::MissionMapWriter(m).Write(path, nullptr);
    return path;
}

// The elements that turn dark, in order: the rows below the block, left
// to right.
std::vector<int> Changes()
{
    std::vector<int> v;
    for (int i = 0; i < kChanges; ++i)
        v.push_back(kDarkFrom + i % (kDarkTo - kDarkFrom) + (kDarkTo + i / (kDarkTo - kDarkFrom)) * kSide);
    return v;
}

struct SWorldOfTheBench {
    SWorldOfTheBench() : game(Map256(), {kComputer}), changes(Changes()) {}
    bool Ready() const { return game.Ok() && g_cWorld.HasLayers() && IAIEnvironment::m_iWorldWidthHeigth == kSide; }
    void Darken(int k) const
    {
        g_cWorld.m_pFlags->m_pData[k] |= WORLD_FLAG_DARK_LAND;
        CAIResourceMap::NotifyDarkLandChange(k % kSide, k / kSide, true);
    }
    void Restore() const
    {
        for (int k : changes)
            g_cWorld.m_pFlags->m_pData[k] &= static_cast<uint8_t>(~WORLD_FLAG_DARK_LAND);
        for (int k : changes)
            CAIResourceMap::NotifyDarkLandChange(k % kSide, k / kSide, false);
    }
    CHeadlessGame game;
    std::vector<int> changes;
};

SWorldOfTheBench& World()
{
    static SWorldOfTheBench s_world;
    return s_world;
}

void BM_RebuildEachChange(benchmark::State& state)
{
    SWorldOfTheBench& w = World();
    if (!w.Ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    double total = 0.0;
    uint64_t ai = 0;
    size_t border = 0;
    for (auto _ : state) {
        w.Restore();
        const double a = bench::CpuMs();
        for (int k : w.changes) {
            w.Darken(k);
            const uint64_t c = Cycles();
            {
                CAIDarkTribe eco(kComputer);
                eco.InitDarkTribeElements();
                eco.Execute();
                border = eco.BorderSquares().size();
            }
            ai += Cycles() - c;
            benchmark::DoNotOptimize(border);
        }
        total += bench::CpuMs() - a;
    }
    state.counters["border"] = static_cast<double>(border);
    state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
    state.counters["ai_kcycles"] = static_cast<double>(ai) / 1e3 / static_cast<double>(state.iterations());
}

void BM_UpdateEachChange(benchmark::State& state)
{
    SWorldOfTheBench& w = World();
    if (!w.Ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    double total = 0.0;
    uint64_t ai = 0;
    size_t border = 0;
    for (auto _ : state) {
        w.Restore();
        CAIDarkTribe eco(kComputer);
        eco.InitDarkTribeElements();
        const double a = bench::CpuMs();
        for (int k : w.changes) {
            w.Darken(k);
            const uint64_t c = Cycles();
            eco.UpdateLandChangement(k % kSide, k / kSide, true);
            eco.Execute();
            ai += Cycles() - c;
        }
        total += bench::CpuMs() - a;
        border = eco.BorderSquares().size();
        benchmark::DoNotOptimize(border);
    }
    state.counters["border"] = static_cast<double>(border);
    state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
    state.counters["ai_kcycles"] = static_cast<double>(ai) / 1e3 / static_cast<double>(state.iterations());
}

void BM_WorldChangesAlone(benchmark::State& state)
{
    SWorldOfTheBench& w = World();
    if (!w.Ready()) {
        state.SkipWithError("the game did not start");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        w.Restore();
        const double a = bench::CpuMs();
        for (int k : w.changes)
            w.Darken(k);
        total += bench::CpuMs() - a;
    }
    state.counters["cpu_ms"] = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_WorldChangesAlone)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RebuildEachChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_UpdateEachChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
