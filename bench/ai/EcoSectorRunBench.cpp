// Each run of a computer player's economy AI in the economy scenario on a
// 1024 x 1024 map (a Roman computer player left to its economy AI for
// 20,000 ticks) against the 50 ms logic tick: target p99 below 1 % of it.
// The economy AI is wrapped, through the factory table the assembly fills,
// in a timer of its runs (thread CPU time); the whole tick is timed beside
// it. Each repetition plays a fresh game of the same map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../BenchSupport.h"
#include "ai/EcoSectorAI.h"
#include "ai/IAIEcoSectorAI.h"
#include "ai/Schedule.h"
#include "headlessgame/EconomyScenario.h"
#include "headlessgame/HeadlessGame.h"
#include "main/GameData.h"

namespace {

constexpr uint32_t kSide = 1024;
constexpr uint32_t kTicks = 20000;
constexpr double kTickMs = 50.0;

struct SRunTimes {
    std::vector<double> ms;
    std::vector<uint32_t> ticks;
    std::vector<uint8_t> searching;  // a build-place search held the schedule's focus
    std::vector<uint16_t> entries;   // schedule entries before the run
};

SRunTimes s_sTimes;
IAIEcoSectorAI* (*s_pMake)(IAIEcoManager*) = nullptr;

// The economy AI with its runs timed.
class CTimedEcoSectorAI final : public IAIEcoSectorAI {
public:
    explicit CTimedEcoSectorAI(IAIEcoSectorAI* inner) : m_pInner(inner) {}
    int Execute() override
    {
        const auto* eco = dynamic_cast<const CEcoSectorAI*>(m_pInner);
        s_sTimes.searching.push_back(eco && eco->Schedule().FocusKey() != 0);
        s_sTimes.entries.push_back(static_cast<uint16_t>(eco ? eco->Schedule().Entries().Count() : 0));
        const double a = bench::CpuMs();
        const int r = m_pInner->Execute();
        s_sTimes.ms.push_back(bench::CpuMs() - a);
        s_sTimes.ticks.push_back(g_pGameData ? g_pGameData->m_uLogicTick : 0u);
        return r;
    }
    void Release() override
    {
        m_pInner->Release();
        delete this;
    }
    int PutUpBuilding(int type, int x, int y, int unused) override { return m_pInner->PutUpBuilding(type, x, y, unused); }
    int Flags() override { return m_pInner->Flags(); }
    void SetFlags(int flags) override { m_pInner->SetFlags(flags); }

private:
    ~CTimedEcoSectorAI() = default;
    IAIEcoSectorAI* m_pInner;
};

IAIEcoSectorAI* MakeTimed(IAIEcoManager* manager)
{
    IAIEcoSectorAI* inner = s_pMake ? s_pMake(manager) : nullptr;
    return inner ? new CTimedEcoSectorAI(inner) : nullptr;
}

const std::string& Map()
{
    static const std::string s_sMap = [] {
        const std::string dir = bench::TempFolder("eco_run_bench");
        CHeadlessGame::UseGeneratedDataFolder(dir);
        const std::string path = dir + "/eco1024.map";
        CEconomyScenario::WriteMap(path, kSide);
        return path;
    }();
    return s_sMap;
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t at = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[at];
}

void BM_EcoSectorAIRun(benchmark::State& state)
{
    const std::string& map = Map();
    for (auto _ : state) {
        state.PauseTiming();
        s_sTimes = {};
        // The castle's sector AI makes its economy AI while the game is
        // set up, through the factory table the assembly fills once per
        // process (a first game fills it): wrapped before the game starts.
        static const bool s_bInstalled = [&map] { return CHeadlessGame(map, {CEconomyScenario::kComputer}).Ok(); }();
        SEcoAIFactories& f = EcoAIFactories();
        s_pMake = f.CreateEcoSectorAI;
        f.CreateEcoSectorAI = &MakeTimed;
        CHeadlessGame game(map, {CEconomyScenario::kComputer});
        if (!s_bInstalled || !game.Ok()) {
            f.CreateEcoSectorAI = s_pMake;
            state.SkipWithError("the game did not start");
            return;
        }
        bench::CTickTimes ticks;
        double runMs = 0.0;
        for (uint32_t t = 0; t < kTicks; ++t)
            ticks.Time([&] { game.Tick(); });
        f.CreateEcoSectorAI = s_pMake;
        const int sectors = CEconomyScenario::SectorAIs(CEconomyScenario::kComputer);
        for (double ms : s_sTimes.ms)
            runMs += ms;
        const auto worst = std::max_element(s_sTimes.ms.begin(), s_sTimes.ms.end());
        state.SetIterationTime(runMs / 1e3);
        state.counters["sector_ais"] = sectors;
        state.counters["runs"] = static_cast<double>(s_sTimes.ms.size());
        state.counters["p50_ms"] = Percentile(s_sTimes.ms, 0.50);
        state.counters["p99_ms"] = Percentile(s_sTimes.ms, 0.99);
        state.counters["p99_share_of_tick_pct"] = 100.0 * Percentile(s_sTimes.ms, 0.99) / kTickMs;
        state.counters["max_ms"] = worst == s_sTimes.ms.end() ? 0.0 : *worst;
        state.counters["max_at_tick"] =
            worst == s_sTimes.ms.end() ? 0.0 : s_sTimes.ticks[static_cast<size_t>(worst - s_sTimes.ms.begin())];
        const size_t at = worst == s_sTimes.ms.end() ? 0 : static_cast<size_t>(worst - s_sTimes.ms.begin());
        state.counters["max_in_search"] = s_sTimes.searching.empty() ? 0 : s_sTimes.searching[at];
        state.counters["max_entries"] = s_sTimes.entries.empty() ? 0 : s_sTimes.entries[at];
        state.counters["build_orders_sites"] = CEconomyScenario::Sites(CEconomyScenario::kComputer, 1) +
                                               CEconomyScenario::Sites(CEconomyScenario::kComputer, 4);
        ticks.Report(state, kTickMs);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_EcoSectorAIRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace
