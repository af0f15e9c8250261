// AddHomlings(x, y, player, carrier, 1000, 0) beside 3,000 carriers already
// standing around the place on a 256 x 256 mission map, against the full
// scan it replaces (the spiral searched from its start for every unit),
// which must give the same game: the state hash is compared. Target: 20
// times faster. CPU time of the call alone, medians of five repetitions.
#include <benchmark/benchmark.h>

#include <string>

#include "../BenchSupport.h"
#include "datagen/DataFolderGenerator.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapwriter/MissionMapWriter.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

constexpr int kCrowd = 3000;
constexpr int kAdded = 1000;
constexpr int kAt = 128;
// What the manager's own search skips besides a taken element.
constexpr uint8_t kBlockers = 0x39;
uint64_t s_uBaselineHash = 0;

using bench::CpuMs;

std::string Map256()
{
    static const std::string path = [] {
        const std::string dir = bench::TempFolder("add_homlings_bench");
        datagen::SDataFolderOptions o;
        o.sound = o.fonts = o.texts = false;
        datagen::GenerateDataFolder(dir, o);
        CHeadlessGame::UseDataFolder(dir);
        CGameStateHandler::InitConfigManager();
        mapwriter::SMissionMap m;
        m.side = 256;
        const std::string p = dir + "/units256.map";
        mapwriter::MissionMapWriter(m).Write(p, nullptr);
        return p;
    }();
    return path;
}

// The spiral from its start for every unit.
void FullScan(int x, int y, int player, int type, int n)
{
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < CSpiralOffsets::kOffsetCount; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
            const int px = x + o.dx, py = y + o.dy;
            if (!g_cWorld.IsOnMap(px, py))
                continue;
            const int index = g_cWorld.WorldIdx(px, py);
            if (g_cWorld.HomlingId(index) != 0 || (g_cWorld.Flags(index) & kBlockers))
                continue;
            if (g_cHomlingMgr.AddHomling(px, py, player, type, 0) > 0)
                break;
        }
}

void BM_AddHomlings(benchmark::State& state)
{
    const bool scan = state.range(0) == 0;
    double total = 0.0;
    uint64_t hash = 0;
    int made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        g_cHomlingMgr.AddHomlings(kAt, kAt, 1, HOMLING_CARRIER, kCrowd, 0);
        const int before = g_cHomlingMgr.NumberOfHomling(1, HOMLING_CARRIER);
        state.ResumeTiming();
        const double a = CpuMs();
        if (scan)
            FullScan(kAt, kAt, 1, HOMLING_CARRIER, kAdded);
        else
            g_cHomlingMgr.AddHomlings(kAt, kAt, 1, HOMLING_CARRIER, kAdded, 0);
        total += CpuMs() - a;
        state.PauseTiming();
        made = g_cHomlingMgr.NumberOfHomling(1, HOMLING_CARRIER) - before;
        hash = CGameRun::StateHash();
        state.ResumeTiming();
    }
    if (scan) {
        s_uBaselineHash = hash;
    } else if (hash != s_uBaselineHash) {
        state.SkipWithError("not the full scan's game");
        return;
    }
    state.counters["made"] = made;
    state.counters["call_ms"] = total / static_cast<double>(state.iterations());
}
// The scan first: the spiral's runs compare their game with its.
BENCHMARK(BM_AddHomlings)->ArgName("spiral")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);

} // namespace
