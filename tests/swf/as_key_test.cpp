// The Key object, told of keys through the player's key notification.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/player.h"

namespace swfrt_test {
namespace {

// Arguments are pushed first, then their count, the object and the method name. count must match
// the number of values in pushed_args, since call_method takes that many from the stack.
std::string key_call(const char* method, const char* pushed_args = "", int count = 0)
{
    return std::string("push_data ") + pushed_args + " " + std::to_string(count) + " \"Key\"\nget_var\npush_data \"" +
           method + "\"\ncall_method";
}

// These rows expect a player that has seen no key yet: getCode is 0 and getAscii is undefined. A
// number is no listener, which addListener logs but removeListener passes over silently. In the
// for-in row the eighteen pops remove the names and uncover the null that ends the list; a new
// constant needs another pop.
const script_case s_fresh_cases[] = {
    {"push_data \"Key\"\nget_var\npush_data \"SPACE\"\nget_member\nstore_register 1\npop\n"
     "push_data r:1 1 \"Key\"\nget_var\npush_data \"isDown\"\ncall_method",
     "false", ""},
    {"push_data 0 \"Key\"\nget_var\npush_data \"getCode\"\ncall_method", "0", ""},
    {"push_data 0 \"Key\"\nget_var\npush_data \"getAscii\"\ncall_method", "undefined", ""},
    {"push_data \"Key\"\nget_var\npush_data \"PGDN\"\nget_member", "33", ""},
    {"push_data \"Key\"\nget_var\npush_data \"pgup\"\nget_member", "34", ""},
    {"push_data 0 \"Key\"\nget_var\npush_data \"isDown\"\ncall_method", "undefined",
     "key_is_down needs one argument (the key code)\n"},
    {"push_data 0 \"Key\"\nget_var\npush_data \"addListener\"\ncall_method", "undefined",
     "key_add_listener needs one argument (the listener object)\n"},
    {"push_data 5 1 \"Key\"\nget_var\npush_data \"addListener\"\ncall_method", "undefined",
     "key_add_listener passed a NULL object; ignored\n"},
    {"push_data 0 \"Key\"\nget_var\npush_data \"removeListener\"\ncall_method", "undefined",
     "key_remove_listener needs one argument (the listener object)\n"},
    {"push_data 5 1 \"Key\"\nget_var\npush_data \"removeListener\"\ncall_method", "undefined", ""},
    {"push_data 65 1 \"Key\"\nget_var\npush_data \"isToggled\"\ncall_method", "false", ""},
    // The constants are ordinary members: for-in lists all eighteen.
    {"push_data \"Key\"\nget_var\nenum_object\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\npop\n"
     "pop\npop\npop\npop",
     "null", ""},
};

TEST(AsKey, FreshState)
{
    avm1_fixture f;
    // All rows share this one fixture, so a row that changed the key state would alter those after
    // it.
    expect_cases(f, s_fresh_cases);
}

TEST(AsKey, KeyEventsReachStateAndListeners)
{
    avm1_fixture f;
    // The listener l traces a different word for each direction and is added twice on purpose.
    f.run("push_data \"l\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data \"l\"\nget_var\npush_data \"onKeyDown\"\n"
          "func \"\" {\npush_data \"down\" 1 \"trace\"\ncall_func\npop\n}\nset_member\n"
          "push_data \"l\"\nget_var\npush_data \"onKeyUp\"\n"
          "func \"\" {\npush_data \"up\" 1 \"trace\"\ncall_func\npop\n}\nset_member\n"
          "push_data \"l\"\nget_var\npush_data 1 \"Key\"\nget_var\npush_data \"addListener\"\ncall_method\npop\n"
          "push_data \"l\"\nget_var\npush_data 1 \"Key\"\nget_var\npush_data \"addListener\"\ncall_method\npop");
    f.host.ClearLog();
    f.owner->notify_key_event(65, true);
    f.owner->notify_key_event(66, false);
    EXPECT_EQ(f.log(), "down\nup\n");  // the listener is held once
    // A release sets the last code too: 66 was only ever let go, yet getCode reports it while
    // isDown(66) is false.
    EXPECT_EQ(f.stack_after(key_call("getCode")), "66");
    EXPECT_EQ(f.stack_after(key_call("isDown", "65", 1)), "true");
    // The fraction is cut off, not rounded; rounding would ask for key 66, which is up.
    EXPECT_EQ(f.stack_after(key_call("isDown", "65.9", 1)), "true");
    EXPECT_EQ(f.stack_after(key_call("isDown", "66", 1)), "false");
    EXPECT_EQ(f.stack_after(key_call("getAscii")), "\"B\"");
    // Codes out of range change nothing and notify nobody.
    f.host.ClearLog();
    for (int code : {223, -1, 300})
        f.owner->notify_key_event(code, true);
    EXPECT_EQ(f.log(), "");
    // Still 66, so the refused codes did not replace the last one.
    EXPECT_EQ(f.stack_after(key_call("getCode")), "66");
    for (const char* code : {"300", "-1", "\"x\""})
        EXPECT_EQ(f.stack_after(key_call("isDown", code, 1)), "false") << code;
    f.run("push_data \"l\"\nget_var\npush_data 1 \"Key\"\nget_var\npush_data \"removeListener\"\ncall_method\npop");
    f.host.ClearLog();
    // Without listeners the event still updates the state, as getCode shows below.
    f.owner->notify_key_event(67, true);
    EXPECT_EQ(f.log(), "");
    EXPECT_EQ(f.stack_after(key_call("getCode")), "67");
}

TEST(AsKey, MissingKeyObjectIsLogged)
{
    avm1_fixture f;
    // A script can overwrite the global Key; the number 1 is no key object, so the notification
    // has nowhere to go and must log instead of failing.
    f.owner->get_global()->set_member("Key", swfrt::as_value(1));
    f.host.ClearLog();
    f.owner->notify_key_event(65, true);
    EXPECT_EQ(f.log(), "swfrt::notify_key_event(): no Key built-in\n");
}

} // namespace
} // namespace swfrt_test
