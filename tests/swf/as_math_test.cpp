// The Math object, run by scripts.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/vx_random.h"

namespace swfrt_test {
namespace {

// Math.name(args...) with the arguments in push order (last first).
std::string math_call(const char* name, const char* pushed_args, int count)
{
    // For pow with "2 10" and count 2 the script pushes 2, 10, 2 and then Math. The value pushed
    // last is the first argument, so this is pow(10, 2).
    return std::string("push_data ") + pushed_args + " " + std::to_string(count) +
           " \"Math\"\nget_var\npush_data \"" + name + "\"\ncall_method";
}

struct math_case {
    const char* name;
    const char* args;  // pushed last argument first
    // Has to agree with the number of values in args, because the text pushes it as the call's
    // argument count.
    int count;
    const char* result;
};

// Halves round upward: -2.5 gives -2, while -2.6 gives -3. When one operand is NaN, max and min
// give the second one, so the order matters. A third argument is ignored: max(1, 5, 9) is 5. A
// call with no argument gives NaN.
const math_case s_cases[] = {
    {"round", "2.5", 1, "3"},       {"round", "-2.5", 1, "-2"},     {"round", "-2.6", 1, "-3"},
    {"max", "undefined 1", 2, "NaN"},  // max(1, NaN)
    {"max", "1 undefined", 2, "1"},    // max(NaN, 1)
    {"min", "undefined 1", 2, "NaN"},  {"min", "1 undefined", 2, "1"},
    {"max", "9 5 1", 3, "5"},       {"min", "7 2", 2, "2"},         {"abs", "-3", 1, "3"},
    {"floor", "-1.5", 1, "-2"},     {"ceil", "1.2", 1, "2"},        {"sqrt", "9", 1, "3"},
    {"pow", "2 10", 2, "100"},      {"atan2", "0 1", 2, "1.5707963267949"},
    {"floor", "", 0, "NaN"},        {"exp", "0", 1, "1"},           {"log", "1", 1, "0"},
    {"cos", "0", 1, "1"},           {"sin", "0", 1, "0"},           {"tan", "0", 1, "0"},
    {"acos", "1", 1, "0"},          {"asin", "0", 1, "0"},          {"atan", "0", 1, "0"},
};

TEST(AsMath, Functions)
{
    avm1_fixture f;
    for (const math_case& c : s_cases) {
        // The trace shows the arguments in push order, so "pow(2 10)" stands for pow(10, 2).
        SCOPED_TRACE(std::string(c.name) + "(" + c.args + ")");
        EXPECT_EQ(f.stack_after(math_call(c.name, c.args, c.count)), c.result);
    }
}

TEST(AsMath, AbsOfMinusZeroIsPlusZero)
{
    avm1_fixture f;
    // Zero and minus zero compare equal, so the sign is made visible by dividing: 1 / +0 is inf,
    // where 1 / -0 would be -inf. The register is needed to get the 1 below the result on the
    // stack.
    EXPECT_EQ(f.stack_after(math_call("abs", "-0.0", 1) + "\nstore_register 1\npop\npush_data 1 r:1\ndiv"),
              "inf");
}

TEST(AsMath, ConstantsIgnoreCaseAndAreHidden)
{
    avm1_fixture f;
    for (const char* key : {"PI", "Pi", "pi"})
        EXPECT_EQ(f.stack_after(std::string("push_data \"Math\"\nget_var\npush_data \"") + key + "\"\nget_member"),
                  "3.1415926535898");
    EXPECT_EQ(f.stack_after("push_data \"Math\"\nget_var\npush_data \"SQRT2\"\nget_member"), "1.4142135623731");
    // Only the end mark comes back, so for-in sees none of Math's members.
    EXPECT_EQ(f.stack_after("push_data \"Math\"\nget_var\nenum_object"), "null");
}

TEST(AsMath, RandomIsTheGeneratorStepOverTwoToThe32MinusOne)
{
    avm1_fixture f;
    // The script's generator is global and may have been advanced already. Resetting it and
    // starting the reference from the same state keeps the two in step.
    swfrt::vx_random::s_generator = swfrt::vx_random::initial_state();
    swfrt::vx_random::generator reference = swfrt::vx_random::initial_state();
    for (int i = 0; i < 3; ++i) {
        // The divisor is 2^32 - 1, so a step of 4294967295 would give exactly 1. The reference
        // moves once per round, just as the script's one call does.
        const double expected = swfrt::vx_random::step(reference) / 4294967295.0;
        // bottom(0) is the result of random only if the stack was empty before the run.
        f.env().drop(f.env().stack_size());
        f.run(math_call("random", "", 0));
        EXPECT_EQ(f.env().bottom(0).to_number(), expected);
        f.env().drop(f.env().stack_size());
    }
}

} // namespace
} // namespace swfrt_test
