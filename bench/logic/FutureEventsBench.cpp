// A full wheel of 16350 events with delays 1 to 64, each run event booked
// again: Execute plus the adds of one tick, against a priority queue ordered
// by due tick and insertion order doing the same work.
#include <benchmark/benchmark.h>

#include <queue>
#include <vector>

#include "BenchWorld.h"
#include "logic/FutureEvents.h"
#include "logic/IAnimalMgr.h"

namespace {

CFutureEvents* s_pWheel = nullptr;
uint32_t s_uNext = 0;

uint32_t NextDelay()
{
    s_uNext = s_uNext * 1103515245u + 12345u;
    return 1 + (s_uNext >> 16) % 64;
}

// Books every run event again, so the wheel stays full.
class CRebook : public IAnimalMgr {
public:
    void UpdateMovingEffect(unsigned a, unsigned, unsigned, unsigned) override
    {
        s_pWheel->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, NextDelay(), 0, a, 0);
    }
    void Clear() override {}
};

void BM_WheelTick(benchmark::State& state)
{
    CGameData& game = BenchWorld(64);
    game.m_uLogicTick = 0;
    CRebook rebook;
    g_pAnimalMgr = &rebook;
    auto wheel = std::make_unique<CFutureEvents>();
    s_pWheel = wheel.get();
    for (int i = 0; i < CFutureEvents::kEventRecords; ++i)
        wheel->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, NextDelay(), 0, static_cast<uint32_t>(i), 0);
    for (auto _ : state) {
        ++game.m_uLogicTick;
        wheel->Execute();
    }
    benchmark::DoNotOptimize(wheel->Record(34));
    g_pAnimalMgr = nullptr;
}
BENCHMARK(BM_WheelTick);

struct SQueued {
    uint32_t due;
    uint32_t seq;
    uint32_t param;
    bool operator<(const SQueued& o) const { return due != o.due ? due > o.due : seq < o.seq; }
};

void BM_PriorityQueueTick(benchmark::State& state)
{
    std::priority_queue<SQueued> queue;
    uint32_t now = 0, seq = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(CFutureEvents::kEventRecords); ++i)
        queue.push({now + NextDelay(), seq++, i});
    uint64_t sum = 0;
    std::vector<SQueued> due;
    for (auto _ : state) {
        ++now;
        due.clear();
        while (!queue.empty() && queue.top().due <= now) {
            due.push_back(queue.top());
            queue.pop();
        }
        for (const SQueued& q : due) {
            sum += q.param;
            queue.push({now + NextDelay(), seq++, q.param});
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PriorityQueueTick);

} // namespace
