// One logic tick on a 512 x 512 map in 50 economic sectors with 4000
// buildings, whose role asks its sector for a worker and, none coming,
// asks again 31 ticks later, and 20000 piles with goods; beside the same
// tick on the empty map. The budget is 1 % of the 50 ms tick.
#include <benchmark/benchmark.h>

#include "BuildingBenchWorld.h"

namespace {

using namespace BuildingBench;

SBenchGame& Game()
{
    static SBenchGame s_cGame;
    return s_cGame;
}

void Ticks(benchmark::State& state, SBenchGame& g)
{
    const int64_t visits = CBenchRole::s_iVisits;
    for (auto _ : state) {
        ++g.game.m_uLogicTick;
        g.logic->Effects()->SetEffectsViewport(0, 0, 0, 0, 0);
        g.logic->LogicUpdate();
    }
    state.counters["buildings"] = g.buildings;
    state.counters["piles"] = g.piles;
    state.counters["sectors"] = kSectors;
    state.counters["visits/tick"] =
        static_cast<double>(CBenchRole::s_iVisits - visits) / static_cast<double>(state.iterations());
}

void BM_LogicUpdate512Empty(benchmark::State& state)
{
    Ticks(state, Game());
}
BENCHMARK(BM_LogicUpdate512Empty);

void BM_LogicUpdate512BuildingsPiles(benchmark::State& state)
{
    SBenchGame& g = Game();
    if (!g.buildings)
        g.Populate();
    Ticks(state, g);
}
BENCHMARK(BM_LogicUpdate512BuildingsPiles);

} // namespace
