// 500 catapults, 500 war ships and 1000 soldiers (the game's swordsmen and
// bowmen) of two players on the 256 x 256 fighting map (CFightingScenario),
// 2,000 ticks of CGameRun::Run with seeded fighting moves: the mean and the
// worst tick (CPU time) against the 1.25 ms tick of game speed 40 (the mean
// should stay below it). Run with the local searches of a walk call reused
// and the catapults' searches over unchanged elements answered from their
// last one (reuse:1) and, as the baseline beside it, every search run anew
// (reuse:0); both must end in the pinned state hash and random state, taken
// with every search run anew. local_searches counts the searches run,
// replayed_searches those a catapult answered from its last one.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pathing/AStar64.h"
#include "Pathing/WalkingBase.h"
#include "headlessgame/FightingScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "../BenchSupport.h"

namespace {

constexpr int kTicks = 2000;
// The state at tick 2,000 in this (release) build, taken with every search
// run anew once the soldiers were the game's own and the hash held the
// trade data, the computer players' chunk, the statistic archive, the
// tiling's tables, the decorations' rotation order, the AI's run phase and
// the players' game records, which the headless game now makes as the
// program does, and the AI's task-force and scheduler order (the random
// state stayed); and again when the generated data folder's buildings kept
// their ways in their rows and boxes and gained every working type (the
// scenario's buildings read them; with the earlier building and sprite
// writers the old hash still held).
constexpr uint64_t kPinnedHash = 0x665adcd4d3e396b0ull;
constexpr uint32_t kPinnedRandom = 0x027041beu;

std::string Map256()
{
    static const std::string path = [] {
        const std::string dir = bench::TempFolder("fighting_bench");
        CHeadlessGame::UseGeneratedDataFolder(dir);
        const std::string p = dir + "/fighting256.map";
        CFightingScenario::WriteMap(p);
        return p;
    }();
    return path;
}

void BM_Fighting2000(benchmark::State& state)
{
    CWalkingBase::s_bReuseSearches = state.range(0) != 0;
    bench::CTickTimes times;
    int catapults = 0, ships = 0, soldiers = 0;
    uint64_t hash = 0;
    uint32_t random = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        CFightingScenario scenario(500, 500, 1000, 4711);
        catapults = scenario.Catapults();
        ships = scenario.Ships();
        soldiers = scenario.Soldiers();
        AStar64::s_sTally = {};
        state.ResumeTiming();
        for (uint32_t t = 0; t < kTicks; ++t)
            times.Time([&] {
                scenario.Orders(t);
                game.Tick();
            });
        state.PauseTiming();
        hash = CGameRun::StateHash();
        random = g_pGameData->m_uRandomState;
        state.ResumeTiming();
    }
    CWalkingBase::s_bReuseSearches = true;
    if (hash != kPinnedHash || random != kPinnedRandom) {
        std::fprintf(stderr, "fighting: hash 0x%016llx random 0x%08x\n", static_cast<unsigned long long>(hash), random);
        state.SkipWithError("the final state is not the pinned one");
        return;
    }
    state.counters["catapults"] = catapults;
    state.counters["war_ships"] = ships;
    state.counters["soldiers"] = soldiers;
    state.counters["kills"] = CFightingScenario::Kills();
    state.counters["local_searches"] = static_cast<double>(AStar64::s_sTally.searches);
    state.counters["replayed_searches"] = static_cast<double>(AStar64::s_sTally.replays);
    times.Report(state, 1.25);
}
BENCHMARK(BM_Fighting2000)->ArgName("reuse")->Arg(0)->Arg(1)->Apply(bench::OneRunFiveTimes);

} // namespace
