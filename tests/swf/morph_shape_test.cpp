// Morph shapes: both tags read, the blend at any ratio, the crosswise
// fills, the walk over the end edges and one tessellation per ratio.
#include <gtest/gtest.h>

#include "swf/generic_character.h"
#include "swf/morph2_character_def.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfMorphWriter.h"

namespace swfrt_test {
namespace {

using SwfMorph::Edge;

// A square whose start path lies in one path and whose end edges are split
// over two paths; start fills (1, 0), line width 20 to 41.
SwfMorph::Morph square_morph(int code)
{
    SwfMorph::Morph m;
    m.code = code;
    m.start = {0, 2000, 0, 2000};
    m.end = {1000, 5000, 1000, 5000};
    // One fill given as a pair: red at the start, blue at the end. Blended colours therefore show
    // the ratio in both channels.
    m.fills = {{{255, 0, 0, 255}, {0, 0, 255, 255}}};
    SwfMorph::Line line;
    line.startWidth = 20;
    line.endWidth = 41;
    line.join = code == 84 ? 2 : 0;
    m.lines = {line};
    // A path is its start point, two fills, a line and its edges. Edges hold offsets from the
    // previous point, so these four run (2000, 0), (2000, 2000), (0, 2000) and back to (0, 0).
    m.startPaths = {{0, 0, 1, 0, 1, {{false, 2000, 0}, {false, 0, 2000}, {false, -2000, 0}, {false, 0, -2000}}}};
    // The second path starts at (5000, 1000), where the first one ended, so both together trace
    // the same four corners as the single start path. Its curved edge gives the control offset
    // first, then the anchor offset.
    m.endPaths = {{1000, 1000, 1, 0, 1, {{false, 4000, 0}}},
                  {5000, 1000, 1, 0, 1, {{true, 0, 2000, 0, 2000}, {false, -4000, 0}, {false, 0, -4000}}}};
    return m;
}

// Places one morph at two depths, both at ratio 0. The two instances share the definition, and
// with it the blended shape and the cached tessellation.
struct morph_fixture : movie_fixture {
    explicit morph_fixture(int code)
    {
        CSwfMovieWriter writer;
        writer.Add(SwfMorph::DefineMorphShape(5, square_morph(code)));
        writer.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(5).Ratio(0)));
        writer.Add(SwfTags::PlaceObject2(SwfTags::Place(2).Id(5).Ratio(0)));
        writer.ShowFrame();
        play(writer.End().Build());
    }
    swfrt::morph2_character_def* morph()
    {
        // The cast is not checked, so id 5 must be a morph in any movie played through this
        // fixture.
        swfrt::character_def* def = clip()->get_sprite_definition()->get_character_def(5);
        return def ? static_cast<swfrt::morph2_character_def*>(def) : nullptr;
    }
    swfrt::character* instance(int depth) { return clip()->get_display_list().get_character_at_depth(depth); }
};

// The morph's edges as absolute anchor points.
std::vector<std::pair<float, float>> anchors(const swfrt::morph2_character_def& m)
{
    // Path boundaries are dropped, so shapes that split the same edges differently compare equal.
    std::vector<std::pair<float, float>> out;
    for (const swfrt::path& p : m.get_paths())
        for (const swfrt::edge& e : p.m_edges)
            out.emplace_back(e.m_ax, e.m_ay);
    return out;
}

TEST(MorphShape, BothTagsReadStylesAndEdges)
{
    for (int code : {46, 84}) {
        SCOPED_TRACE(code);
        morph_fixture f(code);
        swfrt::morph2_character_def* m = f.morph();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->get_start_fills().size(), 1);
        EXPECT_EQ(m->get_start_fills()[0].get_color().m_r, 255);
        EXPECT_EQ(m->get_end_fills()[0].get_color().m_b, 255);
        ASSERT_EQ(m->get_start_lines().size(), 1);
        EXPECT_EQ(m->get_start_lines()[0].m_width, 20);
        EXPECT_EQ(m->get_end_lines()[0].m_width, 41);
        EXPECT_EQ(m->get_start_shape().get_paths().size(), 1);
        EXPECT_EQ(m->get_end_shape().get_paths().size(), 2);
        // The blended shape takes its path structure from the start shape, so the end's two paths
        // appear as one.
        EXPECT_EQ(m->get_paths().size(), 1);
        // -1 lies outside the range of ratios: nothing has been tessellated yet, so the first
        // display cannot match it by accident.
        EXPECT_EQ(m->get_cached_ratio(), -1.0f);
    }
}

