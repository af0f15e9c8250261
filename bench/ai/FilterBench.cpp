// The best-of filter of five fed 10,000 scored entries, against sorting the
// five best of the same entries to the front with std::partial_sort. Both
// make and free the 10,000 entries, as the filter's users do. Target: the
// filter within 2 times the partial sort.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/Filter.h"

namespace {

constexpr int kEntries = 10000;
constexpr int kKept = 5;

struct SScore : IFilterEntry {
    explicit SScore(float v) : m_fValue(v) {}
    float GetFilterValue() const override { return m_fValue; }
    float m_fValue;
};

// Scores as the place searches give them: spread over a few thousand.
const std::vector<float>& Scores()
{
    static const std::vector<float> scores = [] {
        std::vector<float> v(kEntries);
        uint32_t s = 12345;
        for (float& f : v) {
            s = s * 1664525u + 1013904223u;
            f = static_cast<float>((s >> 8) % 4000) + 0.5f;
        }
        return v;
    }();
    return scores;
}

void BM_Filter(benchmark::State& state)
{
    const std::vector<float>& scores = Scores();
    for (auto _ : state) {
        CFilter filter(kKept);
        for (float v : scores)
            filter.AddFilterEntry(new SScore(v));
        benchmark::DoNotOptimize(filter.GetFilterEntry(0));
    }
}

void BM_PartialSort(benchmark::State& state)
{
    const std::vector<float>& scores = Scores();
    for (auto _ : state) {
        std::vector<std::unique_ptr<IFilterEntry>> entries;
        entries.reserve(scores.size());
        for (float v : scores)
            entries.push_back(std::make_unique<SScore>(v));
        std::partial_sort(entries.begin(), entries.begin() + kKept, entries.end(),
                          [](const auto& a, const auto& b) { return a->GetFilterValue() > b->GetFilterValue(); });
        benchmark::DoNotOptimize(entries.front().get());
    }
}

BENCHMARK(BM_PartialSort)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Filter)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
