// MovieClip methods in frame scripts of generated movies, played by the
// player: each row's trace and log lines as the first frame leaves them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avm1_script.h"
#include "swf/as_movieclip.h"
#include "swf/swfrt_environment.h"
#include "swf/swfrt_function.h"
#include "swf/swfrt_standard_tables.h"
#include "swf_movie_fixture.h"

namespace swfrt_test {
namespace {

using namespace named;

// Wraps code that leaves one value on the stack, such as a call or member piece, so that the value
// is logged as a line of its own.
std::string trace(const std::string& value_code)
{
    return value_code + "trace\n";
}
// var o = {v: 3}
const std::string k_init_object = "push_data \"o\" \"v\" 3 1\ndecl_obj\nset_var\n";

// Plays a generated movie with the given frame script and returns all it logged as one string.
// Each call has its own fixture, so nothing carries over between scripts.
std::string played_log(const std::string& script)
{
    movie_fixture f;
    // Drops what setting up the fixture logged. It has to come before play, whose own lines belong
    // to the result.
    f.host.ClearLog();
    f.play(methods_movie(script));
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the check below keeps a null root from being used.
    EXPECT_NE(f.movie_root, nullptr);
    if (f.movie_root)
        f.movie_root->advance(1.0f / 30.0f, false);
    // Entries are joined without a separator, as they bring their own newlines; the expected logs
    // are written to match.
    std::string all;
    for (const auto& line : f.host.m_vLog)
        all += line.text;
    return all;
}

struct trace_row {
    // The first frame's script. It may hold several calls whose output is checked in sequence.
    std::string script;
    std::string log;
};

// Many of the same calls as in the direct script tests, but run by the player from a frame's own
// actions. Every row starts from a new movie, so a and b are back at -16383 and -16382 each time
// and rows can be moved or removed freely.
TEST(MovieClipTraces, FrameScripts)
{
    // The depth rows follow from the offset of 16384: 50000 would be stored as 66384, above 65535,
    // and -16385 as -1, so neither clip is made and its name reads undefined. A NaN depth is not
    // refused but taken as 0. In the row of swapDepths misuse the script carries on after each
    // message, so all four appear in order.
    const std::vector<trace_row> rows = {
        // "2" is the second frame: index 1, _currentframe 2.
        {run("a", "gotoAndStop", {"\"2\""}) + trace(member("a", "_currentframe")), "2\n"},
        {run("_root", "createEmptyMovieClip", {"\"e\"", "20"}) + trace(call("e", "getNextHighestDepth")) +
             run("e", "createEmptyMovieClip", {"\"k\"", "5"}) + trace(call("e", "getNextHighestDepth")),
         "0\n6\n"},
        {trace(call("a", "getDepth")) + trace(call("b", "getDepth")), "-16383\n-16382\n"},
        // The attached clip's first frame runs before the init object is copied.
        {k_init_object + run("_root", "attachMovie", {"\"item\"", "\"m\"", "30", "$o"}) + trace(member("m", "v")),
         "undefined\n3\n"},
        {k_init_object + run("a", "duplicateMovieClip", {"\"c\"", "7", "$o"}) + trace(member("c", "v")) +
             run("a", "duplicateMovieClip", {"\"d\"", "8", "$o", "1"}) + trace(member("d", "v")),
         "3\nundefined\n"},
        {run("a", "swapDepths") + run("a", "swapDepths", {"true"}) + run("_root", "swapDepths", {"3"}) +
             run("a", "swapDepths", {"1e9"}),
         "swapDepths needs one arg\nswapDepths has received invalid arg\ncan't do _root.swapDepths\n"
         "swapDepths: depth 1000000000 is out of range\n"},
        // Depths outside the 16-bit field are refused.
        {run("_root", "createEmptyMovieClip", {"\"z\"", "50000"}) + trace(member("_root", "z")) +
             run("_root", "createEmptyMovieClip", {"\"w\"", "-16385"}) + trace(member("_root", "w")) +
             run("_root", "createEmptyMovieClip", {"\"y\"", "d:nan"}) + trace(call("y", "getDepth")),
         "createEmptyMovieClip: depth 50000 is out of range\nundefined\n"
         "createEmptyMovieClip: depth -16385 is out of range\nundefined\n0\n"},
        // The field is placed at depth + 16384 and answers by its name.
        {trace(call("_root", "createTextField", {"\"t\"", "1", "0", "0", "100", "20"}) +
               "push_data \"_name\"\nget_member\n") +
             trace(call("_root", "getInstanceAtDepth", {"1"}) + "push_data \"_name\"\nget_member\n"),
         "t\nt\n"},
        {trace(call("_root", "getInstanceAtDepth", {"-16383"}) + "push_data \"_name\"\nget_member\n"), "a\n"},
        // Drawing with a NaN start, infinite and huge values ends.
        {run("a", "moveTo", {"undefined", "0"}) + run("a", "curveTo", {"10", "10", "20", "0"}) +
             run("a", "lineTo", {"d:1e300", "d:inf"}) + run("a", "curveTo", {"d:-inf", "d:nan", "d:3e38", "1"}) +
             trace("push_data \"drawn\"\n"),
         "drawn\n"},
        {run("a", "startDrag", {"true", "0", "0", "100", "50"}) + run("a", "stopDrag") + trace(member("a", "_x")),
         "0\n"},
    };
    for (const trace_row& row : rows) {
        SCOPED_TRACE(row.script);
        EXPECT_EQ(played_log(row.script), row.log);
    }
}

// Neither this nor the environment's target a clip: every method leaves
// its result undefined, null or false (hitTest) and changes nothing.
TEST(MovieClipTraces, NoTargetClipNoEffect)
{
    // The frame script only pushes a value and pops it again, so the stage is left as the movie
    // places it.
    movie_fixture f(methods_movie("push_data 1\npop"));
    ASSERT_NE(f.clip(), nullptr);
    // An ordinary object used as this, so that the methods meet something that is not a clip. The
    // smart pointer keeps it alive through the whole loop.
    swfrt::smart_ptr<swfrt::as_object> plain(new (swf::MEMHINT_DEFAULT) swfrt::as_object(f.owner.get_ptr()));
    // Taken before the calls and compared after the loop, which catches a method that adds or
    // removes a child of the root even though its result looks harmless.
    const int children = f.clip()->get_display_list().size();
    for (int i = 0; i < swfrt::movieclip_method_count(); ++i) {
        const char* name = swfrt::movieclip_method_name(i);
        SCOPED_TRACE(name);
        swfrt::as_value routine;
        ASSERT_TRUE(swfrt::get_builtin(swfrt::BUILTIN_SPRITE_METHOD, name, &routine));
        swfrt::as_object* function = routine.to_object();
        // Must hold before the cast further down, which does not check the type itself.
        ASSERT_TRUE(function && function->is(swfrt::AS_C_FUNCTION));
        // A new environment for each method, so the six arguments are the only values on its
        // stack.
        swfrt::as_environment env(f.owner.get_ptr());
        // Pushed last to first: "item" ends on top and is the first argument, then "z", "3" and so
        // on up to "6". That order suits calls such as attachMovie, which take an id, a name and a
        // depth, so they are not turned away merely for a lack of arguments.
        for (const char* arg : {"6", "5", "4", "3", "z", "item"})
            env.push(swfrt::as_value(arg));
        swfrt::as_value result;
        const swfrt::as_value this_value(plain.get_ptr());
        (*static_cast<swfrt::as_c_function*>(function))(swfrt::fn_call(&result, plain.get_ptr(), &this_value, &env, 6, env.get_top_index()));
        // Only a real boolean false passes. A true, a number or a string would mean that the
        // method had acted on some clip.
        const bool answered_false = result.get_type() == swfrt::as_value::BOOLEAN && !result.to_bool();
        EXPECT_TRUE(result.is_undefined() || result.is_null() || answered_false) << result.to_string();
    }
    EXPECT_EQ(f.clip()->get_display_list().size(), children);
}

} // namespace
} // namespace swfrt_test
