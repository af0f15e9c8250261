// Drawn pixels of script drawing, morph shapes and button records on
// Mesa's real GLES 1.1 off screen (320 x 480, the 480 x 320 movie turned:
// movie pixel (x, y) lands on screen pixel (319 - y, x)).
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include "platform/HeadlessGL.h"
#include "swf/render_handler_gles.h"
#include "swf/swfrt_event_id.h"
#include "swf_movie_fixture.h"
#include "swfwriter/Avm1Assembler.h"
#include "swfwriter/SwfButtonWriter.h"
#include "swfwriter/SwfMorphWriter.h"
#include "swfwriter/SwfTags.h"

namespace swfrt_test {
namespace {

using platform::SRgba;

// Green is also the colour the surface is cleared to, so a green probe means that nothing was
// drawn there.
const SRgba k_green = {0, 255, 0, 255};
const SRgba k_red = {255, 0, 0, 255};
const SRgba k_blue = {0, 0, 255, 255};

struct probe {
    int x, y;  // movie pixels
    SRgba colour;
};

std::string text(const SRgba& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Each channel may be off by 2, which absorbs rounding in blending and in the colour buffer. Alpha
// is not compared.
bool near(const SRgba& a, const SRgba& b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// A movie played on a green GL surface with the GLES handler.
struct pixel_fixture {
    // Without a GL context the movie is not loaded, so f() has nothing to return: a test has to
    // pass REQUIRE_GL before it touches the movie. The handler is set before loading, so it is in
    // place for anything the movie asks of it.
    explicit pixel_fixture(const SwfBytes& file)
    {
        if (!gl.IsValid())
            return;
        swfrt::set_render_handler(&handler);
        movie.emplace_back(new movie_fixture(file));
        movie.back()->host.ClearLog();
    }
    ~pixel_fixture()
    {
        // The movie has to go while the handler is still set and the GL context still exists; both
        // are members declared earlier and are destroyed after this body.
        movie.clear();
        swfrt::set_render_handler(nullptr);
    }
    movie_fixture& f() { return *movie.back(); }
    void draw()
    {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        f().movie_root->set_display_viewport(0, 0, 320, 480);
        f().movie_root->display();
    }
    void expect(const std::vector<probe>& probes, const std::string& what)
    {
        for (const probe& p : probes) {
            // With the turn applied, movie pixel (80, 20) is read at screen pixel (299, 80).
            const SRgba got = gl.ScreenPixel(319 - p.y, p.x);
            EXPECT_TRUE(near(got, p.colour)) << what << " at " << p.x << "," << p.y << ": " << text(got);
        }
    }
    platform::CHeadlessGL gl;
    swfrt::render_handler_gles handler;
    // Holds at most one movie here. The container lets it be made after the handler is set and
    // dropped before the handler is cleared.
    std::vector<std::unique_ptr<movie_fixture>> movie;
};

// A macro and not a function, because a failed ASSERT returns only from the function it stands in,
// and here that must be the test.
#define REQUIRE_GL(p) ASSERT_TRUE((p).gl.IsValid()) << (p).gl.Error()

TEST(DrawingPixels, ScriptTriangleIsRed)
{
    // beginFill(0xFF0000); lineTo(100, 0); lineTo(100, 100); endFill()
    const std::string script =
        "push_data 16711680 1 \"_root\"\nget_var\npush_data \"beginFill\"\ncall_method\npop\n"
        "push_data 0 100 2 \"_root\"\nget_var\npush_data \"lineTo\"\ncall_method\npop\n"
        "push_data 100 100 2 \"_root\"\nget_var\npush_data \"lineTo\"\ncall_method\npop\n"
        "push_data 0 \"_root\"\nget_var\npush_data \"endFill\"\ncall_method\npop\n";
    // Arguments are pushed last first, then their count, the object and the method name, so 0 100
    // 2 calls lineTo(100, 0). 16711680 is 0xFF0000.
    CSwfMovieWriter w;
    w.Add(SwfTags::DoAction(Avm1(script)));
    pixel_fixture p(w.ShowFrame().ShowFrame().End().Build());
    REQUIRE_GL(p);
    ASSERT_NE(p.f().movie_root, nullptr);
    p.f().movie_root->advance(1.0f / 30.0f, false);
    p.draw();
    // The shape covers points with y up to x and x up to 100. (95, 90) lies just inside the
    // slanted edge, and (20, 80) on its other side stays green.
    p.expect({{80, 20, k_red}, {95, 90, k_red}, {60, 5, k_red}, {20, 80, k_green}, {150, 50, k_green},
              {50, 120, k_green}},
             "triangle");
}

TEST(DrawingPixels, MorphCoversItsShapeAtEachRatio)
{
    // A red 0..100 px square becoming a blue 100..300 px one.
    SwfMorph::Morph m;
    // Coordinates are in twips, 20 to a pixel, so 2000 is 100 px and 6000 is 300 px. The path
    // edges are relative steps, and each set of four returns to its starting point.
    m.start = {0, 2000, 0, 2000};
    m.end = {2000, 6000, 2000, 6000};
    m.fills = {{{255, 0, 0, 255}, {0, 0, 255, 255}}};
    m.startPaths = {{0, 0, 1, 0, 0, {{false, 2000, 0}, {false, 0, 2000}, {false, -2000, 0}, {false, 0, -2000}}}};
    m.endPaths = {{2000, 2000, 1, 0, 0, {{false, 4000, 0}, {false, 0, 4000}, {false, -4000, 0}, {false, 0, -4000}}}};
    CSwfMovieWriter w;
    w.Add(SwfMorph::DefineMorphShape(5, m));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(5).Ratio(0)));
    pixel_fixture p(w.ShowFrame().End().Build());
    REQUIRE_GL(p);
    ASSERT_NE(p.f().clip(), nullptr);
    swfrt::character* shape = p.f().clip()->get_display_list().get_character_at_depth(1);
    ASSERT_NE(shape, nullptr);
    struct ratio_row {
        float ratio;
        std::vector<probe> probes;
    } rows[] = {
        {0.0f, {{50, 50, k_red}, {5, 95, k_red}, {150, 150, k_green}, {250, 250, k_green}}},
        {1.0f, {{50, 50, k_green}, {150, 150, k_blue}, {290, 290, k_blue}, {305, 200, k_green}}},
        // Halfway: 50..200 px in the mixed colour, neither end's place.
        {0.5f, {{100, 100, {128, 0, 128, 255}}, {190, 60, {128, 0, 128, 255}}, {20, 20, k_green},
                {250, 250, k_green}}},
    };
    for (const ratio_row& row : rows) {
        // One character is drawn at all three ratios, so no geometry or colour from the previous
        // ratio may carry over. At 0.5 the left edge is (0 + 100) / 2 = 50 px, the right edge (100
        // + 300) / 2 = 200 px, and red is 255 / 2, within the tolerance of 128.
        shape->set_ratio(row.ratio);
        p.draw();
        p.expect(row.probes, "ratio " + std::to_string(row.ratio));
    }
}

TEST(DrawingPixels, ButtonDrawsItsStateRecordsNotTheHitArea)
{
    // Shape 1 (0..100 px) shown up; shape 2 (200..300 px) only a hit area;
    // shape 3 (0..100 px, y 150..250) shown over only.
    CSwfMovieWriter w;
    w.Add(SwfTags::DefineShapeRect(2, 1, 0, 2000, 0, 2000, {255, 0, 0, 255}));
    w.Add(SwfTags::DefineShapeRect(2, 2, 4000, 6000, 0, 2000, {0, 0, 255, 255}));
    w.Add(SwfTags::DefineShapeRect(2, 3, 0, 2000, 3000, 5000, {0, 0, 255, 255}));
    SwfButton::Record up;
    up.states = SwfButton::Up;
    up.characterId = 1;
    SwfButton::Record hit;
    // This record has the hit state alone, so it must take part in picking without being drawn.
    hit.states = SwfButton::HitTest;
    hit.characterId = 2;
    hit.depth = 2;
    SwfButton::Record over;
    over.states = SwfButton::Over;
    over.characterId = 3;
    over.depth = 3;
    w.Add(SwfButton::DefineButton2(4, {up, hit, over}, {}));
    w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(4).Name("btn")));
    pixel_fixture p(w.ShowFrame().End().Build());
    REQUIRE_GL(p);
    ASSERT_NE(p.f().movie_root, nullptr);
    p.draw();
    p.expect({{50, 50, k_red}, {250, 50, k_green}, {50, 200, k_green}}, "up");
    // The hidden hit record is still what picking hits.
    swfrt::character* button = p.f().clip()->get_display_list().get_character_at_depth(1);
    ASSERT_NE(button, nullptr);
    // Hit tests take twips: 250 px is 5000, inside the 4000 to 6000 of shape 2. The visible red
    // square at 50 px does not count, because only the hit record is consulted.
    EXPECT_TRUE(button->hit_test(250 * 20.0f, 50 * 20.0f));
    EXPECT_FALSE(button->hit_test(50 * 20.0f, 50 * 20.0f));
    // Rolled over (the menu layer delivers the event): the over record shows instead.
    button->on_event(swfrt::event_id(swfrt::event_id::ROLL_OVER));
    p.f().movie_root->advance(1.0f / 30.0f, false);
    p.draw();
    // The red up record has gone, and y = 200 px is 4000 twips, inside the 3000 to 5000 of shape
    // 3.
    p.expect({{50, 50, k_green}, {250, 50, k_green}, {50, 200, k_blue}}, "over");
}

} // namespace
} // namespace swfrt_test
