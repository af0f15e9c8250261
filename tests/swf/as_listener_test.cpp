// AsBroadcaster's listener lists: kept, counted, read back, never called.
#include <gtest/gtest.h>

#include "avm1_fixture.h"

namespace swfrt_test {
namespace {

// "s" initialized as a broadcaster; "a" to "d" objects named by "n", each
// with an onPing that traces.
std::string setup()
{
    // A number pushed just before the target is the argument count, so new Object takes 0 and
    // initialize takes 1. The count must match the values pushed before it. The closing pop
    // discards the call's result, which lets these pieces be joined without leftovers on the
    // stack.
    std::string text = "push_data \"s\" 0 \"Object\"\nswfnew\nset_var\n"
                       "push_data \"s\"\nget_var\npush_data 1 \"AsBroadcaster\"\nget_var\n"
                       "push_data \"initialize\"\ncall_method\npop\n";
    for (const char* name : {"a", "b", "c", "d"}) {
        text += std::string("push_data \"") + name + "\" 0 \"Object\"\nswfnew\nset_var\n";
        text += std::string("push_data \"") + name + "\"\nget_var\npush_data \"n\" \"" + name + "\"\nset_member\n";
        // A function with an empty name stays on the stack as a value, and set_member then stores
        // it as onPing.
        text += std::string("push_data \"") + name + "\"\nget_var\npush_data \"onPing\"\n"
                "func \"\" {\npush_data \"ping\" 1 \"trace\"\ncall_func\npop\n}\nset_member\n";
    }
    return text;
}

std::string call(const char* method, const char* arg)
{
    // The argument goes on the stack first, then the count 1, the target s and the method name.
    // Popping the result lets several calls be chained with plus.
    return std::string("push_data \"") + arg + "\"\nget_var\npush_data 1 \"s\"\nget_var\npush_data \"" + method +
           "\"\ncall_method\npop\n";
}

// Pushes s._listeners[key].n, or the entry itself for a missing one.
std::string entry(const char* key)
{
    // The text ends with the entry itself on the stack; a test that wants to know which object it
    // is appends a read of "n".
    return std::string("push_data \"s\"\nget_var\npush_data \"_listeners\"\nget_member\npush_data \"") + key +
           "\"\nget_member\n";
}

const char* const k_length = "push_data \"s\"\nget_var\npush_data \"_listeners\"\nget_member\npush_data \"LENGTH\"\nget_member";

TEST(AsListener, SameListenerTwiceCountsOnce)
{
    avm1_fixture f;
    // The second call passes the very same object, so the list must recognise it and stay at one
    // entry.
    f.run(setup() + call("addListener", "a") + call("addListener", "a"));
    EXPECT_EQ(f.stack_after(k_length), "1");
}

TEST(AsListener, AFreedSlotIsTakenByTheNextListener)
{
    avm1_fixture f;
    // Positions count live listeners only. Removing a empties the first slot, and positions 0 and
    // 1 then read b and c.
    f.run(setup() + call("addListener", "a") + call("addListener", "b") + call("addListener", "c") +
          call("removeListener", "a"));
    EXPECT_EQ(f.stack_after(k_length), "2");
    EXPECT_EQ(f.stack_after(entry("0") + "push_data \"n\"\nget_member"), "\"b\"");
    EXPECT_EQ(f.stack_after(entry("1") + "push_data \"n\"\nget_member"), "\"c\"");
    // With two live listeners the last valid position is 1, so 2 is just past the end and gives
    // null, not undefined.
    EXPECT_EQ(f.stack_after(entry("2")), "null");
    EXPECT_EQ(f.stack_after(entry("-1")), "null");
    // A name without digits reads position 0.
    EXPECT_EQ(f.stack_after(entry("x") + "push_data \"n\"\nget_member"), "\"b\"");
    // d goes into the slot a left, ahead of b and c. Position 0 therefore changes from b to d, and
    // the order read back is not the order of registration.
    f.run(call("addListener", "d"));
    EXPECT_EQ(f.stack_after(entry("0") + "push_data \"n\"\nget_member"), "\"d\"");
    EXPECT_EQ(f.stack_after(k_length), "3");
}

TEST(AsListener, BroadcastMessageCallsNobody)
{
    avm1_fixture f;
    f.run(setup() + call("addListener", "a") + call("addListener", "b"));
    // Emptied here so that the log check below covers the broadcast alone.
    f.host.ClearLog();
    EXPECT_EQ(f.stack_after("push_data \"onPing\" 1 \"s\"\nget_var\npush_data \"broadcastMessage\"\ncall_method"),
              "undefined");
    // Both listeners have an onPing that traces, so a single delivered call would leave "ping"
    // here.
    EXPECT_EQ(f.log(), "");
}

TEST(AsListener, InitializeWantsOneObject)
{
    avm1_fixture f;
    // The first call passes no argument and the second passes the number 5, so neither hands
    // initialize an object.
    f.run("push_data \"o\" 0 \"Object\"\nswfnew\nset_var\n"
          "push_data 0 \"AsBroadcaster\"\nget_var\npush_data \"initialize\"\ncall_method\npop\n"
          "push_data 5 1 \"AsBroadcaster\"\nget_var\npush_data \"initialize\"\ncall_method\npop\n");
    // for-in over an object with no visible members pushes only its null end mark.
    EXPECT_EQ(f.stack_after("push_data \"o\"\nget_var\nenum_object"), "null");
    // The four members are ordinary ones: for-in sees them.
    f.env().drop(f.env().stack_size());
    f.run("push_data \"o\"\nget_var\npush_data 1 \"AsBroadcaster\"\nget_var\npush_data \"initialize\"\ncall_method\npop\n"
          "push_data \"o\"\nget_var\nenum_object");
    // One null end mark plus four member names makes five.
    EXPECT_EQ(f.env().stack_size(), 5);
    f.env().drop(f.env().stack_size());
}

} // namespace
} // namespace swfrt_test
