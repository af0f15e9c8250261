// One logic tick of 65,000 entities that each re-book themselves at a
// random delay of 1 to 31 ticks (drawn anew at every booking, so about one
// entity in 16 is due per tick) and do no other work: the update wheel,
// which touches only the entities whose slot has come, against a loop that
// polls every entity every tick and lets the due ones draw their next delay
// the same way; and the floor of any tick, the due entities' own work alone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

constexpr int kEntities = 65000;

// The logic's random formula: state times 1812433253 plus 1, upper 16 bits.
uint32_t s_uRandom = 290671;
int64_t s_iUpdates = 0;  // updates run, for the per-tick counter
int NextDelay()
{
    s_uRandom = s_uRandom * 1812433253u + 1;
    return 1 + static_cast<int>((s_uRandom >> 16) % 31);
}

class CWheelEntity : public IAnimatedEntity {
public:
    explicit CWheelEntity(int id) : IAnimatedEntity(id) {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    void LogicUpdate() override
    {
        ++s_iUpdates;
        RegisterForLogicUpdate(NextDelay());
    }
    // The polled form: count down, and do the (empty) work when due.
    virtual void Poll()
    {
        if (--m_iCountdown > 0)
            return;
        ++s_iUpdates;
        m_iCountdown = NextDelay();
    }
    // What a due entity does besides booking, for the floor below.
    virtual void DueWork()
    {
        ++s_iUpdates;
        m_iCountdown = NextDelay();
    }
    int m_iCountdown = 1;
};

struct SWorld {
    SWorld()
    {
        std::mt19937 rng(11);
        for (int i = 0; i < kEntities; ++i) {
            const int delay = 1 + static_cast<int>(rng() % 31);
            auto* e = new CWheelEntity(CMapObjectMgr::GetFreeSlot());
            e->m_iCountdown = delay;
            e->RegisterForLogicUpdate(delay);
            all.push_back(e);
        }
        for (int t = 0; t < 64; ++t)  // reach the steady state
            mgr.LogicUpdate();
    }
    CMapObjectMgr mgr;
    std::vector<CWheelEntity*> all;
};

SWorld& World()
{
    static SWorld* s_pWorld = new SWorld();
    return *s_pWorld;
}

void BM_UpdateWheelTick(benchmark::State& state)
{
    SWorld& w = World();
    s_iUpdates = 0;
    for (auto _ : state)
        w.mgr.LogicUpdate();
    state.counters["due_per_tick"] = static_cast<double>(s_iUpdates) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateWheelTick)->Unit(benchmark::kMicrosecond);

void BM_PollEveryEntityTick(benchmark::State& state)
{
    SWorld& w = World();
    s_iUpdates = 0;
    for (auto _ : state) {
        for (CWheelEntity* e : w.all)
            e->Poll();
        benchmark::ClobberMemory();
    }
    state.counters["due_per_tick"] = static_cast<double>(s_iUpdates) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PollEveryEntityTick)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The floor of any tick: the due entities' own work alone (a call, the count
// and the draw of the next delay, which waits on the previous draw), as many
// times as entities are due per tick, on entities already in the cache and
// without any booking.
void BM_DueWorkOnlyFloor(benchmark::State& state)
{
    SWorld& w = World();
    const size_t due = kEntities / 16;  // the mean delay is 16 ticks
    s_iUpdates = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < due; ++i)
            w.all[i % 64]->DueWork();
        benchmark::ClobberMemory();
    }
    state.counters["due_per_tick"] = static_cast<double>(s_iUpdates) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DueWorkOnlyFloor)->Unit(benchmark::kMicrosecond);

} // namespace
