/*
 * Drives the root of a movie and checks how it turns elapsed time into frames, maps the viewport,
 * and passes events, variables, mouse state and labels on to the root clip. A test writes a small
 * movie in memory, gives its bytes to a movie_fixture, calls f.movie_root and reads the outcome
 * from the root, f.clip(), f.owner or the recorded render calls. The random generator and g_record
 * are globals that outlive a fixture, so the tests that check them reset them before the first
 * advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "recording_handler_scope.h"
#include "swf/vx_random.h"
#include "swf_movie_fixture.h"
#include "swfrt_object_test_support.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

SwfBytes frames_movie(int frames, float rate = 30.0f, int width = 480, int height = 320)
{
    CSwfMovieWriter writer;
    writer.Size(width, height).Rate(rate);
    for (int i = 0; i < frames; ++i)
        writer.ShowFrame();
    return writer.End().Build();
}

bool same_state(const swfrt::vx_random::generator& a, const swfrt::vx_random::generator& b)
{
    return std::memcmp(a.lag, b.lag, sizeof a.lag) == 0 && a.carry == b.carry && a.index == b.index;
}

TEST(Root, FirstAdvancePlaysOneSecondAndCollectsOnce)
{
    movie_fixture f(frames_movie(40));
    ASSERT_TRUE(f.movie_root);
    // Other tests may have stepped the global generator. expected is a second copy stepped once by
    // hand, the state the first advance has to leave.
    swfrt::vx_random::s_generator = swfrt::vx_random::initial_state();
    swfrt::vx_random::generator expected = swfrt::vx_random::initial_state();
    swfrt::vx_random::step(expected);
    const int generation = f.owner->get_current_generation();

    // Frames count from 0, so 29 is the thirtieth: one second at 30 a second, although the call
    // passes 0.016 s.
    f.movie_root->advance(0.016f, true);
    EXPECT_EQ(f.clip()->get_current_frame(), 29);
    EXPECT_EQ(f.owner->get_current_generation(), generation + 1);
    EXPECT_TRUE(same_state(swfrt::vx_random::s_generator, expected));

    f.movie_root->advance(0.016f, true);
    EXPECT_EQ(f.clip()->get_current_frame(), 29);
    EXPECT_EQ(f.owner->get_current_generation(), generation + 1);
    EXPECT_TRUE(same_state(swfrt::vx_random::s_generator, expected));

    // Short steps add up until a frame is due.
    f.movie_root->advance(0.016f, true);
    // Two steps of 0.016 s make 0.032 s, less than the 0.0333 s of a frame; the third brings 0.048
    // s.
    EXPECT_EQ(f.clip()->get_current_frame(), 30);
    // A collection comes only after 2 seconds more.
    for (int i = 0; i < 58; ++i)
        f.movie_root->advance(1.0f / 30.0f, true);
    // With the 0.032 s of the two short steps, 58 steps of 1/30 s come to about 1.97 s. One more
    // would land at the edge of 2 s, so two follow before the next check.
    EXPECT_EQ(f.owner->get_current_generation(), generation + 1);
    f.movie_root->advance(1.0f / 30.0f, true);
    f.movie_root->advance(1.0f / 30.0f, true);
    EXPECT_EQ(f.owner->get_current_generation(), generation + 2);
}

TEST(Root, FrameRateLimits)
{
    movie_fixture f(frames_movie(2));
    const float frame_time = f.movie_root->get_frame_time();
    EXPECT_FLOAT_EQ(frame_time, 1.0f / 30.0f);
    // NaN needs a case of its own because both rate < 1 and rate > 120 are false for it.
    for (float rate : {0.5f, 121.0f, std::nanf(""), -5.0f}) {
        f.movie_root->set_frame_rate(rate);
        EXPECT_FLOAT_EQ(f.movie_root->get_frame_time(), frame_time) << rate;
    }
    f.movie_root->set_frame_rate(60.0f);
    EXPECT_FLOAT_EQ(f.movie_root->get_frame_time(), frame_time / 2);
    EXPECT_FLOAT_EQ(f.movie_root->get_movie_fps(), 60.0f);
    f.movie_root->set_frame_rate(1.0f);
    f.movie_root->set_frame_rate(120.0f);
    EXPECT_FLOAT_EQ(f.movie_root->get_movie_fps(), 120.0f);
}

TEST(Root, PixelScale)
{
    struct Row {
        int width, height;
        float scale;
    };
    // 480 / 240 gives 2. A movie with no width or no height has nothing to divide by and gets 1.
    const Row rows[] = {{480, 320, 1.0f}, {240, 160, 2.0f}, {0, 0, 1.0f}, {480, 0, 1.0f}};
    for (const Row& r : rows) {
        movie_fixture f(frames_movie(1, 30.0f, r.width, r.height));
        ASSERT_TRUE(f.movie_root);
        f.movie_root->set_display_viewport(0, 0, 480, 320);
        EXPECT_FLOAT_EQ(f.movie_root->get_pixel_scale(), r.scale) << r.width << "x" << r.height;
        EXPECT_FLOAT_EQ(f.clip()->get_pixel_scale(), r.scale);
    }
}

TEST(Root, DisplayMapsTheViewport)
{
    recording_handler_scope render;
    movie_fixture f(frames_movie(1));
    f.movie_root->set_display_viewport(10, 20, 480, 320);
    f.movie_root->display();
    ASSERT_GE(render.handler.m_vCalls.size(), 3u);
    EXPECT_EQ(render.handler.m_vCalls.front(), "set_context null");  // the test player has no context
    // The last four numbers are the visible area in twips, 20 to a pixel, with the viewport's
    // offset taken off: (0 - 10) * 20 = -200 to (480 - 10) * 20 = 9400, and (0 - 20) * 20 = -400
    // to (320 - 20) * 20 = 6000.
    EXPECT_EQ(render.handler.m_vCalls[1], "begin_display 0 0 0 255 | 10 20 480 320 | -200 9400 -400 6000");
    EXPECT_EQ(render.handler.m_vCalls[render.handler.m_vCalls.size() - 2], "end_display");
    EXPECT_EQ(render.handler.m_vCalls.back(), "set_context null");
    // An invisible root movie draws nothing at all.
    render.handler.Clear();
    f.movie_root->set_visible(false);
    f.movie_root->display();
    EXPECT_TRUE(render.handler.m_vCalls.empty());
}

TEST(Root, BackgroundColourTagKeepsTheAlpha)
{
    CSwfMovieWriter writer;
    writer.Add(SwfTags::SetBackgroundColor(10, 20, 30)).ShowFrame().End();
    movie_fixture f(writer.Build());
    EXPECT_EQ(f.movie_root->get_background_color(), swfrt::rgba(10, 20, 30, 255));
    f.movie_root->set_background_color(swfrt::rgba(0, 0, 0, 128));
    // Running the tags of frame 0 again stores 10, 20, 30 over the black; the tag holds no alpha,
    // so 128 stays.
    f.clip()->execute_frame_tags(0, false);
    EXPECT_EQ(f.movie_root->get_background_color(), swfrt::rgba(10, 20, 30, 128));
}

TEST(Root, LoadEventComesTwiceOnTheFirstFrame)
{
    movie_fixture f(frames_movie(3));
    g_record.reset();
    f.clip()->set_member("onLoad", as_value(record_call));
    f.movie_root->advance(0.016f, true);
    EXPECT_EQ(g_record.calls, 2);
    EXPECT_EQ(g_record.this_ptr, f.clip());
    EXPECT_TRUE(f.movie_root->is_load_event_sent());
    // 0.1 s is long enough for more frames, and the count must still be 2.
    f.movie_root->advance(0.1f, true);
    EXPECT_EQ(g_record.calls, 2);
}

TEST(Root, FlashVarsSetRootMembers)
{
    struct Row {
        const char* vars;
        std::vector<std::pair<std::string, std::string>> members;
    };
    // A part without '=' makes no member, while "x=" makes one with an empty string.
    const Row rows[] = {
        {"a=1,b=two", {{"a", "1"}, {"b", "two"}}},
        {"nothing here", {}},
        {"", {}},
        {"x=,y=2", {{"x", ""}, {"y", "2"}}},
    };
    for (const Row& r : rows) {
        movie_fixture f(frames_movie(1));
        f.owner->set_flash_vars(r.vars);
        f.movie_root->advance(0.016f, true);
        // Counting the members catches extra ones that looking up the expected names would miss.
        int members = 0;
        for (const auto& member : f.clip()->m_members)
            members += member.first != "$version";
        EXPECT_EQ(members, static_cast<int>(r.members.size())) << r.vars;
        for (const auto& m : r.members) {
            as_value v;
            ASSERT_TRUE(f.clip()->get_member(m.first.c_str(), &v)) << r.vars;
            EXPECT_TRUE(v.is_string());
            EXPECT_EQ(text_of(v), m.second) << r.vars;
        }
    }
}

TEST(Root, MouseAndLabels)
{
    CSwfMovieWriter writer;
    // The label stands after the first ShowFrame, so it belongs to the second frame, index 1.
    writer.ShowFrame().Add(SwfTags::FrameLabel("menu")).ShowFrame().End();
    movie_fixture f(writer.Build());
    f.movie_root->notify_mouse_state(12, 34, 0);
    // buttons starts at 1 so that the 0 below has to come from the call.
    int x = 0, y = 0, buttons = 1;
    f.clip()->get_mouse_state(&x, &y, &buttons);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_EQ(buttons, 0);
    as_value v;
    ASSERT_TRUE(f.clip()->get_member("_xmouse", &v));
    EXPECT_DOUBLE_EQ(v.to_number(), 12.0);
    EXPECT_TRUE(f.movie_root->goto_labeled_frame("MENU"));
    EXPECT_EQ(f.clip()->get_current_frame(), 1);
    EXPECT_FALSE(f.movie_root->goto_labeled_frame("nowhere"));
    EXPECT_EQ(f.movie_root->get_movie_width(), 480);
    EXPECT_EQ(f.movie_root->get_movie_height(), 320);
}

} // namespace
} // namespace swfrt_test
