// Built-in calls: an AVM1 loop of 10^5 rounds, each calling charAt,
// substr, indexOf, Math.floor, push, pop, getDepth and Color.getRGB,
// against the same loop calling an empty native method as often with the
// same argument counts (the call floor). Target: at most 4x per call.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "swf/action_buffer.h"
#include "swf/avm1_limits.h"
#include "swf_bench_stage.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfTags.h"

namespace {

constexpr int kRounds = 100000;
// Must equal the number of call_method lines in both kBuiltins and kEmpty, because calls/s
// multiplies by it and does not count the calls.
constexpr int kCallsPerRound = 8;

void empty_native(const swfrt::fn_call&) {}

// Registers: 1 a string, 2 Math, 3 an array, 4 the clip "a", 5 its Color,
// 6 the object holding the empty native, 7 the round counter.
const char* const kSetup = "push_data \"hello world\"\nstore_register 1\npop\n"
                           "push_data \"Math\"\nget_var\nstore_register 2\npop\n"
                           "push_data 0 \"Array\"\nswfnew\nstore_register 3\npop\n"
                           "push_data \"a\"\nget_var\nstore_register 4\npop\n"
                           "push_data r:4 1 \"Color\"\nswfnew\nstore_register 5\npop\n"
                           "push_data \"holder\"\nget_var\nstore_register 6\npop\n"
                           "push_data 0\nstore_register 7\npop\n";

// Arguments go on the stack last first, then their count, the object and the method name: 3 2 2
// r:1 "substr" is substr(2, 3) on the string. The pop action drops each result, so the stack stays
// level over the rounds. The push and pop methods on r:3 cancel out, which keeps the array from
// growing through 100,000 rounds.
const char* const kBuiltins = "push_data 3 1 r:1 \"charAt\"\ncall_method\npop\n"
                              "push_data 3 2 2 r:1 \"substr\"\ncall_method\npop\n"
                              "push_data \"wor\" 1 r:1 \"indexOf\"\ncall_method\npop\n"
                              "push_data 2.5 1 r:2 \"floor\"\ncall_method\npop\n"
                              "push_data 1 1 r:3 \"push\"\ncall_method\npop\n"
                              "push_data 0 r:3 \"pop\"\ncall_method\npop\n"
                              "push_data 0 r:4 \"getDepth\"\ncall_method\npop\n"
                              "push_data 0 r:5 \"getRGB\"\ncall_method\npop\n";

// Follows kBuiltins line by line with the same arguments, but the object is r:6 and the method is
// nop. A call added to or changed in one list needs its twin in the other, or the two rates stop
// being comparable.
const char* const kEmpty = "push_data 3 1 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 3 2 2 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data \"wor\" 1 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 2.5 1 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 1 1 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 0 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 0 r:6 \"nop\"\ncall_method\npop\n"
                           "push_data 0 r:6 \"nop\"\ncall_method\npop\n";

std::string loop(const char* body)
{
    // The test sits at the end, so the body runs before the first comparison: r:7 goes from 0 to
    // 100000 in 100,000 rounds. store_register leaves the value on the stack, where lt_t uses it.
    // kSetup is inside the function but before top, so it runs once per call, and r:7 needs the 8
    // registers numbered 0 to 7.
    return std::string("function2 \"loop\" 8 0x2A {\n") + kSetup + "top:\n" + body +
           "push_data r:7\ninc\nstore_register 7\npush_data " + std::to_string(kRounds) +
           "\nlt_t\nbranch_if_true top\npush_data r:7\nreturn\n}\n";
}

// Clip "a" on the root, and the global "holder" whose nop does nothing.
SwfBytes stage_movie()
{
    CSwfMovieWriter w;
    w.Add(SwfTags::DefineSprite(2, 1, {SwfTags::ShowFrame(), SwfTags::End()}));
    // Depth 1 matters to kCheckResult: getDepth counts from -16384, so this clip reports -16383.
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2).Name("a")));
    return w.ShowFrame().End().Build();
}

