// 1000 carts of two players on a 256 x 256 mission map, every fourth in a
// group, with group and single orders, 2,000 ticks of CGameRun::Run: the
// mean and the worst tick against the 1.25 ms tick of game speed 40 (the
// mean should stay below it, the worst below 50 ms).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "headlessgame/CartScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "mapwriter/MissionMapWriter.h"

namespace {

constexpr int kTicks = 2000;

std::string Map256()
{
    static const std::string path = [] {
        const char* t = std::getenv("TMPDIR");
        std::string tmpl = std::string(t && *t ? t : "/tmp") + "/cart_bench.XXXXXX";
        const std::string dir = mkdtemp(tmpl.data());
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
    double worst = 0.0;
    double total = 0.0;
    int carts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CHeadlessGame game(Map256());
        if (!game.Ok()) {
            state.SkipWithError("the game did not start");
            return;
        }
        CCartScenario scenario(1000, 12345);
        carts = scenario.Carts();
        state.ResumeTiming();
        for (uint32_t t = 0; t < kTicks; ++t) {
            const auto a = std::chrono::steady_clock::now();
            scenario.Orders(t);
            game.Tick();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
            worst = std::max(worst, ms);
            total += ms;
        }
    }
    state.counters["carts"] = carts;
    state.counters["mean_tick_ms"] = total / (static_cast<double>(state.iterations()) * kTicks);
    state.counters["worst_tick_ms"] = worst;
}
BENCHMARK(BM_Carts1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
