// One logic tick on a 1024 x 1024 map with a full wheel and a full pool
// (viewport set and all rows drawn each tick is the renderer's part and not
// timed), against the 50 ms tick.
#include <benchmark/benchmark.h>

#include "BenchWorld.h"
#include "logic/Effects.h"
#include "logic/FutureEvents.h"
#include "logic/Logic.h"

namespace {

void BM_LogicUpdate1024(benchmark::State& state)
{
    CGameData& game = BenchWorld(1024);
    game.m_uLogicTick = 0;
    for (int i = 0; i < 1024 * 1024; i += 5)
        g_cWorld.m_pResources->m_pData[i] = 3;  // fish to drift
    CLogic logic;
    for (uint32_t i = 0; i < static_cast<uint32_t>(CFutureEvents::kEventRecords); ++i)
        logic.FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1 + i % 64, 0, i, 0);
    for (int i = 0; i < 4094; ++i)
        logic.Effects()->AddEffect(EFFECT_SMOKE01, 0, (i * 37) % 1024, (i * 11) % 1024, 0, 1 << 30, false);
    for (auto _ : state) {
        ++game.m_uLogicTick;
        logic.Effects()->SetEffectsViewport(0, 0, 0, 0, 0);
        logic.LogicUpdate();
        // The wheel stays full.
        state.PauseTiming();
        while (logic.FutureEvents()->AddFutureEvent32(FUTURE_EVENT_DAMAGE_ENTITY, 1 + game.m_uLogicTick % 64, 0, 0, 0)) {
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LogicUpdate1024);

} // namespace
