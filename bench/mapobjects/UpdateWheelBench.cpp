// One logic tick of 65,000 entities that each re-book themselves at a
// random delay of 1 to 31 ticks and do no other work: the update wheel,
// which touches only the entities whose slot has come, against a loop that
// polls every entity every tick.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

constexpr int kEntities = 65000;

class CWheelEntity : public IAnimatedEntity {
public:
    CWheelEntity(int id, int delay) : IAnimatedEntity(id), m_iDelay(delay) {}
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
    void LogicUpdate() override { RegisterForLogicUpdate(m_iDelay); }
    // The polled form: count down, and do the (empty) work when due.
    virtual void Poll()
    {
        if (--m_iCountdown > 0)
            return;
        m_iCountdown = m_iDelay;
        ++m_iRuns;
    }
    int m_iDelay;
    int m_iCountdown = 1;
    int m_iRuns = 0;
};

struct SWorld {
    SWorld()
    {
        std::mt19937 rng(11);
        for (int i = 0; i < kEntities; ++i) {
            const int delay = 1 + static_cast<int>(rng() % 31);
            auto* e = new CWheelEntity(CMapObjectMgr::GetFreeSlot(), delay);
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
    for (auto _ : state)
        w.mgr.LogicUpdate();
}
BENCHMARK(BM_UpdateWheelTick)->Unit(benchmark::kMicrosecond);

void BM_PollEveryEntityTick(benchmark::State& state)
{
    SWorld& w = World();
    for (auto _ : state) {
        for (CWheelEntity* e : w.all)
            e->Poll();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PollEveryEntityTick)->Unit(benchmark::kMicrosecond);

} // namespace
