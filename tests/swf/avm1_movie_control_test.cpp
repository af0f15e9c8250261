// The movie-control actions: frames and play states, random numbers, the
// timer, dragging, clips by name, and URLs with fscommands.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "swf/character.h"
#include "swf/vx_random.h"
#include "swf/vx_timer.h"

namespace swfrt_test {
namespace {

using swfrt::as_value;
using swfrt::character;

// One goto script with the frame and play state the root clip must have afterwards; the test also
// expects the script to leave nothing on the stack.
struct goto_case {
    const char* text;
    int frame;
    character::play_state state;
};

// Frames count from 0 here: goto_frame 2 ends on frame 2, and next_frame from the start ends on 1.
// For goto_frame_exp with frame 5, operand 0 stops the clip while 1 and 2 play it. A target that
// names no frame (undefined, true, "nolabel") changes neither frame nor state, so those rows keep
// frame 0 and STOP even with operand 1.
const goto_case s_gotos[] = {
    {"push_data 5\ngoto_frame_exp 0", 5, character::STOP},
    {"push_data 5\ngoto_frame_exp 1", 5, character::PLAY},
    {"push_data 5\ngoto_frame_exp 2", 5, character::PLAY},
    {"push_data \"3\"\ngoto_frame_exp 1", 3, character::PLAY},  // no such label: the number
    {"push_data \"four\"\ngoto_frame_exp 1", 4, character::PLAY},
    {"push_data undefined\ngoto_frame_exp 1", 0, character::STOP},
    {"push_data true\ngoto_frame_exp 1", 0, character::STOP},
    {"push_data \"nolabel\"\ngoto_frame_exp 1", 0, character::STOP},
    {"goto_frame 2", 2, character::STOP},
    {"goto_frame_lbl \"four\"", 4, character::STOP},
    {"goto_frame 3\nprev_frame", 2, character::STOP},
    {"next_frame", 1, character::STOP},
};

TEST(Avm1MovieControl, GotoFrames)
{
    for (const goto_case& c : s_gotos) {
        avm1_fixture f(stage_movie());
        // Stopped before the script runs, so a PLAY result has to come from the script and a STOP
        // result in the rejected rows shows that the state was left alone.
        f.clip()->set_play_state(character::STOP);
        EXPECT_EQ(f.stack_after(c.text), "") << c.text;
        EXPECT_EQ(f.clip()->get_current_frame(), c.frame) << c.text;
        EXPECT_EQ(f.clip()->get_play_state(), c.state) << c.text;
    }
}

TEST(Avm1MovieControl, RandomUsesTheGenerator)
{
    avm1_fixture f;
    // A count of 0, 1, NaN or a negative number leaves no range to choose from, and the result is
    // a plain 0.
    for (const char* n : {"0", "1", "d:nan", "-4"}) {
        EXPECT_EQ(f.stack_after(std::string("push_data ") + n + "\nrandom"), "0") << n;
    }
    // The generator is shared static state that earlier draws may have moved, so it is put back to
    // its initial state here. A private copy then takes the same single step, and its value modulo
    // 10 predicts what the script draws. This holds only while random steps the generator once per
    // call.
    swfrt::vx_random::s_generator = swfrt::vx_random::initial_state();
    swfrt::vx_random::generator copy = swfrt::vx_random::initial_state();
    const uint32_t expected = swfrt::vx_random::step(copy) % 10u;
    EXPECT_EQ(f.stack_after("push_data 10\nrandom"), std::to_string(expected));
}

// The fake clock lives in a global because the tick source is a plain function that gets no
// context argument.
uint64_t g_now = 0;
uint64_t now()
{
    return g_now;
}

TEST(Avm1MovieControl, TimerCountsFromThePlayersStart)
{
    // A start other than zero tells elapsed time from absolute time: the clock ends at 51234, and
    // the script must see 51234 - 50000 = 1234.
    g_now = 50000;
    // Installed before the fixture is built, so that the player's start time already comes from
    // the fake clock.
    swfrt::vx_timer::set_tick_source(now);
    {
        avm1_fixture f;
        g_now += 1234;
        EXPECT_EQ(f.stack_after("get_timer"), "1234");
    }
    // The inner block has destroyed the fixture by now, so no player of this test is left when the
    // fake clock is taken out for later tests.
    swfrt::vx_timer::set_tick_source(nullptr);
}

TEST(Avm1MovieControl, StartDragTakesSevenOrThreeValues)
{
    avm1_fixture f(stage_movie());
    // The target is on top, below it the two flags, then four bounds in pixels. The state holds
    // them times 20: x runs from 10 to 100 and becomes 200 to 2000, y runs from 0 to 50 and
    // becomes 0 to 1000. The larger x is pushed first and still ends up as the maximum. "mark"
    // left alone on the stack proves that exactly seven values were popped.
    EXPECT_EQ(f.stack_after("push_data \"mark\" 100 0 10 50 true false \"a\"\nstart_drag"), "\"mark\"");
    character::drag_state state;
    f.clip()->get_drag_state(&state);
    EXPECT_EQ(state.m_character.get_ptr(), f.child("a"));
    EXPECT_TRUE(state.m_bound);
    EXPECT_FLOAT_EQ(state.m_bound_rect.m_x_min, 200.0f);
    EXPECT_FLOAT_EQ(state.m_bound_rect.m_x_max, 2000.0f);
    EXPECT_FLOAT_EQ(state.m_bound_rect.m_y_min, 0.0f);
    EXPECT_FLOAT_EQ(state.m_bound_rect.m_y_max, 1000.0f);

    // With the bound flag false no rectangle is expected on the stack, so only three values go and
    // "mark" stays. The true below the target is the lock flag.
    EXPECT_EQ(f.stack_after("push_data \"mark\" false true \"b\"\nstart_drag"), "\"mark\"");
    f.clip()->get_drag_state(&state);
    EXPECT_EQ(state.m_character.get_ptr(), f.child("b"));
    EXPECT_FALSE(state.m_bound);
    EXPECT_TRUE(state.m_lock_center);

    EXPECT_EQ(f.stack_after("stop_drag"), "");
    f.clip()->get_drag_state(&state);
    EXPECT_EQ(state.m_character.get_ptr(), nullptr);

    f.host.ClearLog();
    // An unknown target must still consume its three values, or everything the script does later
    // would work on a shifted stack.
    EXPECT_EQ(f.stack_after("push_data \"mark\" false false \"nowhere\"\nstart_drag"), "\"mark\"");
    EXPECT_TRUE(f.host.LogContains("error: start_drag of invalid target 'nowhere'.\n"));
}

TEST(Avm1MovieControl, StopDragWithoutARootDoesNothing)
{
    avm1_fixture f;
    swfrt::smart_ptr<swfrt::as_object> plain(new (swf::MEMHINT_DEFAULT) swfrt::as_object(f.owner.get_ptr()));
    f.env().set_target(plain.get_ptr());
    // The empty result shows that start_drag pops its three values even when the target is no
    // clip.
    EXPECT_EQ(f.stack_after("stop_drag\npush_data false false \"\"\nstart_drag"), "");
    // plain is declared after f and is therefore released first, so the environment is pointed
    // back at the clip while both still exist.
    f.env().set_target(f.clip());
}

TEST(Avm1MovieControl, PropertiesByNumber)
{
    avm1_fixture f(stage_movie());
    // set_prop pushes no result, so the single value on the stack is the one get_prop reads back.
    EXPECT_EQ(f.stack_after("push_data \"a\" 0 25\nset_prop\npush_data \"a\" 0\nget_prop"), "25");
    EXPECT_EQ(f.stack_after("push_data \"nowhere\" 0\nget_prop"), "undefined");
    EXPECT_EQ(f.stack_after("push_data \"a\" 5\nget_prop"), "3");  // _totalframes
}

TEST(Avm1MovieControl, RemoveSpriteTakesTheClipOffItsParent)
{
    avm1_fixture f(stage_movie());
    ASSERT_NE(f.child("a"), nullptr);
    f.run("push_data \"a\"\nrem_sprite");
    EXPECT_EQ(f.child("a"), nullptr);
    EXPECT_NE(f.child("b"), nullptr);
}

// A character that records the run-time child calls made on it.
class recording_clip : public character {
public:
    explicit recording_clip(swfrt::player* owner) : character(owner, nullptr, 0) {}
    // Notes the call as "name@depth" and returns null, so dup_sprite is also tried with a clone
    // that yields no clip.
    character* clone_display_object(const swfrt::vx_string& name, int depth) override
    {
        clones.push_back(std::string(name.c_str()) + "@" + std::to_string(depth));
        return nullptr;
    }
    // Only the number of recorded definitions is looked at; the pointers are not followed and
    // nothing here keeps them alive.
    character* replace_me(swfrt::movie_definition* def) override
    {
        replaced.push_back(def);
        return nullptr;
    }
    std::vector<std::string> clones;
    std::vector<swfrt::movie_definition*> replaced;
};

// Hangs a recording clip on the root as the variable "rec", so scripts can name it by text or push
// it as a value. The base is built first, which the initializer of rec needs for owner.
struct recorder_fixture : avm1_fixture {
    recorder_fixture() : rec(new (swf::MEMHINT_DEFAULT) recording_clip(owner.get_ptr()))
    {
        clip()->set_member("rec", as_value(static_cast<swfrt::as_object*>(rec.get_ptr())));
    }
    swfrt::smart_ptr<recording_clip> rec;
};

TEST(Avm1MovieControl, DuplicateCallsTheClone)
{
    recorder_fixture f;
    // Three calls: the source named by text, the source pushed as a value through get_var, and a
    // name that finds no clip. The last must reach no clone call, which leaves two entries.
    f.run("push_data \"rec\" \"copy\" 3\ndup_sprite\npush_data \"rec\"\nget_var\npush_data \"two\" 4\ndup_sprite\n"
          "push_data \"nothing\" \"x\" 1\ndup_sprite");
    EXPECT_EQ(f.rec->clones, (std::vector<std::string>{"copy@3", "two@4"}));
}

struct url_case {
    const char* text;
    const char* command;  // null: no fscommand
    const char* arguments;
};

// The prefix must match in case and include its colon: "fscommand:" and "FSCommand" give no
// command. What follows the colon is the command and may be empty, and the argument arrives as
// text, so the number 5 becomes "5".
const url_case s_urls[] = {
    {"push_data \"FSCommand:quit\" \"yes\"\nget_url2 0", "quit", "yes"},
    {"get_url \"FSCommand:quit\" \"yes\"", "quit", "yes"},
    {"get_url \"FSCommand:\" \"\"", "", ""},
    {"push_data \"FSCommand:\" 5\nget_url2 1", "", "5"},
    {"push_data \"fscommand:quit\" \"yes\"\nget_url2 0", nullptr, nullptr},
    {"push_data \"FSCommand\" \"yes\"\nget_url2 0", nullptr, nullptr},
};

TEST(Avm1MovieControl, FsCommandsGoToTheHostWithTheRootClip)
{
    for (const url_case& c : s_urls) {
        avm1_fixture f(stage_movie());
        // The script runs with the child as its target, yet the host must be handed the root clip.
        f.env().set_target(f.child("a"));
        EXPECT_EQ(f.stack_after(c.text), "") << c.text;
        if (!c.command) {
            EXPECT_TRUE(f.host.m_vFsCommands.empty()) << c.text;
            continue;
        }
        // An assertion rather than an expectation, because the lines below index the first entry.
        ASSERT_EQ(f.host.m_vFsCommands.size(), 1u) << c.text;
        EXPECT_EQ(f.host.m_vFsCommands[0].command, c.command);
        EXPECT_EQ(f.host.m_vFsCommands[0].arguments, c.arguments);
        EXPECT_EQ(f.host.m_vFsCommands[0].movie, f.clip());
    }
}

TEST(Avm1MovieControl, LowerCaseFsCommandIsAUrlForTheLoader)
{
    avm1_fixture f;
    f.run("push_data \"fscommand:quit\" \"\"\nget_url2 0");
    EXPECT_TRUE(f.host.LogContains("load_file('fscommand:quit') refused"));
}

TEST(Avm1MovieControl, UrlsStayUnderTheWorkDirectory)
{
    recorder_fixture f;
    f.owner->set_workdir("menus/");
    f.host.AddFile("menus/m.swf", empty_movie());
    // The work directory is put before the URL, so "m.swf" is opened as "menus/m.swf". The target
    // is the clip itself, pushed through get_var.
    f.run("push_data \"m.swf\" \"rec\"\nget_var\nget_url2 0");
    EXPECT_EQ(f.host.OpenCount("menus/m.swf"), 1);
    EXPECT_EQ(f.rec->replaced.size(), 1u);

    // Paths that climb out at once or after a subdirectory, start at the root, name a drive or use
    // a backslash. Each must be refused before the host is asked to open a file.
    for (const char* url : {"../m.swf", "/m.swf", "c:/m.swf", "a/../../m.swf", "a\\\\m.swf"}) {
        // Counted anew for each URL, since the accepted load above has already opened a file.
        const int opens = f.host.TotalOpens();
        f.host.ClearLog();
        f.run(std::string("push_data \"") + url + "\" \"rec\"\nget_var\nget_url2 0");
        EXPECT_EQ(f.host.TotalOpens(), opens) << url;
        EXPECT_TRUE(f.host.LogContains("refused")) << url;
    }
    EXPECT_EQ(f.rec->replaced.size(), 1u);
}

TEST(Avm1MovieControl, AnEmptyUrlUnloadsTheClip)
{
    avm1_fixture f(stage_movie());
    f.run("get_url \"\" \"a\"");
    EXPECT_EQ(f.child("a"), nullptr);
    EXPECT_NE(f.child("b"), nullptr);
}

} // namespace
} // namespace swfrt_test
