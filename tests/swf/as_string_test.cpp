// The methods of string values and the global String, run by scripts.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

// "\xc3\xa9" is one accented letter in two bytes.
const script_case s_string_cases[] = {
    {"push_data -2 1 \"abcde\" \"slice\"\ncall_method", "\"de\"", ""},
    {"push_data 1 3 2 \"abcde\" \"slice\"\ncall_method", "\"\"", ""},
    {"push_data -1 1 2 \"abcde\" \"slice\"\ncall_method", "\"bcd\"", ""},
    {"push_data 0 \"abcde\" \"slice\"\ncall_method", "\"abcde\"", ""},
    {"push_data 1 3 2 \"abcde\" \"substring\"\ncall_method", "\"bc\"", ""},
    {"push_data -4 1 \"abcde\" \"substring\"\ncall_method", "\"abcde\"", ""},
    {"push_data 0 1 2 \"abcde\" \"substr\"\ncall_method", "undefined", ""},
    {"push_data 1 -2 2 \"abcde\" \"substr\"\ncall_method", "\"a\"", ""},
    {"push_data 3 1 \"abcde\" \"substr\"\ncall_method", "\"de\"", ""},
    {"push_data 0 \"abcde\" \"substr\"\ncall_method", "undefined", ""},
    // length counts bytes, positions count characters.
    {"push_data \"\xc3\xa9\xc3\xa9\" \"length\"\nget_member", "4", ""},
    {"push_data 1 1 \"\xc3\xa9\xc3\xa8\" \"charAt\"\ncall_method", "\"\xc3\xa8\"", ""},
    {"push_data 2 1 \"\xc3\xa9\xc3\xa8\" \"charAt\"\ncall_method", "undefined", ""},
    {"push_data -1 1 \"abc\" \"charAt\"\ncall_method", "undefined", ""},
    {"push_data -1 1 \"abc\" \"charCodeAt\"\ncall_method", "NaN", ""},
    {"push_data 3 1 \"abc\" \"charCodeAt\"\ncall_method", "NaN", ""},
    {"push_data 1 1 \"a\xc3\xa9\" \"charCodeAt\"\ncall_method", "233", ""},
    {"push_data \"x\" 1 \"abc\" \"indexOf\"\ncall_method", "-1", ""},
    {"push_data \"\" 1 \"abc\" \"indexOf\"\ncall_method", "0", ""},
    {"push_data 0 \"abc\" \"indexOf\"\ncall_method", "-1", ""},
    {"push_data 3 \"c\" 2 \"abcabc\" \"indexOf\"\ncall_method", "5", ""},
    {"push_data \"x\" 1 \"\xc3\xa9\xc3\xa9x\" \"indexOf\"\ncall_method", "2", ""},
    {"push_data 99 \"c\" 2 \"abc\" \"indexOf\"\ncall_method", "-1", ""},
    // lastIndexOf keeps the last match at or after the start.
    {"push_data \"c\" 1 \"abcabc\" \"lastIndexOf\"\ncall_method", "5", ""},
    {"push_data 4 \"a\" 2 \"abcabc\" \"lastIndexOf\"\ncall_method", "-1", ""},
    {"push_data 1 \"a\" 2 \"abcabc\" \"lastIndexOf\"\ncall_method", "3", ""},
    {"push_data \"\" 1 \"abc\" \"lastIndexOf\"\ncall_method", "3", ""},
    {"push_data 105 -5 0 72 4 \"\" \"fromCharCode\"\ncall_method", "\"Hi\"", ""},
    {"push_data 0 \"\" \"fromCharCode\"\ncall_method", "\"\"", ""},
    {"push_data \"b\" 1 2 \"a\" \"concat\"\ncall_method", "\"a1b\"", ""},
    {"push_data 0 \"a\xc3\xa9Z\" \"toUpperCase\"\ncall_method", "\"A\xc3\xa9Z\"", ""},
    {"push_data 0 \"a\xc3\xa9Z\" \"toLowerCase\"\ncall_method", "\"a\xc3\xa9z\"", ""},
    {"push_data 0 7 \"toString\"\ncall_method", "\"7\"", ""},
    {"push_data 0 \"String\"\ncall_func", "\"\"", ""},
    {"push_data 5 1 \"String\"\ncall_func", "\"5\"", ""},
    {"push_data 2 1 2 \"String\"\ncall_func", "\"\"", ""},
    // fromCharCode belongs to string values, not to the String routine.
    {"push_data \"String\"\nget_var\npush_data \"fromCharCode\"\nget_member", "undefined", ""},
};

// Arguments are pushed last first, then their count, the string and the method name: "-1 1 2"
// before "abcde" and "slice" is slice(1, -1), which gives "bcd". slice(3, 1) is empty, while
// substring(3, 1) swaps its bounds and gives "bc". A negative start counts as 0 for substr, so
// substr(-2, 1) is "a". fromCharCode leaves out codes of 0 and below: 72, 0, -5, 105 becomes "Hi".
TEST(AsString, Methods)
{
    avm1_fixture f;
    expect_cases(f, s_string_cases);
}

// split's array: its length and its text (elements joined by commas).
struct split_case {
    // Run twice for each row, once for the length and once for the text, so it must leave the
    // array on top of the stack and change nothing else.
    const char* call;  // pushes the array
    // Needed next to the text because an array with no elements and one with a single empty
    // element both join to "".
    int length;
    // Written without quotes; the test adds those that surround a string result.
    const char* text;
};

// An empty piece in the middle is kept, so "a,,b" has 3 elements, but one at the end is dropped,
// so "a,b," has 2. An empty text gives no elements, yet with a limit of 1 it gives one empty
// element. An empty delimiter splits into characters, not bytes: the two-byte letter stays whole.
// A limit cuts the list short, and 0 leaves nothing.
const split_case s_split_cases[] = {
    {"push_data \",\" 1 \"a,,b\" \"split\"\ncall_method", 3, "a,,b"},
    {"push_data \",\" 1 \"a,b,\" \"split\"\ncall_method", 2, "a,b"},
    {"push_data \",\" 1 \"abc\" \"split\"\ncall_method", 1, "abc"},
    {"push_data \",\" 1 \"\" \"split\"\ncall_method", 0, ""},
    {"push_data 1 \",\" 2 \"\" \"split\"\ncall_method", 1, ""},
    {"push_data 2 \"\" 2 \"abc\" \"split\"\ncall_method", 2, "a,b"},
    {"push_data \"\" 1 \"a\xc3\xa9\" \"split\"\ncall_method", 2, "a,\xc3\xa9"},
    {"push_data 0 \",\" 2 \"a,b\" \"split\"\ncall_method", 0, ""},
    {"push_data 1 \",\" 2 \"a,b\" \"split\"\ncall_method", 1, "a"},
    {"push_data \"::\" 1 \"a::b::c\" \"split\"\ncall_method", 3, "a,b,c"},
};

TEST(AsString, SplitGivesArrays)
{
    avm1_fixture f;
    for (const split_case& c : s_split_cases) {
        SCOPED_TRACE(c.call);
        // The length is a number and so appears without quotes, unlike the text below.
        EXPECT_EQ(f.stack_after(std::string(c.call) + "\npush_data \"length\"\nget_member"), std::to_string(c.length));
        // call_method wants the argument count beneath the target. The array is already on the
        // stack, so it goes into register 1 and is pushed again above the 0.
        EXPECT_EQ(f.stack_after(std::string(c.call) + "\nstore_register 1\npop\npush_data 0 r:1 \"toString\"\ncall_method"),
                  std::string("\"") + c.text + "\"");
    }
}

} // namespace
} // namespace swfrt_test
