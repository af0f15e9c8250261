// The MovieClip methods as scripts call them on the clips of a small stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avm1_script.h"
#include "avm1_fixture.h"
#include "swf/as_movieclip.h"
#include "swf/canvas.h"
#include "swf/character.h"

namespace swfrt_test {
namespace {

using namespace named;

using swfrt::as_value;
using swfrt::character;

// var o = {v: 3}
const char* const k_init_object = "push_data \"o\" \"v\" 3 1\ndecl_obj\nset_var\n";

// A script built from pieces, the stack it leaves and its log.
struct built_case {
    // Script source put together with run, call and member, whose pieces are joined in the order
    // they execute.
    std::string text;
    // The whole stack as text with single spaces between values: strings keep their quotes, so a
    // name reads "\"k\"" while a number reads 2. It is empty when the script leaves nothing
    // behind.
    std::string stack;
    // The exact log, newlines included, so an extra message fails the row just as a wrong one
    // does.
    std::string log;
};

// Runs the cases one after another on the caller's fixture. Clips, variables and depths made by
// one case are still there for the next, so a case may build on those before it and the list
// cannot be reordered freely.
void expect_built(avm1_fixture& f, const std::vector<built_case>& cases)
{
    for (const built_case& c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each case so that the log compared below holds only what this script wrote.
        // The script runs inside stack_after, which is why the log is read after it.
        f.host.ClearLog();
        EXPECT_EQ(f.stack_after(c.text), c.stack);
        EXPECT_EQ(f.log(), c.log);
    }
}

// Pins the size, both ends and the end marker of the method table. Adding or removing a method
// means changing the count, the last name and the index that yields null together.
TEST(MovieClipMethods, TableHasTheMethodsInOrder)
{
    avm1_fixture f(methods_movie());
    ASSERT_EQ(swfrt::movieclip_method_count(), 31);
    EXPECT_STREQ(swfrt::movieclip_method_name(0), "play");
    EXPECT_STREQ(swfrt::movieclip_method_name(30), "addFrameScript");
    // One past the last index, 30, answers with a null pointer instead of a name.
    EXPECT_EQ(swfrt::movieclip_method_name(31), nullptr);
    // Each name in the table must also be found by the lookup for sprite methods. No result is
    // asked for, only whether the name is known.
    for (int i = 0; i < 31; ++i)
        EXPECT_TRUE(swfrt::get_builtin(swfrt::BUILTIN_SPRITE_METHOD, swfrt::movieclip_method_name(i), nullptr)) << i;
}

// Return values, side effects and messages of the methods, including calls with missing or
// unusable arguments. A rejected call leaves an empty stack when made with run, and null or false
// when made with call and the result is kept.
TEST(MovieClipMethods, Scripts)
{
    avm1_fixture f(methods_movie());
    const std::string o_obj = k_init_object;
    // One continuous session, not independent rows. For example, "e" is created at depth 20 and is
    // empty, so its next highest depth is 0; the next row puts "k" into it at 5, which makes the
    // answer 6, and the getInstanceAtDepth rows then look for that "k". The swapDepths rows
    // likewise move a to 10, then to 1, before it trades places with b.
    const std::vector<built_case> cases = {
        // Frames: 1-based numbers and digit texts.
        {(run("a", "gotoAndStop", {"\"2\""}) + member("a", "_currentframe")), "2", ""},
        {(run("a", "gotoAndStop", {"1"}) + member("a", "_currentframe")), "1", ""},
        {run("a", "gotoAndStop"), "", "error: sprite_goto_and_stop needs one arg\n"},
        {run("a", "gotoAndPlay"), "", "error: sprite_goto_and_play needs one arg\n"},
        // Depths.
        {call("a", "getDepth"), "-16383", ""},
        {(run("_root", "createEmptyMovieClip", {"\"e\"", "20"}) + call("e", "getNextHighestDepth")), "0", ""},
        {(run("e", "createEmptyMovieClip", {"\"k\"", "5"}) + call("e", "getNextHighestDepth")), "6", ""},
        {(call("e", "getInstanceAtDepth", {"5"}) + "push_data \"_name\"\nget_member\n"), "\"k\"", ""},
        {call("e", "getInstanceAtDepth", {"9"}), "null", ""},
        {call("e", "getInstanceAtDepth"), "null", ""},
        {run("_root", "createEmptyMovieClip", {"\"e\""}), "", "createEmptyMovieClip needs 2 args\n"},
        {run("_root", "createEmptyMovieClip", {"\"z\"", "50000"}), "",
         "createEmptyMovieClip: depth 50000 is out of range\n"},
        // swapDepths and its misuse.
        {run("a", "swapDepths"), "", "swapDepths needs one arg\n"},
        {run("a", "swapDepths", {"d:nan"}), "", "swapDepths has received invalid arg\n"},
        {run("a", "swapDepths", {"true"}), "", "swapDepths has received invalid arg\n"},
        {run("_root", "swapDepths", {"3"}), "", "can't do _root.swapDepths\n"},
        {run("a", "swapDepths", {"1e9"}), "", "swapDepths: depth 1000000000 is out of range\n"},
        {(run("a", "swapDepths", {"10"}) + call("a", "getDepth")), "10", ""},
        {(run("a", "swapDepths", {"1"}) + call("a", "getDepth")), "1", ""},
        // a at 1 takes b's place, then b takes it back.
        {(run("a", "swapDepths", {"-16382"}) + call("a", "getDepth") + call("b", "getDepth")), "-16382 1", ""},
        {(run("b", "swapDepths", {"-16382"}) + call("a", "getDepth") + call("b", "getDepth")), "1 -16382", ""},
        // Duplicates with an init object only at exactly three arguments.
        {(o_obj + run("a", "duplicateMovieClip", {"\"c\"", "7", "$o"}) + member("c", "v") + call("c", "getDepth")),
         "3 7", ""},
        {(o_obj + run("a", "duplicateMovieClip", {"\"d\"", "8", "$o", "1"}) + member("d", "v")), "undefined",
         ""},
        {run("a", "duplicateMovieClip", {"\"x\""}), "", "duplicateMovieClip needs 2 or 3 args\n"},
        // attachMovie: the first frame ran before the init object was copied.
        {(o_obj + run("_root", "attachMovie", {"\"item\"", "\"m\"", "30", "$o"}) + member("m", "v")),
         "3", "undefined\n"},
        {call("_root", "attachMovie", {"\"nothing\"", "\"n\"", "31"}), "null", ""},
        {run("_root", "attachMovie", {"\"item\"", "\"n\""}), "", "attachMovie needs 3 or 4 args\n"},
        {call("_root", "createTextField", {"\"t\"", "1"}), "null",
         "createTextField: the number of arguments must be 6\n"},
        // hitTest.
        {call("a", "hitTest"), "false", "hitTest() wrong parameters\n"},
        {call("a", "hitTest", {"\"nowhere\""}), "false", "can't find target nowhere\nhitTest: can't find target\n"},
        // Bytes of the root's file.
        {(call("_root", "getBytesLoaded") + call("_root", "getBytesTotal") + "eq_t\n"), "true", ""},
    };
    expect_built(f, cases);
}

// swapDepths given an object instead of a number: a plain object and a clip with another parent
// are refused with a message, and a sibling is swapped.
TEST(MovieClipMethods, SwapWithOtherClipsAndNonClips)
{
    avm1_fixture f(methods_movie());
    // k lives inside e while a sits on the root, which gives the second case a real clip whose
    // parent differs from that of a.
    f.run(run("_root", "createEmptyMovieClip", {"\"e\"", "20"}) + run("e", "createEmptyMovieClip", {"\"k\"", "5"}));
    // The last case also shows that the two refused swaps changed nothing: a and b still start
    // from -16383 and -16382, and end up with each other's depth.
    const std::vector<built_case> cases = {
        {(std::string(k_init_object) + run("a", "swapDepths", {"$o"})),
         "", "It is impossible to swap NULL character\n"},
        {("push_data \"kk\"\n" + member("e", "k") + "set_var\n" + run("a", "swapDepths", {"$kk"})),
         "", "MovieClips should have the same parent\n"},
        {(run("a", "swapDepths", {"$b"}) + call("a", "getDepth") + call("b", "getDepth")),
         "-16382 -16383", ""},
    };
    expect_built(f, cases);
}

// Checks frame and play state together, because a goto with an unusable argument must leave both
// alone, while nextFrame and prevFrame stop the clip even when they cannot move it.
TEST(MovieClipMethods, PlayStates)
{
    struct state_case {
        const char* method;
        std::vector<std::string> args;
        // Frames in this table are 0-based, as goto_frame and get_current_frame count them. Script
        // arguments are 1-based.
        int start_frame;
        character::play_state start;
        int frame;
        character::play_state state;
    };
    // gotoAndPlay with "3" goes to index 2 and plays. Undefined, NaN and true are no frame numbers
    // here, so frame 1 and the starting state survive. nextFrame from 2 stays at 2 and prevFrame
    // from 0 stays at 0, both ending in STOP.
    const state_case cases[] = {
        {"play", {}, 0, character::STOP, 0, character::PLAY},
        {"stop", {}, 0, character::PLAY, 0, character::STOP},
        {"gotoAndPlay", {"undefined"}, 1, character::STOP, 1, character::STOP},
        {"gotoAndPlay", {"d:nan"}, 1, character::STOP, 1, character::STOP},
        {"gotoAndStop", {"true"}, 1, character::PLAY, 1, character::PLAY},
        {"gotoAndPlay", {"3"}, 0, character::STOP, 2, character::PLAY},
        {"nextFrame", {}, 2, character::PLAY, 2, character::STOP},
        {"nextFrame", {}, 0, character::PLAY, 1, character::STOP},
        {"prevFrame", {}, 0, character::PLAY, 0, character::STOP},
        {"prevFrame", {}, 2, character::PLAY, 1, character::STOP},
    };
    for (const state_case& c : cases) {
        SCOPED_TRACE(c.method);
        // A new movie for each row, so the frame and state left by one method cannot reach the
        // next.
        avm1_fixture f(methods_movie());
        swfrt::sprite_instance* a = f.child("a");
        ASSERT_NE(a, nullptr);
        a->goto_frame(c.start_frame);
        // Set after the frame, so the row's starting state holds whatever goto_frame did to it.
        a->set_play_state(c.start);
        f.run(run("a", c.method, c.args));
        EXPECT_EQ(a->get_current_frame(), c.frame);
        EXPECT_EQ(a->get_play_state(), c.state);
    }
}

// A clip placed by the timeline, not by a script, can be removed with removeMovieClip. setFPS
// takes effect with one argument only.
TEST(MovieClipMethods, RemoveTimelineClipAndSetFps)
{
    avm1_fixture f(methods_movie());
    f.run(run("a", "removeMovieClip") + run("_root", "setFPS", {"12"}) + run("_root", "setFPS", {"50", "1"}));
    EXPECT_EQ(f.child("a"), nullptr);
    // The second call, with 50 and an extra argument, must be ignored, so the rate stays at the 12
    // of the first.
    EXPECT_FLOAT_EQ(f.movie_root->get_movie_fps(), 12.0f);
}

// Conversion of lineStyle arguments into a stored style: width, colour and alpha, with defaults
// for those left out and limits for those out of range.
TEST(MovieClipMethods, LineStyles)
{
    struct style_case {
        std::vector<std::string> args;
        // In twips, 20 to the pixel.
        int width;
        int r, g, b, a;
    };
    // Width is held to 0..255 pixels: 300 becomes 255 * 20 = 5100 and -4 becomes 0. Alpha is a
    // percentage scaled to 0..255 and cut to an integer, so 50 gives 127 and 500 is limited to
    // 255. Left out, the colour is black and the alpha 255, but a NaN alpha gives 0.
    const style_case cases[] = {
        {{"1", "0xFF0000", "50"}, 20, 255, 0, 0, 127},
        {{"300"}, 5100, 0, 0, 0, 255},
        {{"-4", "0x00FF80"}, 0, 0, 255, 128, 255},
        {{"2", "0x123456", "500"}, 40, 0x12, 0x34, 0x56, 255},
        {{"d:nan", "0", "d:nan"}, 0, 0, 0, 0, 0},
    };
    for (const style_case& c : cases) {
        avm1_fixture f(methods_movie());
        std::vector<std::string> args = c.args;
        // Colours are written in hex in the table for reading but reach the script in decimal:
        // "0xFF0000" is passed as "16711680". Only arguments that begin with 0x are rewritten.
        for (std::string& arg : args)
            if (arg.rfind("0x", 0) == 0)
                arg = std::to_string(std::stoul(arg, nullptr, 16));
        f.run(run("a", "lineStyle", args));
        swfrt::canvas* canvas = f.child("a")->get_canvas();
        // One call makes one style. The test stops here otherwise, since the element at index 0 is
        // read next.
        ASSERT_EQ(canvas->get_line_styles().size(), 1) << c.args[0];
        const swfrt::line_style& style = canvas->get_line_styles()[0];
        EXPECT_EQ(style.m_width, c.width) << c.args[0];
        EXPECT_EQ(style.m_color.m_r, c.r) << c.args[0];
        EXPECT_EQ(style.m_color.m_g, c.g) << c.args[0];
        EXPECT_EQ(style.m_color.m_b, c.b) << c.args[0];
        EXPECT_EQ(style.m_color.m_a, c.a) << c.args[0];
    }
}

// Follows a clip's canvas from the first drawing call through clear to the one created afterwards.
TEST(MovieClipMethods, DrawingBuildsOnePathAndClearDropsTheCanvas)
{
    avm1_fixture f(methods_movie());
    // Two lines from the origin, to (100, 0) and (100, 100), leave the shape open. endFill closes
    // it back to the start, which makes the third edge.
    f.run(run("a", "beginFill", {"16711680"}) + run("a", "lineTo", {"100", "0"}) + run("a", "lineTo", {"100", "100"}) +
          run("a", "endFill"));
    swfrt::sprite_instance* a = f.child("a");
    ASSERT_TRUE(a->has_canvas());
    swfrt::canvas* c = a->get_canvas();
    ASSERT_EQ(c->get_paths().size(), 1);
    EXPECT_EQ(c->get_paths()[0].m_edges.size(), 3);  // the closing edge included
    ASSERT_EQ(c->get_fill_styles().size(), 1);

    // A NaN start and a curve end; clear drops the canvas, the next call
    // makes a new one above every child.
    f.run(run("a", "moveTo", {"undefined", "0"}) + run("a", "curveTo", {"10", "10", "20", "0"}));
    // The child goes to depth 40 before the clear, so the canvas made later has to find a place
    // above it.
    f.run(run("a", "createEmptyMovieClip", {"\"kid\"", "40"}) + run("a", "clear"));
    EXPECT_FALSE(a->has_canvas());
    f.run(run("a", "moveTo", {"1", "1"}));
    ASSERT_TRUE(a->has_canvas());
    EXPECT_TRUE(a->get_canvas()->get_paths().size() == 1);
    // The new canvas sits above kid, at 41, and counts as a child when the next free depth is
    // worked out, hence 42 and not 41.
    EXPECT_EQ(f.stack_after(call("a", "getNextHighestDepth")), "42");
}

// Dragging moves the clip to the mouse, limited to the rectangle given as left, top, right and
// bottom, until stopDrag is called on that same clip.
TEST(MovieClipMethods, StartDragKeepsTheClipInItsBounds)
{
    struct drag_case {
        int mouse_x, mouse_y;
        double x, y;
    };
    // With bounds 0, 0, 100, 50 each axis is limited by itself: (300, 20) gives (100, 20), (-40,
    // 90) gives (0, 50), and (7, -3) gives (7, 0).
    const drag_case moves[] = {{50, 20, 50, 20}, {300, 20, 100, 20}, {-40, 90, 0, 50}, {7, -3, 7, 0}};
    avm1_fixture f(methods_movie());
    f.run(run("a", "startDrag", {"true", "0", "0", "100", "50"}));
    for (const drag_case& m : moves) {
        f.movie_root->notify_mouse_state(m.mouse_x, m.mouse_y, 0);
        // The position is read after an advance that follows the mouse report, so the drag has had
        // a frame in which to move the clip.
        f.movie_root->advance(1.0f / 30.0f, false);
        EXPECT_EQ(f.stack_after(member("a", "_x") + member("a", "_y")),
                  as_value(m.x).to_string() + std::string(" ") + as_value(m.y).to_string())
            << m.mouse_x << "," << m.mouse_y;
    }
    f.run(run("b", "stopDrag"));  // not the dragged clip
    character::drag_state state;
    f.clip()->get_drag_state(&state);
    EXPECT_EQ(state.m_character.get_ptr(), f.child("a"));
    f.run(run("a", "stopDrag"));
    f.clip()->get_drag_state(&state);
    EXPECT_EQ(state.m_character.get_ptr(), nullptr);

    // Without bounds the clip follows the mouse anywhere.
    f.run(run("a", "startDrag", {"true"}));
    // Beyond the earlier bounds on both axes, so a rectangle left over from the first drag would
    // show up as 100 50.
    f.movie_root->notify_mouse_state(300, 200, 0);
    f.movie_root->advance(1.0f / 30.0f, false);
    EXPECT_EQ(f.stack_after(member("a", "_x") + member("a", "_y")), "300 200");
}

// addFrameScript counts frames from 0, unlike gotoAndPlay: the 1 given here is the frame for which
// get_current_frame answers 1.
TEST(MovieClipMethods, AddFrameScriptRunsOnEnteringTheFrame)
{
    avm1_fixture f(methods_movie());
    // Stores an unnamed function in f that traces a word, then attaches it to the frame by passing
    // the variable's value.
    f.run("push_data \"f\"\nfunc \"\" {\npush_data \"entered\"\ntrace\n}\nset_var\n" +
          run("a", "addFrameScript", {"1", "$f"}));
    f.host.ClearLog();
    // The first advance stays on frame 0.
    f.child("a")->advance(0.1f);
    EXPECT_FALSE(f.host.LogContains("entered\n"));
    f.child("a")->advance(0.1f);
    EXPECT_EQ(f.child("a")->get_current_frame(), 1);
    EXPECT_TRUE(f.host.LogContains("entered\n"));
}

// A clip made with new has a parent clip at once, and counts as an instance of MovieClip just as
// the timeline's own clip a does.
TEST(MovieClipMethods, ConstructorMakesAClipUnderTheRoot)
{
    avm1_fixture f(methods_movie());
    EXPECT_EQ(f.stack_after("push_data 0 \"MovieClip\"\nswfnew"), "<movieclip>");
    EXPECT_EQ(f.stack_after("push_data 0 \"MovieClip\"\nswfnew\npush_data \"_parent\"\nget_member"), "<movieclip>");
    EXPECT_EQ(f.stack_after("push_data \"a\"\nget_var\npush_data \"MovieClip\"\nget_var\nis_inst_of"), "true");
    EXPECT_EQ(f.stack_after("push_data 0 \"MovieClip\"\nswfnew\npush_data \"MovieClip\"\nget_var\nis_inst_of"),
              "true");
}

// Non-finite and huge drawing input: pen, path start and edge points are 0
// where a float cannot hold the value.
TEST(MovieClipMethods, NonFiniteDrawingInputIsZero)
{
    struct draw_case {
        std::string script;
        float start_x, start_y;  // the last path's start
        float cx, cy, ax, ay;    // its last edge
    };
    // Finite values are scaled by 20, so 5 starts the path at 100 and 1e9 ends at 2e10. The limit
    // applies after scaling: 3e38 fits a float, but 20 times that does not, so it becomes 0. Each
    // coordinate is judged alone, which is why 1 beside a NaN still gives 20.
    const draw_case cases[] = {
        {run("a", "moveTo", {"undefined", "5"}) + run("a", "lineTo", {"d:nan", "d:inf"}), 0, 100, 0, 0, 0, 0},
        {run("a", "moveTo", {"d:1e300", "d:-inf"}) + run("a", "curveTo", {"d:-inf", "d:3e38", "1", "d:nan"}), 0, 0,
         0, 0, 20, 0},
        {run("a", "lineTo", {"d:-1e39", "2"}) + run("a", "curveTo", {"d:nan", "\"abc\"", "d:1e9", "-3"}), 0, 0, 0,
         0, 2e10f, -60},
    };
    for (const draw_case& c : cases) {
        SCOPED_TRACE(c.script);
        avm1_fixture f(methods_movie());
        f.run(c.script);
        swfrt::canvas* canvas = f.child("a")->get_canvas();
        ASSERT_FALSE(canvas->get_paths().is_empty());
        const swfrt::path& p = canvas->get_paths().back();
        EXPECT_EQ(p.m_ax, c.start_x);
        EXPECT_EQ(p.m_ay, c.start_y);
        ASSERT_FALSE(p.m_edges.is_empty());
        const swfrt::edge& e = p.m_edges.back();
        EXPECT_EQ(e.m_cx, c.cx);
        EXPECT_EQ(e.m_cy, c.cy);
        EXPECT_EQ(e.m_ax, c.ax);
        EXPECT_EQ(e.m_ay, c.ay);
        // The pen must rest on the last edge's end point, so that a following edge starts from a
        // finite position too.
        EXPECT_EQ(canvas->get_pen_x(), c.ax);
        EXPECT_EQ(canvas->get_pen_y(), c.ay);
    }
}

} // namespace
} // namespace swfrt_test
