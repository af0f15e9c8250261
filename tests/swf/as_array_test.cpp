// The Array checks: construction, push, pop, length and the text order.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

// "a" holds [1, 2] first.
const char* const k_make_a = "push_data \"a\" 2 1 2\ndecl_array\nset_var\n";

const script_case s_cases[] = {
    {"push_data 3 2 2 \"Array\"\ncall_func\nstring", "\"2,3\"", ""},
    {"push_data 0 \"Array\"\ncall_func\npush_data \"length\"\nget_member", "0", ""},
    {"push_data \"x\" 1 \"Array\"\ncall_func\npush_data \"length\"\nget_member", "0", ""},
    // push takes the first argument only and gives the new length.
    {"push_data 2 1 2 \"a\"\nget_var\npush_data \"push\"\ncall_method\npush_data \"a\"\nget_var\nstring", "3 \"1,2,1\"",
     ""},
    {"push_data 0 \"a\"\nget_var\npush_data \"push\"\ncall_method", "2", ""},
    {"push_data 0 0 \"Array\"\ncall_func\npush_data \"pop\"\ncall_method", "undefined", ""},
    // A member of another name counts and is listed.
    {"push_data \"a\"\nget_var\npush_data \"foo\" 7\nset_member\npush_data \"a\"\nget_var\npush_data \"length\"\n"
     "get_member\npush_data \"a\"\nget_var\nstring",
     "3 \"1,2,7\"", ""},
    // Nested arrays convert through their own text.
    {"push_data 3 2 2\ndecl_array\npush_data 1 2\ndecl_array\nstring", "\"1,2,3\"", ""},
};

TEST(AsArray, Table)
{
    for (const script_case& c : s_cases) {
        SCOPED_TRACE(c.text);
        avm1_fixture f;
        f.run(k_make_a);
        f.host.ClearLog();
        EXPECT_EQ(f.stack_after(c.text), c.stack);
        EXPECT_EQ(f.log(), c.log);
    }
}

TEST(AsArray, ElevenElementsListTenAfterOne)
{
    avm1_fixture f;
    std::string text = "push_data \"a\" 0 \"Array\"\nswfnew\nset_var\n";
    for (int i = 0; i <= 10; ++i)
        text += "push_data " + std::to_string(i) + " 1 \"a\"\nget_var\npush_data \"push\"\ncall_method\npop\n";
    f.run(text);
    EXPECT_STREQ(f.env().get_variable("a").to_string(), "0,1,10,2,3,4,5,6,7,8,9");
}

} // namespace
} // namespace swfrt_test
