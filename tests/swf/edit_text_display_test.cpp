// Text field drawing: the glyph filter passes of glow, drop shadow and blur
// before the plain pass, border and background. A font no provider knows
// draws each character as the empty box, one line strip per pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_handler_scope.h"
#include "swf/edit_text_character.h"
#include "swf/edit_text_character_def.h"
#include "swf_movie_fixture.h"

namespace {

using namespace swfrt;

// One blur value serves both axes, and passes carries what the tests below call strength.
filter make_filter(int id, rgba c, float blur, int passes = 0, float distance = 0)
{
    filter f;
    f.m_id = id;
    // The filter keeps its colour blue first, so the channels are reordered here. Copied straight
    // across, rgba(10, 20, 30) would come out of the drop shadow test as 30 20 10.
    f.m_color[0] = c.m_b;
    f.m_color[1] = c.m_g;
    f.m_color[2] = c.m_r;
    f.m_color[3] = c.m_a;
    f.m_blur_x = f.m_blur_y = blur;
    f.m_passes = passes;
    f.m_distance = distance;
    return f;
}

// The constructor builds the field, draws it once and sorts the recorded calls, so a test only
// reads results. The def and field are declared after the movie and the handler scope, which means
// they are released before either goes away.
struct drawn_field {
    explicit drawn_field(const std::vector<filter>& filters, bool border = false)
    {
        def = new (swf::MEMHINT_DEFAULT) edit_text_character_def(movie.owner.get_ptr(), 100, 20);
        def->m_border = border;
        field = new (swf::MEMHINT_DEFAULT) edit_text_character(movie.owner.get_ptr(), movie.clip(), def.get_ptr(), 1);
        field->set_text(vx_string("x"), false);
        effect e;
        for (const filter& f : filters)
            e.m_filters.push_back(f);
        field->set_effect(e);
        field->display();
        // Both lists keep the drawing order, so entry 0 belongs to the first pass. Searching with
        // rfind from position 0 can match only at the start of the call, which makes it a prefix
        // test.
        for (const std::string& call : render.handler.m_vCalls) {
            if (call.rfind("set_matrix", 0) == 0)
                matrices.push_back(call);
            if (call.rfind("line_style_color", 0) == 0)
                colours.push_back(call);
        }
    }
    // An empty box is a closed strip of five points: four corners and the first one again. A
    // border outline has the same count and is included when the field has one.
    int boxes() const { return render.handler.CallsStartingWith("draw_line_strip 5").size(); }

    swfrt_test::movie_fixture movie{swfrt_test::empty_movie()};
    swfrt_test::recording_handler_scope render;
    smart_ptr<edit_text_character_def> def;
    smart_ptr<edit_text_character> field;
    std::vector<std::string> matrices;
    std::vector<std::string> colours;
};

TEST(EditTextDisplay, PlainTextIsOnePass)
{
    drawn_field t({});
    EXPECT_EQ(t.boxes(), 1);
    ASSERT_EQ(t.colours.size(), 1u);
    EXPECT_EQ(t.colours[0], "line_style_color 0 0 0 255");
}

TEST(EditTextDisplay, GlowOfStrengthFiveDrawsAtHalfAlphaBeforeThePlainPass)
{
    // The glow's alpha of 200 comes out as 100, while the plain pass keeps opaque black.
    drawn_field t({make_filter(filter::GLOW, rgba(0, 255, 0, 200), 2, 5)});
    EXPECT_EQ(t.boxes(), 2);
    ASSERT_EQ(t.colours.size(), 2u);
    EXPECT_EQ(t.colours[0], "line_style_color 0 255 0 100");
    EXPECT_EQ(t.colours[1], "line_style_color 0 0 0 255");
}

TEST(EditTextDisplay, GlowWithoutStrengthIsSkipped)
{
    drawn_field t({make_filter(filter::GLOW, rgba(0, 255, 0, 200), 2, 0)});
    EXPECT_EQ(t.boxes(), 1);
}

TEST(EditTextDisplay, ShadowAtAngleZeroLandsDistanceToTheRight)
{
    // Strength 1 leaves the shadow's alpha at 255; a shadow is not scaled the way the glow is.
    drawn_field shadow({make_filter(filter::DROP_SHADOW, rgba(10, 20, 30, 255), 0, 1, 4)});
    drawn_field plain({});
    ASSERT_EQ(shadow.boxes(), 2);
    ASSERT_EQ(shadow.matrices.size(), 2u);
    EXPECT_EQ(shadow.colours[0], "line_style_color 10 20 30 255");
    // The shadow pass is the plain one moved by 4 pixels (80 twips).
    EXPECT_EQ(shadow.matrices[1], plain.matrices[0]);
    EXPECT_NE(shadow.matrices[0], shadow.matrices[1]);
    const std::string& m = shadow.matrices[0];
    const std::string& p = shadow.matrices[1];
    // The third number after the bracket is the x translation: skip to the first space, then to
    // the second, and let stod stop at the end of the number.
    const double tx_shadow = std::stod(m.substr(m.find(' ', m.find(' ', m.find('[')) + 1) + 1));
    const double tx_plain = std::stod(p.substr(p.find(' ', p.find(' ', p.find('[')) + 1) + 1));
    EXPECT_NEAR(tx_shadow - tx_plain, 80.0, 0.01);
}

TEST(EditTextDisplay, BlurReplacesThePlainPass)
{
    drawn_field t({make_filter(filter::BLUR, rgba(), 2)});
    EXPECT_EQ(t.boxes(), 1);
    // A blur of zero must still leave the text drawn exactly once.
    drawn_field none({make_filter(filter::BLUR, rgba(), 0)});
    EXPECT_EQ(none.boxes(), 1);
}

TEST(EditTextDisplay, BorderDrawsTheBackgroundAndABlackOutline)
{
    drawn_field t({}, true);
    EXPECT_EQ(t.render.handler.CallsStartingWith("fill_style_color 0 255 255 255 255").size(), 1u);
    EXPECT_EQ(t.render.handler.CallsStartingWith("draw_mesh_strip 4").size(), 1u);
    EXPECT_EQ(t.boxes(), 2);  // the outline and the glyph box
}

} // namespace
