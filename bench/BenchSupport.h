#pragma once
// What the game benchmarks share: the thread's CPU time (on a loaded
// machine the wall clock counts the other programs' turns as well), a
// fresh folder under TMPDIR (or /tmp) for the data and maps they write, a
// file's size, and the tick timing and the runs of the scenario benchmarks.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

inline double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// The folders TempFolder made, removed when the program ends.
class CTempFolders {
public:
    ~CTempFolders()
    {
        for (const std::string& f : m_vFolders) {
            std::error_code ec;
            std::filesystem::remove_all(f, ec);
        }
    }
    std::vector<std::string> m_vFolders;
};

// A new folder named after the prefix; kept for the program's run and
// removed at its end (empty when none can be made).
inline std::string TempFolder(const char* prefix)
{
    static CTempFolders s_cFolders;
    const char* t = std::getenv("TMPDIR");
    std::string tmpl = std::string(t && *t ? t : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(tmpl.data()))
        return std::string();
    s_cFolders.m_vFolders.push_back(tmpl);
    return tmpl;
}

// The size of the file in bytes (0 when it cannot be opened).
inline long FileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// A scenario benchmark's runs: one iteration each, five repetitions, in
// milliseconds, their aggregates shown (apply to the registration).
inline void OneRunFiveTimes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->DisplayAggregatesOnly(true);
}

// Mean and worst tick in CPU time over every repetition's ticks, reported
// against the budget of one logic tick.
class CTickTimes {
public:
    template <class Tick>
    void Time(Tick&& tick)
    {
        const double a = CpuMs();
        tick();
        const double ms = CpuMs() - a;
        m_dWorst = std::max(m_dWorst, ms);
        m_dTotal += ms;
        ++m_iTicks;
    }
    void Report(benchmark::State& state, double budgetMs) const
    {
        state.counters["mean_tick_ms"] = m_iTicks ? m_dTotal / m_iTicks : 0.0;
        state.counters["worst_tick_ms"] = m_dWorst;
        state.counters["budget_ms"] = budgetMs;
    }

private:
    double m_dWorst = 0.0;
    double m_dTotal = 0.0;
    long m_iTicks = 0;
};

} // namespace bench
