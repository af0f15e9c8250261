/*
 * Drives one small clip by hand through advance() and checks when its handlers, frame scripts and
 * registered class run. clip_fixture loads the movie made by clip_movie and finds the clip "box"
 * on the root timeline. A test then sets handlers or a class, advances, and reads the global
 * counters or g_record to see what was called. Those records are shared between tests, so they
 * must be reset before use. The first advance after loading counts as the load and does not move
 * the playhead.
 */
#include <gtest/gtest.h>

#include "swf/sprite_definition.h"
#include "swf/sprite_instance.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using swfrt::sprite_instance;

// Global because the handlers receive nothing but the fn_call; clip_fixture sets both back to
// zero.
int g_loads = 0;
int g_enter_frames = 0;

void count_load(const fn_call&)
{
    ++g_loads;
}

void count_enter_frame(const fn_call&)
{
    ++g_enter_frames;
}

// A clip "box" of two frames on the root timeline.
SwfBytes clip_movie()
{
    CSwfMovieWriter writer;
    // The sprite has two names: "Box" is its export name, used to register a class, and "box" is
    // the instance name, used to find the clip from the root.
    writer.Add(SwfTags::DefineSprite(3, 2, {SwfTags::ShowFrame(), SwfTags::ShowFrame(), SwfTags::End()}));
    writer.Add(SwfTags::ExportAssets({{3, "Box"}}));
    writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(3).Name("box")));
    return writer.ShowFrame().End().Build();
}

// Holds the playing movie and a plain pointer to its clip. The pointer owns nothing, so it must
// not be used after the fixture has ended.
struct clip_fixture {
    clip_fixture() : f(clip_movie())
    {
        as_value v;
        f.clip()->get_member("box", &v);
        box = static_cast<sprite_instance*>(v.to_object());
        // Cleared after the movie is loaded, so that a test counts just the calls it causes
        // itself.
        g_loads = g_enter_frames = 0;
    }
    movie_fixture f;
    sprite_instance* box = nullptr;
};

TEST(SpriteEvents, FirstAdvanceLoadsWithoutEnterFrame)
{
    clip_fixture c;
    ASSERT_NE(c.box, nullptr);
    // Setting onLoad this late still works, because the event is sent by the first advance and not
    // while the file loads.
    c.box->set_member("onLoad", as_value(count_load));
    c.box->set_member("onEnterFrame", as_value(count_enter_frame));
    EXPECT_TRUE(c.box->has_enter_frame());
    c.box->advance(0.1f);
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(g_enter_frames, 0);
    EXPECT_EQ(c.box->get_current_frame(), 0);
    c.box->advance(0.1f);
    EXPECT_EQ(g_loads, 1);
    EXPECT_EQ(g_enter_frames, 1);
    EXPECT_EQ(c.box->get_current_frame(), 1);
}

TEST(SpriteEvents, EnterFrameWhenStoppedButNotWhenHidden)
{
    clip_fixture c;
    c.box->set_member("onEnterFrame", as_value(count_enter_frame));
    // Uses up the load step, which sends no onEnterFrame; the counts below start with the next
    // advance.
    c.box->advance(0.1f);
    c.box->set_play_state(swfrt::character::STOP);
    c.box->advance(0.1f);
    EXPECT_EQ(g_enter_frames, 1);
    EXPECT_EQ(c.box->get_current_frame(), 0);
    // A hidden clip gets neither onEnterFrame nor a new frame, even when set to play; a stopped
    // one still gets the event.
    c.box->set_visible(false);
    c.box->set_play_state(swfrt::character::PLAY);
    c.box->advance(0.1f);
    EXPECT_EQ(g_enter_frames, 1);
    EXPECT_EQ(c.box->get_current_frame(), 0);  // frozen
    c.box->set_visible(true);
    c.box->advance(0.1f);
    EXPECT_EQ(g_enter_frames, 2);
    EXPECT_EQ(c.box->get_current_frame(), 1);
}

TEST(SpriteEvents, HandlerNamesThatMarkAClip)
{
    struct Row {
        const char* name;
        bool mouse;
        bool enter_frame;
    };
    // The "on" must be lower case, while the rest of a mouse handler's name may be in any case.
    // onEnterFrame needs its exact spelling.
    const Row rows[] = {
        {"onRelease", true, false},    {"onRELEASE", true, false},  {"ONRELEASE", false, false},
        {"onrollover", true, false},   {"onRoll_Over", false, false}, {"onPress", true, false},
        {"onEnterFrame", false, true}, {"onEnterframe", false, false}, {"onData", false, false},
    };
    for (const Row& r : rows) {
        // A fresh clip for each row, so that a flag set by one name cannot show up under the next.
        clip_fixture c;
        c.box->set_member(r.name, as_value(count_load));
        EXPECT_EQ(c.box->get_handles_mouse(), r.mouse) << r.name;
        EXPECT_EQ(c.box->has_enter_frame(), r.enter_frame) << r.name;
    }
}

TEST(SpriteEvents, RegisteredClassRunsOnTheFirstAdvance)
{
    clip_fixture c;
    g_record.reset();
    swfrt::character_def* def = c.box->get_character_def();
    // The player holds the class weakly: the script keeps it alive.
    const as_value constructor(record_call);
    c.f.owner->set_registered_class(def, constructor);
    EXPECT_EQ(g_record.calls, 0);
    c.box->advance(0.1f);
    EXPECT_EQ(g_record.calls, 1);
    // The constructor runs with the clip itself as its this object.
    EXPECT_EQ(g_record.this_ptr, c.box);
    c.box->advance(0.1f);
    EXPECT_EQ(g_record.calls, 1);
    // A non-function clears the binding.
    c.f.owner->set_registered_class(def, as_value(5));
    EXPECT_EQ(c.f.owner->get_registered_class(def), nullptr);
}