TEST(MorphShape, RatiosBlendStartAndEnd)
{
    morph_fixture f(46);
    swfrt::morph2_character_def* m = f.morph();
    ASSERT_NE(m, nullptr);
    struct ratio_case {
        float ratio;
        std::vector<std::pair<float, float>> anchors;
        float start_x;
        int width;
        float x_max;
    };
    // Halfway, each number is the mean of its two ends: the first anchor is (2000 + 5000) / 2 =
    // 3500 and (0 + 1000) / 2 = 500. The line width of 30.5 is rounded up to 31.
    const ratio_case cases[] = {
        {0.0f, {{2000, 0}, {2000, 2000}, {0, 2000}, {0, 0}}, 0, 20, 2000},
        {1.0f, {{5000, 1000}, {5000, 5000}, {1000, 5000}, {1000, 1000}}, 1000, 41, 5000},
        {0.5f, {{3500, 500}, {3500, 3500}, {500, 3500}, {500, 500}}, 500, 31, 3500},
    };
    for (const ratio_case& c : cases) {
        SCOPED_TRACE(c.ratio);
        m->set_ratio(c.ratio);
        EXPECT_EQ(anchors(*m), c.anchors);
        EXPECT_FLOAT_EQ(m->get_paths()[0].m_ax, c.start_x);
        EXPECT_EQ(m->get_line_styles()[0].m_width, c.width);
        EXPECT_FLOAT_EQ(m->get_bound_rect().m_x_max, c.x_max);
        // Crosswise fills: (1, 0) becomes (0, 1).
        EXPECT_EQ(m->get_paths()[0].m_fill0, 0);
        EXPECT_EQ(m->get_paths()[0].m_fill1, 1);
    }
    // The curve is the first edge of the second end path but edge 1 of the blended path. It starts
    // at y 1000 with a control offset of 2000, which gives 3000.
    m->set_ratio(1.0f);
    // The end's curve control point is taken too.
    EXPECT_FLOAT_EQ(m->get_paths()[0].m_edges[1].m_cy, 3000);
    m->set_ratio(0.5f);
    // Red goes from 255 to 0, and the 127.5 in the middle rounds to 128.
    EXPECT_EQ(m->get_fill_styles()[0].get_color().m_r, 128);
}

TEST(MorphShape, OneTessellationPerRatio)
{
    morph_fixture f(46);
    swfrt::morph2_character_def* m = f.morph();
    ASSERT_NE(m, nullptr);
    swfrt::character* a = f.instance(1);
    swfrt::character* b = f.instance(2);
    ASSERT_TRUE(a && b);
    // The counter sits on the definition, so it adds up the work done for both instances.
    m->display(a);
    EXPECT_EQ(m->get_tesselation_count(), 1);
    m->display(b);  // same ratio
    EXPECT_EQ(m->get_tesselation_count(), 1);
    // Setting the ratio on the instance does no tessellation itself; the next display sees that it
    // differs from the cached ratio and rebuilds.
    b->set_ratio(0.5f);
    m->display(b);
    EXPECT_EQ(m->get_tesselation_count(), 2);
    EXPECT_EQ(m->get_cached_ratio(), 0.5f);
    m->display(b);
    EXPECT_EQ(m->get_tesselation_count(), 2);
    ASSERT_NE(m->get_cached_mesh_set(), nullptr);
}

TEST(MorphShape, MissingEndEdgesTakeTheStartValues)
{
    SwfMorph::Morph short_end = square_morph(46);
    // The end shape now has one edge against the start's four.
    short_end.endPaths = {{1000, 1000, 1, 0, 1, {{false, 4000, 0}}}};
    CSwfMovieWriter writer;
    writer.Add(SwfMorph::DefineMorphShape(5, short_end));
    writer.ShowFrame();
    movie_fixture f(writer.End().Build());
    auto* m = static_cast<swfrt::morph2_character_def*>(f.clip()->get_sprite_definition()->get_character_def(5));
    ASSERT_NE(m, nullptr);
    m->set_ratio(1.0f);
    // The first anchor comes from the end edge. The other three keep their absolute start
    // positions even at ratio 1; they are not moved along with the end's start point.
    const std::vector<std::pair<float, float>> expected = {{5000, 1000}, {2000, 2000}, {0, 2000}, {0, 0}};
    EXPECT_EQ(anchors(*m), expected);

    short_end.endPaths.clear();
    CSwfMovieWriter none;
    none.Add(SwfMorph::DefineMorphShape(6, short_end));
    none.ShowFrame();
    movie_fixture g(none.End().Build());
    auto* n = static_cast<swfrt::morph2_character_def*>(g.clip()->get_sprite_definition()->get_character_def(6));
    ASSERT_NE(n, nullptr);
    // With no end paths at all, the blend must still keep all four start edges.
    n->set_ratio(0.5f);
    EXPECT_FLOAT_EQ(n->get_paths()[0].m_ax, 0);
    EXPECT_EQ(n->get_paths()[0].m_edges.size(), 4);
}

TEST(MorphShape, WideFillCount)
{
    SwfMorph::Morph wide = square_morph(46);
    // 300 does not fit the single count byte, so the tag needs the extended 16-bit form of the
    // count. A reader that missed it would take the wrong number of styles.
    wide.fills.assign(300, {{1, 2, 3, 255}, {4, 5, 6, 255}});
    wide.startPaths.clear();
    wide.endPaths.clear();
    CSwfMovieWriter writer;
    writer.Add(SwfMorph::DefineMorphShape(5, wide));
    writer.ShowFrame();
    movie_fixture f(writer.End().Build());
    auto* m = static_cast<swfrt::morph2_character_def*>(f.clip()->get_sprite_definition()->get_character_def(5));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_start_fills().size(), 300);
    // The blended list must be sized from the full count too, not just the lists read from the
    // tag.
    EXPECT_EQ(m->get_fill_styles().size(), 300);
}

} // namespace
} // namespace swfrt_test
