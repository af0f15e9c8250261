// The AVM1 interpreter: a DefineFunction2 loop of 10^6 iterations (inc,
// add_t, lt_t, branch_if_true) in registers and on named locals, against
// a plain C++ loop doing the same arithmetic (target: the register form
// within 200x of it); and one top-level run that spends the default action
// budget, against the 16.7 ms frame (target: at most half of it).
// Counters: actions per second and system-heap allocations per iteration
// (counted outside the sanitizer builds only; -1 there).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Utils/GameAlloc.h"
#include "swf/action_buffer.h"
#include "swf/avm1_limits.h"
#include "swf_bench_stage.h"
#include "swfwriter/Avm1Assembler.h"

#if defined(__SANITIZE_ADDRESS__)
#define AVM1_BENCH_COUNTS_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AVM1_BENCH_COUNTS_MALLOC 0
#endif
#endif
#ifndef AVM1_BENCH_COUNTS_MALLOC
#define AVM1_BENCH_COUNTS_MALLOC 1
#endif

#if AVM1_BENCH_COUNTS_MALLOC
// Every system-heap request of the process is counted.
namespace {
long long g_mallocs = 0;
}
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size)
{
    ++g_mallocs;
    return __libc_malloc(size);
}
#endif

namespace {

constexpr int kIterations = 1000000;

long long mallocs()
{
#if AVM1_BENCH_COUNTS_MALLOC
    return g_mallocs;
#else
    return -1;
#endif
}

// 10 actions per iteration.
const char* const kRegisterLoop = "function2 \"loop\" 3 0x2A {\n"
                                  "push_data 0\nstore_register 1\nstore_register 2\npop\n"
                                  "top:\npush_data r:2 r:1\nadd_t\nstore_register 2\npop\n"
                                  "push_data r:1\ninc\nstore_register 1\npush_data 1000000\nlt_t\n"
                                  "branch_if_true top\npush_data r:2\nreturn\n}\n";
constexpr int kRegisterActions = 10;

// 15 actions per iteration.
const char* const kNamedLoop = "function2 \"loop\" 0 0x2A {\n"
                               "push_data \"i\" 0\nset_local\npush_data \"acc\" 0\nset_local\n"
                               "top:\npush_data \"acc\" \"acc\"\nget_var\npush_data \"i\"\nget_var\nadd_t\nset_local\n"
                               "push_data \"i\" \"i\"\nget_var\ninc\nset_local\n"
                               "push_data \"i\"\nget_var\npush_data 1000000\nlt_t\nbranch_if_true top\n"
                               "push_data \"acc\"\nget_var\nreturn\n}\n";
constexpr int kNamedActions = 15;

// The empty movie, with a buffer of code defined once in the root's
// environment and a buffer that calls it.
struct stage : swf_bench_stage {
    stage() : swf_bench_stage(CSwfMovieWriter().ShowFrame().End().Build()) {}
    void load(const std::string& text)
    {
        const SwfBytes bytes = Avm1(text);
        code.append_code(bytes.data(), static_cast<int>(bytes.size()));
        code.execute(env);
    }
    swfrt::action_buffer code;
    swfrt::action_buffer call;
};

void run_loop(benchmark::State& state, const char* loop, int actions_per_iteration)
{
    stage s;
    s.load(std::string(loop));
    const SwfBytes call = Avm1("push_data 0 \"loop\"\ncall_func\npop");
    s.call.append_code(call.data(), static_cast<int>(call.size()));
    swfrt::avm1_limits::set_budget(kIterations * (actions_per_iteration + 1));
    SetFreeBlockCacheEnabled(false);  // every allocation reaches the heap, so it is counted
    s.call.execute(s.env);            // warm up: tables, names, growth of the stack
    const long long before = mallocs();
    for (auto _ : state)
        s.call.execute(s.env);
    const long long after = mallocs();
    SetFreeBlockCacheEnabled(true);
    swfrt::avm1_limits::set_budget(swfrt::avm1_limits::k_default_budget);
    const double loops = static_cast<double>(state.iterations()) * kIterations;
    state.counters["actions/s"] =
        benchmark::Counter(loops * actions_per_iteration, benchmark::Counter::kIsRate);
    state.counters["allocs/iter"] = before < 0 ? -1.0 : static_cast<double>(after - before) / loops;
}

void BM_Avm1RegisterLoop(benchmark::State& state)
{
    run_loop(state, kRegisterLoop, kRegisterActions);
}
BENCHMARK(BM_Avm1RegisterLoop)->Unit(benchmark::kMillisecond);

void BM_Avm1NamedLoop(benchmark::State& state)
{
    run_loop(state, kNamedLoop, kNamedActions);
}
BENCHMARK(BM_Avm1NamedLoop)->Unit(benchmark::kMillisecond);

void BM_CxxLoop(benchmark::State& state)
{
    for (auto _ : state) {
        double acc = 0;
        for (double i = 0; i < kIterations;) {
            benchmark::DoNotOptimize(acc = acc + i);
            benchmark::DoNotOptimize(i = i + 1);
        }
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_CxxLoop)->Unit(benchmark::kMillisecond);

// An endless loop of arithmetic runs until the default budget ends it.
void BM_Avm1DefaultBudget(benchmark::State& state)
{
    stage s;
    const SwfBytes bytes = Avm1("top:\npush_data 1 \"2\"\nadd_t\npush_data 3\nlt_t\npop\ngoto top");
    s.code.append_code(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state)
        s.code.execute(s.env);
    state.counters["actions/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * swfrt::avm1_limits::k_default_budget, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Avm1DefaultBudget)->Unit(benchmark::kMillisecond);

} // namespace