TEST(SpriteEvents, RegisteredClassBelongsToThePlayerThatBoundIt)
{
    clip_fixture c;
    g_record.reset();
    swfrt::character_def* def = c.box->get_character_def();
    const as_value constructor(record_call);
    c.f.owner->set_registered_class(def, constructor);
    // The definition itself stays as loaded: another player sees no class.
    swfrt::smart_ptr<swfrt::player> other(new (swf::MEMHINT_DEFAULT) swfrt::player());
    EXPECT_EQ(other->get_registered_class(def), nullptr);
    EXPECT_NE(c.f.owner->get_registered_class(def), nullptr);
    // Clearing the class in one player must leave the other player's binding in place, although
    // both use the same definition.
    other->set_registered_class(def, as_value(5));
    EXPECT_NE(c.f.owner->get_registered_class(def), nullptr);
    c.box->advance(0.1f);
    EXPECT_EQ(g_record.calls, 1);
}

TEST(SpriteEvents, RegisterClassFindsTheExportedSymbol)
{
    clip_fixture c;
    const as_value constructor(record_call);
    as_environment env(c.f.owner);
    env.set_target(c.f.clip());
    // Arguments are pushed last first: the name ends up on top, at the index passed as the first
    // argument, with the constructor below it.
    env.push(constructor);
    env.push(as_value("Box"));
    as_value result;
    swfrt::as_object_registerclass(fn_call(&result, nullptr, nullptr, &env, 2, env.get_top_index()));
    EXPECT_TRUE(result.to_bool());
    EXPECT_NE(c.f.owner->get_registered_class(c.box->get_character_def()), nullptr);
    // Takes the first call's two arguments off, so the stack holds just those of the next call.
    env.drop(2);
    env.push(as_value(record_call));
    env.push(as_value("Nothing"));
    swfrt::as_object_registerclass(fn_call(&result, nullptr, nullptr, &env, 2, env.get_top_index()));
    EXPECT_FALSE(result.to_bool());
    EXPECT_TRUE(c.f.host.LogContains("can't find exported resource 'Nothing'\n"));
}

TEST(SpriteEvents, MembersOfAClip)
{
    clip_fixture c;
    struct Row {
        const char* name;
        const char* text;
    };
    // Scripts count frames from 1, so _currentframe is "1" while get_current_frame() is 0.
    const Row rows[] = {{"_currentframe", "1"}, {"_totalframes", "2"}, {"_framesloaded", "2"}, {"enabled", "true"}};
    for (const Row& r : rows) {
        as_value v;
        ASSERT_TRUE(c.box->get_member(r.name, &v)) << r.name;
        EXPECT_STREQ(v.to_string(), r.text) << r.name;
    }
    c.box->set_member("enabled", as_value(false));
    EXPECT_FALSE(c.box->is_enabled());
    EXPECT_STREQ(c.box->_typeof(), "movieclip");
    EXPECT_TRUE(c.box->is(2) && c.box->is(1) && c.box->is(0));
    // A child is found by name in any letter case, before members.
    as_value v;
    ASSERT_TRUE(c.f.clip()->get_member("BOX", &v));
    EXPECT_EQ(v.to_object(), c.box);
    // The path is followed through the child "box", and the value is read back by the same path.
    c.f.clip()->set_variable("box.label", "hello");
    EXPECT_STREQ(c.f.clip()->get_variable("box.label"), "hello");
    c.f.clip()->set_variable(nullptr, "x");
    EXPECT_TRUE(c.f.host.LogContains("error: NULL path_to_var passed to set_variable()\n"));
    c.f.clip()->set_variable("a", static_cast<const char*>(nullptr));
    EXPECT_TRUE(c.f.host.LogContains("error: NULL passed to set_variable('a', NULL)\n"));
    EXPECT_EQ(c.box->get_highest_depth(), 16384);
}

TEST(SpriteEvents, FrameScriptsRunWhenTheirFrameIsEntered)
{
    clip_fixture c;
    g_record.reset();
    swfrt::smart_ptr<swfrt::as_c_function> script(new (swf::MEMHINT_DEFAULT) swfrt::as_c_function(c.f.owner, record_call));
    c.box->add_script(1, script);
    c.box->add_script(7, script);  // beyond the timeline: ignored
    // The load step stays on frame 0, so the script of frame 1 has to wait for the second advance.
    c.box->advance(0.1f);
    EXPECT_EQ(g_record.calls, 0);
    c.box->advance(0.1f);  // enters frame 1
    EXPECT_EQ(g_record.calls, 1);
    EXPECT_EQ(g_record.this_ptr, c.box);
    c.box->set_play_state(swfrt::character::STOP);
    c.box->advance(0.1f);
    EXPECT_EQ(g_record.calls, 1);  // armed once per entry
}

TEST(SpriteEvents, DisplayCallbackRunsAfterTheClipDraws)
{
    clip_fixture c;
    static int s_calls = 0;
    // The initialiser of a static runs once per process, so a repeated run of the test needs this
    // reset.
    s_calls = 0;
    c.f.clip()->attach_display_callback("box", [](swfrt::render_state& state, void* user) {
        ++s_calls;
        // The 7 is a mere marker: it has to arrive unchanged and is not dereferenced.
        EXPECT_EQ(user, reinterpret_cast<void*>(7));
        EXPECT_NE(state.m_character, nullptr);
    }, reinterpret_cast<void*>(7));
    c.f.movie_root->display();
    EXPECT_EQ(s_calls, 1);
}

} // namespace
} // namespace swfrt_test
