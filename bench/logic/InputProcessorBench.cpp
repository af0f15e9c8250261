// A tick of 1023 GUI records in the ring (a selection of one building, ids
// whose handlers keep state 1 and send nothing without a network engine):
// Process, through the ring and the state machine, against the same
// handlers called by a plain switch over the same records.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchWorld.h"
#include "baselib/Evn_Logic.h"
#include "logic/InputProcessor.h"
#include "main/LogicRingBuffer.h"
#include "main/States/IStateGame.h"

namespace {

// Compares two ways to run the same list of GUI events: written to a ring and run by Process, or
// handed straight to the handlers by a switch. Both benchmarks call EnterSelected before timing,
// renew their input with the timer paused and clear the selection at the end. The processor, its
// selection and g_pGame outlive a single benchmark, hence the set-up and clean-up around each
// loop.
constexpr int kRecords = 1023;
const uint32_t kIds[] = {408, 464, 466, 467, 473, 474, 447, 469};

class CBenchGame : public IStateGame {
public:
    int GetPauseCounter() const override { return 0; }
    void Pause(bool) override {}
    void ReadyToGo() override {}
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
};

std::vector<CEvn_Logic> Records()
{
    std::vector<CEvn_Logic> out;
    // The eight ids take turns, so the 1023 records hold each of the first seven 128 times and 469
    // 127 times.
    for (int i = 0; i < kRecords; ++i)
        out.emplace_back(kIds[i % 8], static_cast<uint32_t>(i), static_cast<uint32_t>(i * 3), 1);
    return out;
}

void EnterSelected()
{
    g_cInputProcessor.Reset();
    // Set after Reset and before the dispatch, so that event 490 is handled with one entity
    // selected.
    CInputProcessor::m_vSelection = {9};
    CEvn_Logic grow(490, 0, 0, 1);
    g_cInputProcessor.Dispatch(grow);
}

void BM_ProcessRing(benchmark::State& state)
{
    BenchWorld(64);
    CBenchGame game;
    CLogicRingBuffer ring;
    game.m_pLogicRingBuffer = &ring;
    g_pGame = &game;
    EnterSelected();
    const std::vector<CEvn_Logic> records = Records();
    for (auto _ : state) {
        state.PauseTiming();
        // r is a copy, so the prepared records stay unchanged for the next pass.
        for (CEvn_Logic r : records)
            ring.Write(r);
        state.ResumeTiming();
        g_cInputProcessor.Process();
    }
    benchmark::DoNotOptimize(g_cInputProcessor.GetState());
    // game and ring are locals, so the global must let go of them before they are destroyed.
    g_pGame = nullptr;
    CInputProcessor::m_vSelection.clear();
}
BENCHMARK(BM_ProcessRing);

void BM_PlainSwitch(benchmark::State& state)
{
    BenchWorld(64);
    EnterSelected();
    std::vector<CEvn_Logic> records = Records();
    CInputProcessor& ip = g_cInputProcessor;
    for (auto _ : state) {
        state.PauseTiming();
        // The handlers take a pointer to a record they may change, so each pass gets a fresh copy,
        // made off the clock.
        std::vector<CEvn_Logic> copy = records;
        state.ResumeTiming();
        for (CEvn_Logic& r : copy) {
            // Each id in kIds needs a case here: one without would fall to default and do no work,
            // and the two figures would no longer compare.
            switch (r.m_uiType) {
            case 408: ip.SwitchBuilding(&r); break;
            case 464: ip.CloseSideBar(&r); break;
            case 466: ip.UnitProduction(&r); break;
            case 467: ip.UrgentProduction(&r); break;
            case 473: ip.StorageGoodSwitch(&r); break;
            case 474: ip.VehicleProduction(&r); break;
            case 447: ip.FillTower(&r); break;
            case 469: ip.WeaponAutoproduction(&r); break;
            default: break;
            }
        }
        benchmark::DoNotOptimize(copy.data());
    }
    CInputProcessor::m_vSelection.clear();
}
BENCHMARK(BM_PlainSwitch);

} // namespace

BENCHMARK_MAIN();
