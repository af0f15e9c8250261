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
    bool raw;          // no end action added
    const char* log;   // a part of the log
};

const malformed_case s_cases[] = {
    {"goto -100", false, "branch to offset -95 -- this section only runs from 0\n"},
    {"push_data true\nbranch_if_true -20", false, "this section only runs from 0"},
    {"raw 0x96 len=50 07 01", true, "runs past the end of its code"},
    {"bytes 96", true, "runs past the end of its code"},
    {"bytes 96 05", true, "runs past the end of its code"},
    {"raw 0x96 len=2 01", true, "runs past the end of its code"},
    // Typed values cut short by the record end push nothing.
    {"raw 0x96 06 00 00\npush_data 1", false, ""},
    {"raw 0x96 00 61 62", false, ""},
    {"loop:\ngoto loop", false, "error: the script ran"},
    {"func \"r\" {\npush_data 0 \"r\"\ncall_func\n}\npush_data 0 \"r\"\ncall_func", false, "nested more than"},
    {"function2 \"\" 2 0 {\npush_data r:255\npush_data 1\nstore_register 255\n}\npush_data 0\nswap\ncall_func",
     false, "get_register[255] -- register out of bounds!\n"},
    {"function2 \"\" 2 0 {\npush_data 1\nstore_register 255\n}\npush_data 0\nswap\ncall_func", false,
     "set_register[255] -- register out of bounds!\n"},
    {"function2 \"\" 2 0 200 \"x\" {\n}\npush_data 5\nswap\npush_data 1\nswap\ncall_func", false, "register out of bounds"},
    // Negative and huge counts take what the run has.
    {"push_data -5 \"Object\"\nswfnew", false, ""},
    {"push_data 1 2 -3 \"Object\"\nswfnew", false, ""},
    {"push_data -1\ndecl_obj", false, ""},
    {"push_data 99999\ndecl_obj", false, ""},
    {"push_data -7\ndecl_array", false, ""},
    {"func \"g\" {\n}\npush_data -2 \"g\"\ncall_func", false, ""},
    {"func \"g\" {\n}\npush_data 1000 \"g\"\ncall_func", false, ""},
    {"push_data -2 0 \"Object\"\nswfnew\npush_data \"toString\"\ncall_method", false, ""},
    {"push_data -2 0 \"Object\"\nswfnew\npush_data \"x\"\nnew_method", false, ""},
    // Function bodies longer than the code.
    {"raw 0x9B 00 00 00 FF FF", true, ""},
    {"raw 0x8E 00 00 00 02 00 00 FF FF\npush_data 0\nswap\ncall_func", true, ""},
    // A With block past the end.
    {"push_data null\nraw 0x94 FF FF", true, ""},
};

TEST(Avm1Malformed, EndsCleanlyWithItsLog)
{
    for (const malformed_case& c : s_cases) {
        avm1_fixture f(stage_movie());
        f.run_bytes(c.raw ? Avm1Raw(c.text) : Avm1(c.text));
        EXPECT_NE(f.log().find(c.log), std::string::npos) << c.text << "\nlog: " << f.log();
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
