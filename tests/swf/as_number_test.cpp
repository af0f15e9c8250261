// Number, Boolean, the methods of numbers and booleans and the global
// functions, run by scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "avm1_fixture.h"
#include "swf/as_timer.h"
#include "swf/root.h"
#include "swf/runtime_hooks.h"

namespace swfrt_test {
namespace {

// Expected in the log next to a normal result: parseInt("42", 16) still gives 42, because the
// radix is reported and then ignored.
const char* const k_radix_message = "parseInt: radix is not yet supported\n";

// Each row holds a script, the expected top of the stack and the expected log. Text that is no
// number converts to 0, so isNaN("abc") is false, while undefined gives NaN. parseInt allows
// leading blanks but nothing after the digits. toString accepts bases 2 to 36 and gives "" outside
// them; a given base drops the fraction, so 3.7 becomes "3". In base 36, 1295 is 35 * 36 + 35,
// hence "ZZ".
const script_case s_cases[] = {
    {"push_data 0 \"Number\"\ncall_func", "0", ""},
    {"push_data \"\" 1 \"Number\"\ncall_func", "0", ""},
    {"push_data \"abc\" 1 \"Number\"\ncall_func", "0", ""},
    {"push_data undefined 1 \"Number\"\ncall_func", "NaN", ""},
    {"push_data \"1.5e2\" 1 \"Number\"\ncall_func", "150", ""},
    {"push_data \"false\" 1 \"Boolean\"\ncall_func", "true", ""},
    {"push_data 0 \"Boolean\"\ncall_func", "false", ""},
    {"push_data 0 1 \"Boolean\"\ncall_func", "false", ""},
    {"push_data 0 \"isNaN\"\ncall_func", "true", ""},
    {"push_data \"abc\" 1 \"isNaN\"\ncall_func", "false", ""},
    {"push_data undefined 1 \"isNaN\"\ncall_func", "true", ""},
    {"push_data \"42\" 1 \"parseInt\"\ncall_func", "42", ""},
    {"push_data 16 \"42\" 2 \"parseInt\"\ncall_func", "42", k_radix_message},
    {"push_data \"  42\" 1 \"parseInt\"\ncall_func", "42", ""},
    {"push_data \"42 \" 1 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data \"12px\" 1 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data \"1.5\" 1 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data \"0x10\" 1 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data \"\" 1 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data 0 \"parseInt\"\ncall_func", "NaN", ""},
    {"push_data \"3.5\" 1 \"parseFloat\"\ncall_func", "3.5", ""},
    {"push_data 1 \"3.5\" 2 \"parseFloat\"\ncall_func", "NaN", ""},
    {"push_data \"3.5x\" 1 \"parseFloat\"\ncall_func", "NaN", ""},
    {"push_data 2 1 255 \"toString\"\ncall_method", "\"11111111\"", ""},
    {"push_data 16 1 255 \"toString\"\ncall_method", "\"FF\"", ""},
    // Standard digits: 35 is Z in base 36.
    {"push_data 36 1 35 \"toString\"\ncall_method", "\"Z\"", ""},
    {"push_data 36 1 1295 \"toString\"\ncall_method", "\"ZZ\"", ""},
    {"push_data 37 1 255 \"toString\"\ncall_method", "\"\"", ""},
    {"push_data 1 1 255 \"toString\"\ncall_method", "\"\"", ""},
    {"push_data 10 1 3.7 \"toString\"\ncall_method", "\"3\"", ""},
    {"push_data 2 1 0 \"toString\"\ncall_method", "\"0\"", ""},
    {"push_data 16 1 -255 \"toString\"\ncall_method", "\"-FF\"", ""},
    {"push_data 0 1.5 \"toString\"\ncall_method", "\"1.5\"", ""},
    {"push_data 0 5 \"valueOf\"\ncall_method", "undefined", ""},
    {"push_data 0 true \"toString\"\ncall_method", "\"true\"", ""},
    {"push_data 0 false \"toString\"\ncall_method", "\"false\"", ""},
    {"push_data 0 true \"valueOf\"\ncall_method", "undefined", ""},
    {"push_data 0 \"getVersion\"\ncall_func", "\"LINUX\"", ""},
    {"push_data null 1 \"ASSetPropFlags\"\ncall_func", "undefined", "error: assetpropflags for NULL object\n"},
    // setInterval wants three arguments and a function.
    {"push_data 2 1 2 \"setInterval\"\ncall_func", "null", ""},
    {"push_data 100 \"nope\" \"Math\"\nget_var\npush_data 3 \"setInterval\"\ncall_func", "null", ""},
    {"push_data 100 \"floor\" \"Math\"\nget_var\npush_data 3 \"setInterval\"\ncall_func", "<object>", ""},
    {"push_data 5 1 \"clearInterval\"\ncall_func", "undefined", ""},
};

TEST(AsNumber, Table)
{
    avm1_fixture f;
    expect_cases(f, s_cases);
    // The C++ function must give the same text that getVersion gives to scripts.
    EXPECT_EQ(std::string(swfrt::get_swfrt_version()), "LINUX");
}

// The object "o" with the members a, b and c, then the flags call, then
// the names for-in sees, sorted.
struct flags_case {
    // The arguments are the object, the names, the bits to set and, optionally, the bits to clear.
    // They are pushed in reverse, so "1 0" below the names means set 0 and clear 1. The text must
    // leave the stack empty.
    const char* call;
    // The movie version decides what a call with three arguments clears, so the same script can
    // have different results under 5 and 8.
    int version;
    // Must be in sorted order, since the names collected from the stack are sorted before the
    // comparison.
    std::vector<std::string> visible;
};

// Only the names matter to the cases; the values 1 to 3 are never read back.
const char* const k_make_o = "push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
                             "push_data \"o\"\nget_var\npush_data \"a\" 1\nset_member\n"
                             "push_data \"o\"\nget_var\npush_data \"b\" 2\nset_member\n"
                             "push_data \"o\"\nget_var\npush_data \"c\" 3\nset_member\n";

// An array of names limits the change to those members: hiding a and b leaves c. With null for the
// names every member is hidden, even when both masks are 0, as in the second row. In the last two
// rows everything is hidden first; then version 5 clears the bits of b and shows it again, while
// under version 8 it stays hidden.
const flags_case s_flags_cases[] = {
    {"push_data 1 null \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop", 8, {}},
    {"push_data 0 0 null \"o\"\nget_var\npush_data 4 \"ASSetPropFlags\"\ncall_func\npop", 8, {}},
    {"push_data 1 \"b\" \"a\" 2\ndecl_array\npush_data \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop",
     8,
     {"c"}},
    // A comma list is no object: every member changes.
    {"push_data 1 \"a,b\" \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop", 8, {}},
    // Hidden, then shown again by the clear mask.
    {"push_data 1 null \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop\n"
     "push_data 1 0 \"c\" 1\ndecl_array\npush_data \"o\"\nget_var\npush_data 4 \"ASSetPropFlags\"\ncall_func\npop",
     8,
     {"c"}},
    // Version 5 clears all three bits with three arguments; 8 clears none.
    {"push_data 1 null \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop\n"
     "push_data 0 \"b\" 1\ndecl_array\npush_data \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop",
     5,
     {"b"}},
    {"push_data 1 null \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop\n"
     "push_data 2 \"b\" 1\ndecl_array\npush_data \"o\"\nget_var\npush_data 3 \"ASSetPropFlags\"\ncall_func\npop",
     8,
     {}},
};

TEST(AsNumber, ASSetPropFlagsHidesMembersFromForIn)
{
    for (const flags_case& c : s_flags_cases) {
        SCOPED_TRACE(c.call);
        // The version belongs to the movie, so each case needs a fixture of its own.
        avm1_fixture f(stage_movie(c.version));
        // The loop below counts from the bottom of the stack, which works only if nothing lies
        // under the end mark.
        f.env().drop(f.env().stack_size());
        f.run(std::string(k_make_o) + c.call + "\npush_data \"o\"\nget_var\nenum_object");
        std::vector<std::string> names;
        // Index 0 is the null end mark that enum_object pushes first, and the names follow it. If
        // all members are hidden the loop does not run and the list stays empty.
        for (int i = 1; i < f.env().stack_size(); ++i)
            names.push_back(f.env().bottom(i).to_string());
        // Sorting keeps the test independent of the order in which for-in walks the members.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.visible);
        EXPECT_EQ(f.log(), "");
        f.env().drop(f.env().stack_size());
    }
}

TEST(AsNumber, IntervalTimersNeverFireAndClearIntervalTakesThem)
{
    avm1_fixture f;
    // A reference to the root's own list, so each later size() shows its current state.
    swfrt::listener& advance = f.clip()->get_root()->get_advance_listeners();
    const int before = advance.size();
    // The function traces; a firing timer would show in the log.
    f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data \"o\"\nget_var\npush_data \"f\"\n"
          "func \"\" {\npush_data \"fired\" 1 \"trace\"\ncall_func\npop\n}\nset_member\n"
          "push_data \"t\" 6 5 100 \"f\" \"o\"\nget_var\npush_data 5 \"setInterval\"\ncall_func\nset_var");
    // The script pushed "t" first, beneath the call, where it waits as the name for set_var. The
    // call itself reads setInterval(o, "f", 100, 5, 6).
    const swfrt::as_value t = f.env().get_variable("t");
    ASSERT_NE(t.to_object(), nullptr);
    // The type is checked before the static_cast, which would accept any object.
    ASSERT_TRUE(t.to_object()->is(swfrt::AS_TIMER));
    const auto* timer = static_cast<swfrt::as_timer*>(t.to_object());
    // The script gives milliseconds and the timer keeps seconds: 100 becomes 0.1.
    EXPECT_FLOAT_EQ(timer->get_interval(), 0.1f);
    // Whatever follows the interval is kept for the function in call order, so 5 comes before 6
    // although 6 was pushed first.
    ASSERT_EQ(timer->get_arguments().size(), 2);
    EXPECT_EQ(timer->get_arguments()[0].to_number(), 5);
    EXPECT_EQ(timer->get_arguments()[1].to_number(), 6);
    // The timer takes one place in the advance list even though it does not fire.
    EXPECT_EQ(advance.size(), before + 1);
    // Five frames of 0.05 s make 0.25 s, more than two intervals of 0.1 s.
    for (int frame = 0; frame < 5; ++frame)
        f.movie_root->advance(0.05f, false);
    EXPECT_EQ(f.log(), "");
    f.run("push_data \"t\"\nget_var\npush_data 1 \"clearInterval\"\ncall_func\npop");
    EXPECT_EQ(advance.size(), before);
    // The variable t still holds the timer, so this call gets the same object again. It has
    // already left the list, and the size must not drop a second time.
    f.run("push_data \"t\"\nget_var\npush_data 1 \"clearInterval\"\ncall_func\npop");
    EXPECT_EQ(advance.size(), before);
}

} // namespace
} // namespace swfrt_test
