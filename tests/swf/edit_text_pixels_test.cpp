// Drawn pixels of a text field's filter passes on Mesa's GLES 1.1 off
// screen: a field showing 'H' of DejaVu Sans at 40 px, placed by
// PlaceObject3 with the filter list's published bytes.
#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "gl_text_scope.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfFilters.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace SwfFilters;

constexpr int k_width = 120;  // movie pixels read back
constexpr int k_height = 70;

// The red, green and blue of every movie pixel of the field's corner.
struct picture {
    std::vector<platform::SRgba> pixels;
    const platform::SRgba& at(int x, int y) const { return pixels[static_cast<size_t>(y * k_width + x)]; }
};

// The field drawn on black with the text colour and the filter list.
picture draw_field(const SwfTags::Rgba8& text, const SwfBytes& filters)
{
    picture out;
    swfrt_test::gl_text_scope scope;
    EXPECT_TRUE(scope.gl.IsValid()) << scope.gl.Error();
    if (!scope.gl.IsValid())
        return out;
    {
        swfrt_test::movie_fixture movie(scope.context.get_ptr());
        SwfTags::EditText e;
        e.id = 2;
        e.xMax = 4000;
        e.yMax = 1400;
        e.readOnly = true;
        e.font = std::make_pair(1, 800);
        e.color = text;
        SwfTags::Place place(1);
        place.Id(2).Name("field");
        place.filterList = filters;
        CSwfMovieWriter w;
        w.Version(8);
        w.Add(SwfTags::DefineFont2(1, "justus", "H"));
        w.Add(SwfTags::DefineEditText(e));
        w.Add(SwfTags::PlaceObject3(place));
        movie.play(w.ShowFrame().End().Build());
        EXPECT_NE(movie.movie_root, nullptr);
        swfrt::as_value field;
        if (movie.clip() && movie.clip()->get_member("field", &field) && field.to_object())
            field.to_object()->set_member("text", swfrt::as_value("H"));
        else
            ADD_FAILURE() << "no field";
        if (movie.movie_root) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            movie.movie_root->set_display_viewport(0, 0, 320, 480);
            movie.movie_root->display();
        }
    }
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x)
            out.pixels.push_back(scope.gl.ScreenPixel(319 - y, x));
    return out;
}

const SwfTags::Rgba8 k_white = {255, 255, 255, 255};
const SwfTags::Rgba8 k_black = {0, 0, 0, 255};

int covered(const picture& p)
{
    int n = 0;
    for (const platform::SRgba& c : p.pixels)
        n += c.g > 0 ? 1 : 0;
    return n;
}

TEST(EditTextPixels, AShadowOfBlurZeroAtAngleZeroLandsFourPixelsRight)
{
    const picture plain = draw_field(k_white, {});
    ASSERT_FALSE(plain.pixels.empty());
    ASSERT_GT(covered(plain), 100) << "the glyph is drawn";
    // Red shadow, blur 0, angle 0, distance 4, strength 1.
    const picture shadow = draw_field(k_white, FilterList({DropShadow({255, 0, 0, 255}, 0, 0, 0, 4, 1)}));
    ASSERT_FALSE(shadow.pixels.empty());
    int shadow_only = 0;
    for (int y = 0; y < k_height; ++y)
        for (int x = 4; x < k_width; ++x) {
            // The white glyph over a red copy of itself 4 px to the right.
            const int glyph = plain.at(x, y).g;
            const int under = plain.at(x - 4, y).g;
            const int red = glyph + (255 - glyph) * under / 255;
            ASSERT_NEAR(shadow.at(x, y).g, glyph, 2) << x << "," << y;
            ASSERT_NEAR(shadow.at(x, y).r, red, 3) << x << "," << y;
            shadow_only += glyph == 0 && under == 255 ? 1 : 0;
        }
    EXPECT_GT(shadow_only, 20);
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shadow.at(x, y).r, plain.at(x, y).r) << "nothing moves left";
}

TEST(EditTextPixels, AGlowOfStrengthFiveDrawsAtHalfTheAlphaOfStrengthTen)
{
    // A black glyph on black shows only its white glow, of radius 3.
    const picture ten = draw_field(k_black, FilterList({Glow({255, 255, 255, 255}, 3, 3, 10)}));
    const picture five = draw_field(k_black, FilterList({Glow({255, 255, 255, 255}, 3, 3, 5)}));
    ASSERT_FALSE(ten.pixels.empty());
    ASSERT_FALSE(five.pixels.empty());
    const picture plain = draw_field(k_white, {});
    int strong = 0;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            if (plain.at(x, y).g != 0)
                continue;  // the black glyph covers its own glow
            const int full = ten.at(x, y).g;
            ASSERT_NEAR(five.at(x, y).g, full * 127 / 255, 2) << x << "," << y;
            strong += full >= 200 ? 1 : 0;
        }
    EXPECT_GT(strong, 20) << "the glow is drawn at full strength next to the glyph";
}

TEST(EditTextPixels, ABlurReplacesThePlainPass)
{
    const picture plain = draw_field(k_white, {});
    const picture blurred = draw_field(k_white, FilterList({Blur(2, 2)}));
    ASSERT_FALSE(plain.pixels.empty());
    ASSERT_FALSE(blurred.pixels.empty());
    int full_plain = 0, full_blurred = 0, spread = 0;
    for (int y = 0; y < k_height; ++y)
        for (int x = 0; x < k_width; ++x) {
            full_plain += plain.at(x, y).g >= 253 ? 1 : 0;
            full_blurred += blurred.at(x, y).g >= 253 ? 1 : 0;
            spread += plain.at(x, y).g == 0 && blurred.at(x, y).g > 20 ? 1 : 0;
        }
    EXPECT_GT(full_plain, 100);
    // A crisp copy drawn over the blur would keep every fully covered pixel.
    EXPECT_LT(full_blurred * 2, full_plain) << "no crisp glyph on top";
    EXPECT_GT(spread, 40) << "coverage spreads past the glyph's edge";
}

} // namespace
