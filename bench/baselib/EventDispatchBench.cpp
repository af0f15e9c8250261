// Cost of one event dispatch through the event engine with 50 registered
// handles, against a plain loop of virtual calls over the same handles.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"

namespace {

// Times three ways of sending an event through the engine and one hand-written loop, all over an
// identical set of handles. Each benchmark builds its own handles first and then registers their
// raw pointers, so the handles outlive the engine or list that refers to them. Setup stays outside
// the timed loop. The event number changes on every pass, and the results go through DoNotOptimize
// so that the work is kept.
constexpr int kHandles = 50;

// Declines every event but the one numbered after it; the last handle
// accepts everything, so each dispatch visits all 50.
class CBenchHandle final : public IEvn_Handle {
public:
    explicit CBenchHandle(uint32_t id, bool last) : m_uiId(id), m_bLast(last) {}
    bool OnEvent(CEvn_Event& event) override
    {
        // The running sum gives every call a side effect on the handle; it may wrap, as it is
        // unsigned.
        m_uiSeen += event.m_uiWParam;
        return m_bLast || event.m_uiType == m_uiId;
    }
    uint32_t m_uiId;
    bool m_bLast;
    uint32_t m_uiSeen = 0;
};

struct SHandles {
    SHandles()
    {
        // Ids run from 1000 to 1049. The benchmarks send types 1 and 5001, which match none of
        // them, so only handle 49 accepts, through its last flag.
        for (int i = 0; i < kHandles; ++i)
            handles.push_back(std::make_unique<CBenchHandle>(1000 + i, i == kHandles - 1));
    }
    std::vector<std::unique_ptr<CBenchHandle>> handles;
};

void BM_EngineSendAMessage(benchmark::State& state)
{
    SHandles h;
    IEventEngine engine;
    for (auto& p : h.handles)
        engine.RegisterHandle(p.get());
    uint32_t tick = 0;
    engine.m_pTickSource = &tick;
    for (auto _ : state) {
        ++tick;
        benchmark::DoNotOptimize(engine.SendAMessage(CEvn_Event(1, tick, 0)));
    }
    state.SetItemsProcessed(state.iterations());
    // Rate and invert together give time divided by handle calls: 1,000,000 passes in 0.1 s are
    // 50,000,000 calls, shown as 2n, in seconds.
    state.counters["ns/handle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHandles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineSendAMessage);

void BM_EngineSendLogic(benchmark::State& state)
{
    SHandles h;
    IEventEngine engine;
    for (auto& p : h.handles)
        engine.RegisterHandle(p.get());
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        benchmark::DoNotOptimize(engine.SendAMessage(CEvn_Logic(5001, n, 0, 1)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineSendLogic);

void BM_EngineSendRawEvent(benchmark::State& state)
{
    SHandles h;
    IEventEngine engine;
    for (auto& p : h.handles)
        engine.RegisterHandle(p.get());
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        benchmark::DoNotOptimize(engine.SendRawEvent(1, n, 0));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineSendRawEvent);

// The yardstick: the same 50 virtual calls from a vector, no engine.
void BM_PlainVirtualLoop(benchmark::State& state)
{
    SHandles h;
    std::vector<IEvn_Handle*> list;
    for (auto& p : h.handles)
        list.push_back(p.get());
    uint32_t n = 0;
    for (auto _ : state) {
        ++n;
        // Built inside the loop, so the yardstick also pays for constructing an event on each
        // pass.
        CEvn_Event e(1, n, 0);
        int result = 0;
        for (IEvn_Handle* p : list)
            if (p->OnEvent(e)) {
                result = 1;
                break;
            }
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["ns/handle"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kHandles,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop);

} // namespace
