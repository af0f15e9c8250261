// MovieClipLoader with the generated child.swf, on the stage's clips: the
// listener traces every event with its arguments.
#include <gtest/gtest.h>

#include "avm1_script.h"
#include "swf/as_mcloader.h"
#include "swfwriter/SwfChildMovie.h"

namespace swfrt_test {
namespace {

using namespace script;

// An event handler that traces its name and arguments joined by blanks.
std::string handler(const char* event)
{
    // The pieces are added from left to right into one line, such as "onLoadStart undefined
    // undefined undefined". A parameter the loader does not pass prints as undefined, so each
    // logged line also shows how many arguments came with the event.
    return set_member(var("l"), event,
                      std::string("func \"\" \"c\" \"x\" \"y\" {\n") + str(event) + str(" ") + "add_t\n" + var("c") +
                          "add_t\n" + str(" ") + "add_t\n" + var("x") + "add_t\n" + str(" ") + "add_t\n" + var("y") +
                          "add_t\n" + "push_data 1 \"trace\"\ncall_func\npop\n}\n");
}

// "l" hears every event of the loader "m".
const std::string k_setup = set_var("l", make_global("Object")) + handler("onLoadStart") + handler("onLoadInit") +
                            handler("onLoadProgress") + handler("onLoadComplete") + handler("onLoadError") +
                            set_var("m", make_global("MovieClipLoader"));
// Kept apart from k_setup because one test needs a loader that has no listener.
const std::string k_listen = statement(call(var("m"), "addListener", {var("l")}));

// The movie files are added before any script runs, so a loadClip in a test can find them. k_setup
// leaves "l" and "m" defined but not connected; a test that wants events runs k_listen itself.
struct loader_fixture : avm1_fixture {
    loader_fixture() : avm1_fixture(stage_movie())
    {
        host.AddFile(SwfChildMovie::kFileName, SwfChildMovie::Build());
        host.AddFile("short.swf", SwfChildMovie::BuildShort());
        run(k_setup);
    }
    // The cast holds only while "m" is still the MovieClipLoader that k_setup stored there.
    swfrt::as_mcloader* loader() { return static_cast<swfrt::as_mcloader*>(env().get_variable("m").to_object()); }
    // Size of the list the root calls on each frame; the loader takes a place in it while it has
    // work.
    int advance_slots() { return movie_root->get_advance_listeners().size(); }
    void frame()
    {
        // Cleared first, so that log() afterwards holds the output of this one frame.
        host.ClearLog();
        movie_root->advance(1.0f / 30.0f, false);
    }
};

TEST(AsMcLoader, LoadsChildIntoTargetOverTwoFrames)
{
    loader_fixture f;
    // Holding the old clip keeps its memory from being reused. Otherwise the new clip could get
    // the same address, and the comparison of pointers below would prove nothing.
    swfrt::smart_ptr<swfrt::character> old_a(f.child("a"));
    f.run(k_listen + trace(call(var("m"), "loadClip", {str("child.swf"), str("a")})));
    // onLoadStart is sent from inside loadClip, so its line comes before the traced return value.
    EXPECT_EQ(f.log(), "onLoadStart undefined undefined undefined\ntrue\n");
    EXPECT_EQ(f.advance_slots(), 1);
    f.frame();
    // The loaded and total counts are both the size of the whole file, because the load is
    // complete by this frame.
    const std::string bytes = std::to_string(SwfChildMovie::Build().size());
    EXPECT_NE(f.log().find("onLoadInit null undefined undefined\nonLoadProgress null " + bytes + " " + bytes +
                           "\nonLoadComplete null " + bytes + " " + bytes + "\n"),
              std::string::npos)
        << f.log();
    ASSERT_NE(f.child("a"), nullptr);
    EXPECT_NE(f.child("a"), old_a.get_ptr());
    // The load is finished, yet the loader keeps its place in the advance list until the next
    // frame finds it empty.
    EXPECT_EQ(f.loader()->get_load_count(), 0);
    EXPECT_EQ(f.advance_slots(), 1);
    f.frame();
    EXPECT_EQ(f.advance_slots(), 0);  // the empty loader has left the list
}

TEST(AsMcLoader, Table)
{
    struct row {
        std::string script;
        const char* log;
        // Loads still pending after the script. No frame is advanced here, so an accepted load
        // counts 1 even when its target does not exist.
        int loads;
    } rows[] = {
        {trace(call(var("m"), "loadClip", {str("child.swf")})), "false\n", 0},
        {trace(call(var("m"), "loadClip", {str("child.swf"), str("a"), lit("1")})), "false\n", 0},
        {trace(call(var("m"), "loadClip", {str("missing.swf"), str("a")})),
         "error: file opener can't open 'missing.swf'\nonLoadError undefined URLNotFound undefined\nfalse\n", 0},
        // Movie data names files under the work directory only.
        {trace(call(var("m"), "loadClip", {str("../child.swf"), str("a")})),
         "error: loadClip('../child.swf') refused: only files under the work directory are loaded\n"
         "onLoadError undefined URLNotFound undefined\nfalse\n",
         0},
        {trace(call(var("m"), "loadClip", {str("/child.swf"), str("a")})),
         "error: loadClip('/child.swf') refused: only files under the work directory are loaded\n"
         "onLoadError undefined URLNotFound undefined\nfalse\n",
         0},
        {trace(call(var("m"), "loadClip", {str("child.swf"), str("nothing")})),
         "can't find target nothing\nonLoadStart undefined undefined undefined\ntrue\n", 1},
        {trace(call(var("m"), "addListener")) + trace(call(var("m"), "removeListener", {var("l"), lit("1")})),
         "false\nfalse\n", 0},
        {trace(call(var("m"), "getProgress", {lit("5")})) + trace(call(var("m"), "getProgress", {make_global("Object")})),
         "null\nnull\n", 0},
        {trace(member(call(var("m"), "getProgress", {var("a")}), "bytesTotal")), "0\n", 0},
        {trace(call(var("m"), "unloadClip")) + trace(call(var("m"), "unloadClip", {str("nothing")})), "false\ncan't find target nothing\ntrue\n", 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.script);
        // A new fixture for each row, so a load left pending by one row is not counted in the
        // next.
        loader_fixture f;
        f.run(k_listen);
        f.host.ClearLog();
        f.run(r.script);
        EXPECT_EQ(f.log(), r.log);
        EXPECT_EQ(f.loader()->get_load_count(), r.loads);
    }
}

// With no listener registered the loader is not in the root's advance list. Frames pass it by, and
// the accepted load stays pending with a count of 1.
TEST(AsMcLoader, WithoutAListenerRegistrationNothingMovesOn)
{
    loader_fixture f;
    f.run(statement(call(var("m"), "loadClip", {str("child.swf"), str("a")})));
    f.frame();
    f.frame();
    EXPECT_EQ(f.loader()->get_load_count(), 1);
    EXPECT_EQ(f.advance_slots(), 0);
}

TEST(AsMcLoader, TwoLoadsCompleteInOrderOnTheNextFrame)
{
    loader_fixture f;
    f.run(k_listen + statement(call(var("m"), "loadClip", {str("child.swf"), str("a")})) +
          statement(call(var("m"), "loadClip", {str("child.swf"), str("b")})));
    f.frame();
    const std::string log = f.log();
    const size_t first = log.find("onLoadComplete");
    ASSERT_NE(first, std::string::npos);
    // Searching from one past the first hit requires a second, separate completion line, so both
    // loads must finish within the same frame.
    EXPECT_NE(log.find("onLoadComplete", first + 1), std::string::npos);
    EXPECT_EQ(f.loader()->get_load_count(), 0);
}

TEST(AsMcLoader, ShortMovieGetsOneErrorAndIsDropped)
{
    loader_fixture f;
    f.run(k_listen + statement(call(var("m"), "loadClip", {str("short.swf"), str("a")})));
    f.frame();
    // The error name is the second argument here as well, after a null clip. Unlike a file that
    // can't be opened, a short one fails only in the frame, not in loadClip.
    EXPECT_NE(f.log().find("onLoadError null LoadNeverCompleted undefined\n"), std::string::npos) << f.log();
    EXPECT_EQ(f.log().find("onLoadComplete"), std::string::npos);
    EXPECT_EQ(f.loader()->get_load_count(), 0);
    f.frame();
    // frame() has cleared the log, so a repeated error for the dropped load would show up here.
    EXPECT_EQ(f.log().find("onLoad"), std::string::npos) << f.log();
}

TEST(AsMcLoader, UnloadedClipIsNotTouchedAgain)
{
    loader_fixture f;
    f.run(k_listen + statement(call(var("m"), "loadClip", {str("child.swf"), str("a")})));
    f.frame();
    // unloadClip takes the clip off the stage, so the name "a" leads nowhere when the next load
    // asks for it.
    f.run(statement(call(var("m"), "unloadClip", {str("a")})));
    EXPECT_EQ(f.child("a"), nullptr);
    f.run(k_listen + statement(call(var("m"), "loadClip", {str("child.swf"), str("a")})));
    f.frame();  // the target is gone: the events come, no clip is made
    EXPECT_NE(f.log().find("onLoadComplete null"), std::string::npos) << f.log();
    EXPECT_EQ(f.child("a"), nullptr);
}

} // namespace
} // namespace swfrt_test