struct stage : swf_bench_stage {
    stage() : swf_bench_stage(stage_movie())
    {
        swfrt::as_object* holder = new (swf::MEMHINT_DEFAULT) swfrt::as_object(owner.get_ptr());
        holder->set_member("nop", swfrt::as_value(empty_native));
        owner->get_global()->set_member("holder", swfrt::as_value(holder));
    }
    swfrt::action_buffer code;
    swfrt::action_buffer call;
};

// One round of the built-ins, results joined: the loop measures real calls.
const char* const kCheck = "function2 \"check\" 8 0x2A {\n%s"
                           "push_data 3 1 r:1 \"charAt\"\ncall_method\n"
                           "push_data 3 2 2 r:1 \"substr\"\ncall_method\nadd_t\n"
                           "push_data \"wor\" 1 r:1 \"indexOf\"\ncall_method\nadd_t\n"
                           "push_data 2.5 1 r:2 \"floor\"\ncall_method\nadd_t\n"
                           "push_data 1 1 r:3 \"push\"\ncall_method\nadd_t\n"
                           "push_data 0 r:3 \"pop\"\ncall_method\nadd_t\n"
                           "push_data 0 r:4 \"getDepth\"\ncall_method\nadd_t\n"
                           "push_data 0 r:5 \"getRGB\"\ncall_method\nadd_t\nreturn\n}\n";
// The results in order are l, llo, 6, 2, 1, 1, -16383 and 16777215. The first is a string, so
// add_t joins each later one as text instead of summing. push gives the new length 1 of an empty
// array, and pop gives the 1 back.
constexpr const char* kCheckResult = "lllo6211-1638316777215";

bool check_builtins(stage& s)
{
    char text[2048];
    std::snprintf(text, sizeof(text), kCheck, kSetup);
    swfrt::action_buffer code;
    const SwfBytes defined = Avm1(text);
    code.append_code(defined.data(), static_cast<int>(defined.size()));
    code.execute(s.env);
    swfrt::action_buffer call;
    // The name r is pushed first and waits under the call, whose result then lands on top of it,
    // as set_var expects.
    const SwfBytes bytes = Avm1("push_data \"r\" 0 \"check\"\ncall_func\nset_var");
    call.append_code(bytes.data(), static_cast<int>(bytes.size()));
    call.execute(s.env);
    return std::string(s.env->get_variable("r").to_string()) == kCheckResult;
}

void run(benchmark::State& state, const char* body)
{
    stage s;
    if (!check_builtins(s)) {
        state.SkipWithError("the built-ins did not give their results");
        return;
    }
    const SwfBytes defined = Avm1(loop(body));
    s.code.append_code(defined.data(), static_cast<int>(defined.size()));
    s.code.execute(s.env);
    const SwfBytes call = Avm1("push_data 0 \"loop\"\ncall_func\npop");
    s.call.append_code(call.data(), static_cast<int>(call.size()));
    // A round is 8 calls of 3 actions plus 6 for the counter and branch, 30 in all, so 64 a round
    // leaves room for kSetup too. The budget is shared state, hence the reset to the default after
    // the timed loop.
    swfrt::avm1_limits::set_budget(kRounds * 64);
    s.call.execute(s.env);  // warm up
    for (auto _ : state)
        s.call.execute(s.env);
    swfrt::avm1_limits::set_budget(swfrt::avm1_limits::k_default_budget);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRounds * kCallsPerRound,
                                                   benchmark::Counter::kIsRate);
}

void BM_BuiltinCalls(benchmark::State& state)
{
    run(state, kBuiltins);
}
BENCHMARK(BM_BuiltinCalls)->Unit(benchmark::kMillisecond);

void BM_EmptyNativeCalls(benchmark::State& state)
{
    run(state, kEmpty);
}
BENCHMARK(BM_EmptyNativeCalls)->Unit(benchmark::kMillisecond);

} // namespace
