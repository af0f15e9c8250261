// flash.Events with MouseEvent, NetConnection and NetStream: shapes only.
#include <gtest/gtest.h>

#include "avm1_script.h"

namespace swfrt_test {
namespace {

using namespace script;

// Each call gets a NetConnection of its own, so no row depends on an earlier connect.
std::string connect(const std::vector<std::string>& values)
{
    return trace(call(make_global("NetConnection"), "connect", values));
}

TEST(AsEvent, PackageAndNetworkStubs)
{
    // Only a single null argument connects: undefined is not accepted in its place, and a second
    // argument makes the call fail. In the for-in row enum_object leaves null with the name above
    // it; the name is traced, then the two pops drop the trace result and the null. The NetStream
    // message appears twice because it is logged at every construction, ahead of the traced value.
    expect_traces({
        {trace(member(member(member(var("flash"), "Events"), "MouseEvent"), "CLICK")), "click\n"},
        {trace(member(member(var("flash"), "events"), "mouseevent") + "type_of\n"), "object\n"},
        {connect({lit("null")}), "true\n"},
        {connect({}), "false\n"},
        {connect({lit("undefined")}), "false\n"},
        {connect({str("rtmp://x")}), "false\n"},
        {connect({lit("null"), lit("1")}), "false\n"},
        // connect is an ordinary member: for-in lists it.
        {"push_data 0 \"NetConnection\"\nswfnew\nenum_object\n" + str("") + "add_t\n" + "push_data 1 \"trace\"\n"
                                                                                   "call_func\npop\npop\n",
         "connect\n"},
        {trace(make_global("NetStream", {make_global("NetConnection")})) +
             trace(make_global("NetStream", {make_global("NetConnection")})),
         "video requires FFMPEG library\nundefined\nvideo requires FFMPEG library\nundefined\n"},
    });
}

TEST(AsEvent, ClassIds)
{
    avm1_fixture f;
    f.run(set_var("e", member(var("flash"), "Events")));
    swfrt::as_object* events = f.env().get_variable("e").to_object();
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->is(swfrt::AS_EVENT));
    swfrt::as_value mouse;
    ASSERT_TRUE(events->get_member("MouseEvent", &mouse));
    EXPECT_TRUE(mouse.to_object()->is(swfrt::AS_MOUSE_EVENT));
    // The class check does not treat a mouse event as a kind of event, so callers must ask for the
    // exact id.
    EXPECT_FALSE(mouse.to_object()->is(swfrt::AS_EVENT));
}

} // namespace
} // namespace swfrt_test
