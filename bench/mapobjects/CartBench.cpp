// 1000 carts of two players on a 256 x 256 mission map, every fourth in a
// group, with group and single orders, 2,000 ticks of CGameRun::Run: the
// mean and the worst tick against the 1.25 ms tick of game speed 40 (the
// mean should stay below it, the worst below 20 ms), in CPU time. Run with
// the local searches of a walk call reused and the carts' searches over
// unchanged elements answered from their last one (reuse:1) and, as the
// baseline beside it, every search run anew (reuse:0, the code before the
// reuse); both must end in the pinned state hash and random state.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Pathing/AStar64.h"
#include "Pathing/WalkingBase.h"
#include "headlessgame/CartScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"
#include "main/GameRun.h"
#include "mapwriter/MissionMapWriter.h"
#include "../BenchSupport.h"

namespace {

constexpr int kTicks = 2000;
// The state at tick 2,000, taken with every search run anew.
constexpr uint64_t kPinnedHash = 0x0c0152b34af2e984ull;
constexpr uint32_t kPinnedRandom = 0xa2d8afc6u;

std::string Map256()
{
    static const std::string path = [] {
        const std::string dir = bench::TempFolder("cart_bench");
        CHeadlessGame::UseDataFolder(dir);
        mapwriter::SMissionMap m;
        m.side = 256;
        const std::string p = dir + "/carts256.map";
        mapwriter::MissionMapWriter(m).Write(p, nullptr);
        return p;
    }();
    return path;
}

void BM_Carts1000(benchmark::State& state)
{
    CWalkingBase::s_bReuseSearches = state.range(0) != 0;
    bench::CTickTimes times;
    int carts = 0;
    uint64_t hash = 0;
    uint32_t random = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        CCartScenario scenario(1000, 12345);
        carts = scenario.Carts();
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
        std::fprintf(stderr, "carts: hash 0x%016llx random 0x%08x\n", static_cast<unsigned long long>(hash), random);
        state.SkipWithError("the final state is not the pinned one");
        return;
    }
    state.counters["local_searches"] = static_cast<double>(AStar64::s_sTally.searches);
    state.counters["replayed_searches"] = static_cast<double>(AStar64::s_sTally.replays);
    state.counters["carts"] = carts;
    times.Report(state, 1.25);
}
BENCHMARK(BM_Carts1000)->ArgName("reuse")->Arg(0)->Arg(1)->Apply(bench::OneRunFiveTimes);

} // namespace
