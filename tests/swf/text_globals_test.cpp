// Sound, Selection and TextFormat, the script globals around text.
#include <gtest/gtest.h>

#include <initializer_list>

#include "swf/as_selection.h"
#include "swf/as_sound.h"
#include "swf/as_textformat.h"
#include "swf/swfrt_environment.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"

namespace {

using namespace swfrt;
using swfrt_test::log_lines;

// Calls a native with the arguments in order on the environment.
as_value call_native(as_c_function_ptr routine, as_object* this_ptr, as_environment* env,
                     std::initializer_list<as_value> args)
{
    const int nargs = static_cast<int>(args.size());
    // Arguments are pushed from last to first, which leaves the first on top of the stack, where
    // the index passed to fn_call points. For {a, b} that means b is pushed, then a.
    for (auto it = args.end(); it != args.begin();)
        env->push(*--it);
    as_value result;
    fn_call fn(&result, this_ptr, nullptr, env, nargs, env->get_top_index());
    routine(fn);
    // Takes the arguments off again, so that the stack is as high as before and calls can follow
    // one another on the same environment.
    env->drop(nargs);
    return result;
}

// A native is a plain function and cannot hold state of its own, so the count is kept here. A test
// that uses it must reset it first.
int s_focus_calls = 0;
void count_focus(const fn_call&)
{
    ++s_focus_calls;
}

struct TextGlobals : ::testing::Test {
    swfrt_test::movie_fixture movie{swfrt_test::empty_movie()};
    as_environment* env() { return movie.clip()->get_environment(); }
};

TEST_F(TextGlobals, TextFormatTakesItsArgumentsInTableOrder)
{
    as_value made = call_native(as_global_textformat_ctor, nullptr, env(), {as_value("Arial"), as_value(12)});
    as_object* format = made.to_object();
    ASSERT_NE(format, nullptr);
    EXPECT_TRUE(format->is(AS_TEXTFORMAT));
    EXPECT_TRUE(format->is(AS_OBJECT));
    EXPECT_FALSE(format->is(AS_CHARACTER));
    as_value v;
    ASSERT_TRUE(format->get_member("font", &v));
    EXPECT_STREQ(v.to_string(), "Arial");
    ASSERT_TRUE(format->get_member("size", &v));
    EXPECT_EQ(v.to_number(), 12);
    // An argument that was not passed leaves no member behind; the lookup fails instead of giving
    // an undefined value.
    EXPECT_FALSE(format->get_member("color", &v));
}

TEST_F(TextGlobals, TextFormatIgnoresAFourteenthArgument)
{
    // Each value equals its position counted from 1, so "leading" reading 13 shows that it takes
    // the thirteenth argument. The member count then shows that the fourteenth added nothing.
    std::initializer_list<as_value> args = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    as_object* format = call_native(as_global_textformat_ctor, nullptr, env(), args).to_object();
    ASSERT_NE(format, nullptr);
    as_value v;
    ASSERT_TRUE(format->get_member("leading", &v));
    EXPECT_EQ(v.to_number(), 13);
    EXPECT_EQ(format->m_members.size(), k_textformat_attribute_count);
}

TEST_F(TextGlobals, SelectionFocusesAClipAndRunsItsHandler)
{
    as_value selection;
    ASSERT_TRUE(movie.owner->get_global()->get_member("Selection", &selection));
    as_object* sel = selection.to_object();
    ASSERT_NE(sel, nullptr);
    EXPECT_TRUE(sel->is(AS_SELECTION));
    as_value set_focus;
    ASSERT_TRUE(sel->get_member("setFocus", &set_focus));

    s_focus_calls = 0;
    movie.clip()->set_member("onSetFocus", as_value(count_focus));
    as_value clip(static_cast<as_object*>(movie.clip()));
    EXPECT_TRUE(call_native(as_selection_setfocus, sel, env(), {clip}).to_bool());
    EXPECT_EQ(s_focus_calls, 1);
    // An unknown target name, a call without arguments and a this object that is not the Selection
    // must each return false. The count staying at 1 shows that none of them ran the handler.
    EXPECT_FALSE(call_native(as_selection_setfocus, sel, env(), {as_value("nowhere")}).to_bool());
    EXPECT_FALSE(call_native(as_selection_setfocus, sel, env(), {}).to_bool());
    EXPECT_FALSE(call_native(as_selection_setfocus, movie.clip(), env(), {clip}).to_bool());
    EXPECT_EQ(s_focus_calls, 1);
}

TEST_F(TextGlobals, SoundWithoutAHandlerPlaysNothingAndChecksItsArguments)
{
    as_object* sound = call_native(as_global_sound_ctor, nullptr, env(), {}).to_object();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->is(AS_SOUND));
    EXPECT_EQ(static_cast<as_sound*>(sound)->m_id, -1);
    for (const char* name : {"attachSound", "start", "stop", "setVolume", "loadSound"}) {
        as_value member;
        EXPECT_TRUE(sound->get_member(name, &member)) << name;
    }

    // Collects the log from here on, so the calls that follow account for every line counted
    // below.
    log_lines log;
    EXPECT_TRUE(call_native(sound_start, sound, env(), {}).is_undefined());
    call_native(sound_volume, sound, env(), {});
    call_native(sound_volume, sound, env(), {as_value(150)});
    call_native(sound_volume, sound, env(), {as_value(-1)});
    call_native(sound_attach, sound, env(), {});
    // Only the two calls without their argument write a line. Starting without a handler and the
    // volumes 150 and -1 are silent.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "set volume of sound needs one argument\n");
    EXPECT_EQ(log.lines()[1], "attach sound needs one argument\n");
    EXPECT_TRUE(call_native(sound_get_position, sound, env(), {}).is_undefined());
}

} // namespace
