// Color on the stage's clip "a": multipliers only, traced by scripts on
// the real player; the tint read back in pixels drawn by Mesa.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "avm1_script.h"
#include "platform/HeadlessGL.h"
#include "swf/character.h"
#include "swf/render_handler_gles.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using namespace script;

// Leaves the Color object in the script variable k, which the helpers below read; a script must
// run this text before theirs.
const std::string k_color = set_var("k", make_global("Color", {var("a")}));

std::string get_rgb()
{
    return call(var("k"), "getRGB");
}

std::string set_transform(const std::vector<std::pair<const char*, const char*>>& fields)
{
    std::string text = set_var("t", make_global("Object"));
    for (const auto& field : fields)
        text += set_member(var("t"), field.first, lit(field.second));
    return text + statement(call(var("k"), "setTransform", {var("t")}));
}

// The eight getTransform members in their order, joined by blanks.
std::string trace_transform()
{
    // The empty text underneath makes each add_t join text instead of summing numbers. A blank
    // follows every value, so expected strings end in a blank before the newline.
    std::string text = set_var("g", call(var("k"), "getTransform")) + str("");
    for (const char* name : {"ra", "rb", "ga", "gb", "ba", "bb", "aa", "ab"})
        text += member(var("g"), name) + "add_t\n" + str(" ") + "add_t\n";
    return trace(text);
}

TEST(AsColor, SetRgbRoundTripsSampledValues)
{
    avm1_fixture f(stage_movie());
    f.run(k_color);
    // Every 65521st value of 0..2^24-1 (a prime step) and the ends.
    std::string text;
    int count = 0;
    // The loop runs 257 times and stops at 16773376, which is why the top value 16777215 is
    // appended by hand. The step is 65536 - 15, so the low byte changes on each pass too and all
    // three channels get varied values.
    for (int v = 0; v < (1 << 24); v += 65521, ++count)
        text += statement(call(var("k"), "setRGB", {lit(std::to_string(v))})) + trace(get_rgb());
    text += statement(call(var("k"), "setRGB", {lit("16777215")})) + trace(get_rgb());
    f.run(text);
    std::string expected;
    for (int v = 0; v < (1 << 24); v += 65521)
        expected += std::to_string(v) + "\n";
    EXPECT_EQ(f.log(), expected + "16777215\n");
    EXPECT_GT(count, 200);
    // Alpha and the additions are untouched.
    const swfrt::cxform& cx = f.child("a")->get_cxform();
    // The first index of m_ is the channel, with alpha at 3; the second picks the multiplier (0)
    // or the addition (1).
    EXPECT_FLOAT_EQ(cx.m_[3][0], 1.0f);
    for (const auto& channel : cx.m_)
        EXPECT_FLOAT_EQ(channel[1], 0.0f);
}

TEST(AsColor, Table)
{
    // Colours read back as red * 65536 + green * 256 + blue. 16909060 is 0x01020304, and dropping
    // the top byte leaves 0x020304 = 131844. An ra of 50 halves red to 128, giving 0x80FFFF =
    // 8454143; the second call gives the same, not a quarter, because it starts from the
    // construction colours again. For the same reason an object without known fields undoes
    // setRGB(0). An aa of 50 reads back as 50.196 because the multiplier is held as 128/255.
    expect_traces(
        {
            {k_color + trace(get_rgb()), "16777215\n"},
            {k_color + trace_transform(), "100 255 100 255 100 255 100 255 \n"},
            // Only the low 24 bits count; a text that is no number gives 0.
            {k_color + statement(call(var("k"), "setRGB", {lit("33554432")})) + trace(get_rgb()), "0\n"},
            {k_color + statement(call(var("k"), "setRGB", {lit("16909060")})) + trace(get_rgb()), "131844\n"},
            {k_color + statement(call(var("k"), "setRGB", {str("abc")})) + trace(get_rgb()), "0\n"},
            {k_color + statement(call(var("k"), "setRGB")) + trace(get_rgb()), "16777215\n"},
            // setTransform scales the multipliers the clip had at construction.
            {k_color + set_transform({{"ra", "50"}}) + set_transform({{"ra", "50"}}) + trace(get_rgb()),
             "8454143\n"},
            {k_color + set_transform({{"rb", "128"}}) + trace(get_rgb()), "8454143\n"},
            {k_color + statement(call(var("k"), "setRGB", {lit("0")})) + set_transform({{"other", "1"}}) +
                 trace(get_rgb()),
             "16777215\n"},
            {k_color + set_transform({{"aa", "50"}, {"gb", "0"}}) + trace_transform(),
             "100 255 0 0 100 255 50.196083068848 128 \n"},
            {k_color + statement(call(var("k"), "setTransform", {lit("5")})) + trace(get_rgb()), "16777215\n"},
            {trace(call_func("Color")) + trace(call_func("Color", {str("a")})), "undefined\nundefined\n"},
        },
        stage::clips);
}

TEST(AsColor, GoneClipMakesEveryMethodUndefined)
{
    avm1_fixture f(stage_movie());
    f.run(k_color + "push_data \"a\"\nrem_sprite\n");
    // One collection pass, in this order: mark everything, let the root clip keep what it still
    // reaches, then clear the rest. The removed clip is no longer reached, so k is left pointing
    // at nothing.
    f.owner->set_as_garbage();
    f.clip()->alive();
    f.owner->clear_garbage();
    ASSERT_EQ(f.child("a"), nullptr);
    // The setRGB result is discarded by statement, so four calls give three lines.
    f.run(trace(get_rgb()) + trace(call(var("k"), "getTransform")) +
          statement(call(var("k"), "setRGB", {lit("0")})) + trace(get_rgb()));
    EXPECT_EQ(f.log(), "undefined\nundefined\nundefined\n");
}

TEST(AsColor, TintShowsInPixels)
{
    // Declared before the handler so that the GL context exists first and is destroyed last.
    platform::CHeadlessGL gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    swfrt::render_handler_gles handler;
    swfrt::set_render_handler(&handler);
    {
        CSwfMovieWriter w;
        w.Add(SwfTags::DefineShapeRect(22, 1, 0, 100 * 20, 0, 50 * 20, {255, 255, 255, 255}));
        w.Add(SwfTags::DefineSprite(2, 1, {SwfTags::PlaceObject2(SwfTags::Place(1).Id(1)), SwfTags::ShowFrame(),
                                           SwfTags::End()}));
        w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(2).Name("a")));
        avm1_fixture f(w.ShowFrame().End().Build());
        // The shape is filled white, so the pixel shows the multipliers themselves: 255 * 128 /
        // 255 = 128 for green.
        f.run(k_color + statement(call(var("k"), "setRGB", {lit("16744448")})));  // 0xFF8000
        f.movie_root->set_display_viewport(0, 0, 320, 480);
        f.movie_root->display();
    }
    // Unregistered only after the inner scope has destroyed the player, and before the handler
    // itself goes away.
    swfrt::set_render_handler(nullptr);
    const platform::SRgba inside = gl.ScreenPixel(300, 50);
    EXPECT_NEAR(inside.r, 255, 1);
    EXPECT_NEAR(inside.g, 128, 1);
    EXPECT_NEAR(inside.b, 0, 1);
    const platform::SRgba outside = gl.ScreenPixel(10, 470);
    EXPECT_EQ(outside.r + outside.g + outside.b, 0);
}

} // namespace
} // namespace swfrt_test
