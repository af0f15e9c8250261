// Date objects at an injected time, read in UTC.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "avm1_fixture.h"
#include "swf/vx_timer.h"

namespace swfrt_test {
namespace {

// Counted in whole seconds, so getMilliseconds is 0 and getTime is this value times 1000.
constexpr uint64_t k_now = 1700000000;  // Tuesday 2023-11-14 22:13:20 UTC

uint64_t fixed_now()
{
    return k_now;
}

struct getter_case {
    const char* name;
    const char* result;
};

// Months count from 0, so 10 is November; weekdays count from Sunday as 0, so 2 is Tuesday;
// getYear is 2023 - 1900 = 123.
const getter_case s_getters[] = {
    {"getDate", "14"},    {"getDay", "2"},        {"getFullYear", "2023"}, {"getHours", "22"},
    {"getMinutes", "13"}, {"getSeconds", "20"},   {"getMonth", "10"},      {"getYear", "123"},
    {"getMilliseconds", "0"}, {"getTime", "1700000000000"},
};

class AsDate : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TZ has to be set before tzset, which reads it; the 1 replaces a value already present.
        setenv("TZ", "UTC", 1);
        tzset();
        swfrt::vx_timer::set_systime_source(fixed_now);
    }
};

TEST_F(AsDate, GettersReadTheLocalTimeOfCreation)
{
    avm1_fixture f;
    // Set again after the fixture is built, so whatever its constructor does to the source, the
    // script reads k_now.
    swfrt::vx_timer::set_systime_source(fixed_now);
    f.run("push_data \"d\" 0 \"Date\"\nswfnew\nset_var");
    const time_t now = static_cast<time_t>(k_now);
    std::tm local{};
    localtime_r(&now, &local);
    // Guards the time zone: two hours east of UTC the day would already be 15.
    EXPECT_EQ(local.tm_mday, 14);
    for (const getter_case& c : s_getters) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(f.stack_after(std::string("push_data 0 \"d\"\nget_var\npush_data \"") + c.name + "\"\ncall_method"),
                  c.result);
    }
    // The getters are hidden members of the date itself.
    EXPECT_EQ(f.stack_after("push_data \"d\"\nget_var\nenum_object"), "null");
    EXPECT_EQ(f.log(), "");
}

TEST_F(AsDate, ArgumentsAreLoggedOnceAndIgnored)
{
    avm1_fixture f;
    swfrt::vx_timer::set_systime_source(fixed_now);
    // The date is kept in register 1 and popped, so the stack shows only the getTime result.
    EXPECT_EQ(f.stack_after("push_data 1 2 2 \"Date\"\nswfnew\nstore_register 1\npop\n"
                            "push_data 0 r:1 \"getTime\"\ncall_method"),
              "1700000000000");
    EXPECT_EQ(f.log(), "Additional parameters are not supported yet\n");
}

TEST_F(AsDate, GetterOnAnotherObjectLeavesUndefined)
{
    avm1_fixture f;
    swfrt::vx_timer::set_systime_source(fixed_now);
    // Takes getDay off a date, stores it as g on a plain object and calls it there, so the
    // function runs with an owner that is no date.
    EXPECT_EQ(f.stack_after("push_data 0 \"Date\"\nswfnew\npush_data \"getDay\"\nget_member\nstore_register 1\npop\n"
                            "push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
                            "push_data \"o\"\nget_var\npush_data \"g\" r:1\nset_member\n"
                            "push_data 0 \"o\"\nget_var\npush_data \"g\"\ncall_method"),
              "undefined");
}

} // namespace
} // namespace swfrt_test
