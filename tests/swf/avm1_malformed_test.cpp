// Malformed byte code ends cleanly, with its log line, and never reaches
// below the values of the run or outside the code.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/avm1_limits.h"

namespace swfrt_test {
namespace {

TEST(Avm1Malformed, ConsumingCodesOnAnEmptyStackLeaveTheCallersValues)
{
    avm1_fixture f(stage_movie());
    for (int code = 0x01; code < 0x80; ++code) {
        const std::string name = CAvm1Assembler::MnemonicOf(code);
        if (name.empty() || name == "end")
            continue;
        f.env().drop(f.env().stack_size());
        f.env().push(swfrt::as_value("caller"));
        f.env().set_target(f.clip());
        f.run_bytes(Avm1Raw(name));
        ASSERT_GE(f.env().stack_size(), 1) << name;
        EXPECT_STREQ(f.env().bottom(0).to_string(), "caller") << name;
    }
    f.env().drop(f.env().stack_size());
}

struct malformed_case {
    const char* text;
    bool raw;           // no end action added
    const char* stack;  // what the run leaves, from the bottom
    const char* log;    // a part of the log; null: the run logs nothing
};

const malformed_case s_cases[] = {
    {"goto -100", false, "", "branch to offset -95 -- this section only runs from 0\n"},
    {"push_data true\nbranch_if_true -20", false, "", "this section only runs from 0"},
    {"raw 0x96 len=50 07 01", true, "", "runs past the end of its code"},
    {"bytes 96", true, "", "runs past the end of its code"},
    {"bytes 96 05", true, "", "runs past the end of its code"},
    {"raw 0x96 len=2 01", true, "", "runs past the end of its code"},
    // Numbers cut short by the record end push nothing; a text ends there.
    {"raw 0x96 06 00 00\npush_data 1", false, "1", nullptr},
    {"raw 0x96 00 61 62", false, "\"ab\"", nullptr},
    {"loop:\ngoto loop", false, "", "error: the script ran"},
    {"func \"r\" {\npush_data 0 \"r\"\ncall_func\n}\npush_data 0 \"r\"\ncall_func", false, "undefined",
     "nested more than"},
    {"function2 \"\" 2 0 {\npush_data r:255\npush_data 1\nstore_register 255\n}\npush_data 0\nswap\ncall_func",
     false, "undefined", "get_register[255] -- register out of bounds!\n"},
    {"function2 \"\" 2 0 {\npush_data 1\nstore_register 255\n}\npush_data 0\nswap\ncall_func", false, "undefined",
     "set_register[255] -- register out of bounds!\n"},
    {"function2 \"\" 2 0 200 \"x\" {\n}\npush_data 5\nswap\npush_data 1\nswap\ncall_func", false, "undefined",
     "register out of bounds"},
    // Negative and huge counts take what the run has.
    {"push_data -5 \"Object\"\nswfnew", false, "<object>", nullptr},
    {"push_data 1 2 -3 \"Object\"\nswfnew", false, "1 2 <object>", nullptr},
    {"push_data -1\ndecl_obj", false, "<object>", nullptr},
    {"push_data 99999\ndecl_obj", false, "<object>", nullptr},
    {"push_data -7\ndecl_array", false, "<object>", nullptr},
    {"func \"g\" {\n}\npush_data -2 \"g\"\ncall_func", false, "undefined", nullptr},
    {"func \"g\" {\n}\npush_data 1000 \"g\"\ncall_func", false, "undefined", nullptr},
    // Objects answer no toString method here.
    {"push_data -2 0 \"Object\"\nswfnew\npush_data \"toString\"\ncall_method", false, "undefined",
     "error: can't find method toString\n"},
    // No member "x" to construct: nothing is made.
    {"push_data -2 0 \"Object\"\nswfnew\npush_data \"x\"\nnew_method", false, "null", nullptr},
    // Function bodies longer than the code: the function is made and the
    // run goes on past its body, that is past the end.
    {"raw 0x9B 00 00 00 FF FF", true, "<function>", nullptr},
    {"raw 0x8E 00 00 00 02 00 00 FF FF\npush_data 0\nswap\ncall_func", true, "<function>", nullptr},
    // A With block past the end: its object goes, the block runs to the end.
    {"push_data null\nraw 0x94 FF FF", true, "", nullptr},
};

// The outcome of one case: the stack left and the log, as text.
std::string outcome(const malformed_case& c)
{
    avm1_fixture f(stage_movie());
    f.run_bytes(c.raw ? Avm1Raw(c.text) : Avm1(c.text));
    return f.stack() + "\nlog: " + f.log();
}

bool matches(const malformed_case& c, const std::string& got)
{
    const size_t cut = got.find("\nlog: ");
    const std::string stack = got.substr(0, cut);
    const std::string log = got.substr(cut + 6);
    return stack == c.stack && (c.log ? log.find(c.log) != std::string::npos : log.empty());
}

TEST(Avm1Malformed, EndsCleanlyWithItsOutcome)
{
    for (const malformed_case& c : s_cases) {
        const std::string got = outcome(c);
        EXPECT_TRUE(matches(c, got)) << c.text << "\nstack: " << got;
    }
}

// Every row says something: a changed stack or log line fails it.
TEST(Avm1Malformed, EveryRowFailsWhenItsOutcomeChanges)
{
    for (const malformed_case& c : s_cases) {
        const std::string got = outcome(c);
        malformed_case other_stack = c;
        other_stack.stack = "changed";
        EXPECT_FALSE(matches(other_stack, got)) << c.text;
        malformed_case other_log = c;
        other_log.log = "a line no run writes";
        EXPECT_FALSE(matches(other_log, got)) << c.text;
    }
}

TEST(Avm1Malformed, TheBudgetEndsEveryNestedRunOnce)
{
    avm1_fixture f;
    f.run("func \"spin\" {\nloop:\ngoto loop\n}\npush_data 0 \"spin\"\ncall_func\npush_data 0 \"spin\"\ncall_func");
    EXPECT_EQ(f.host.LogCount("error: the script ran"), 1);
    // The next top-level run has a fresh budget.
    f.host.ClearLog();
    f.run("push_data \"after\"\ntrace");
    EXPECT_EQ(f.log(), "after\n");
}

TEST(Avm1Malformed, EveryValueOfOnePushIsChargedToTheBudget)
{
    // One push of 1000 undefined values, then a trace: on a budget of 100
    // the push is cut and the trace never runs (a looping push of such
    // records would otherwise fill memory within one run).
    avm1_fixture f;
    const int values = 1000;
    SwfBytes code = {0x96, static_cast<uint8_t>(values), static_cast<uint8_t>(values >> 8)};
    code.insert(code.end(), values, 3);
    const SwfBytes tail = Avm1("push_data \"after\"\ntrace");
    code.insert(code.end(), tail.begin(), tail.end());
    swfrt::avm1_limits::set_budget(100);
    f.run_bytes(code);
    swfrt::avm1_limits::set_budget(swfrt::avm1_limits::k_default_budget);
    EXPECT_EQ(f.host.LogCount("error: the script ran"), 1);
    EXPECT_EQ(f.host.LogCount("after"), 0);
    // Within the budget the same push runs whole.
    f.host.ClearLog();
    f.run_bytes(code);
    EXPECT_EQ(f.log(), "after\n");
}

TEST(Avm1Malformed, DeepRecursionStopsAtTheDepthLimit)
{
    avm1_fixture f;
    f.run("func \"r\" \"n\" {\npush_data \"depth\" \"n\"\nget_var\nset_var\n"
          "push_data \"n\"\nget_var\ninc\npush_data 1 \"r\"\ncall_func\n}\npush_data 0 1 \"r\"\ncall_func");
    EXPECT_EQ(f.host.LogCount("nested more than"), 1);
    EXPECT_LE(f.env().get_variable("depth").to_number(), swfrt::avm1_limits::get_max_depth());
}

} // namespace
} // namespace swfrt_test
