// The mesh cache of shapes: one set per tolerance band, reused when the
// scale comes back, nothing for vanishing scales, one strip per fill style.
#include <gtest/gtest.h>

#include "recording_handler_scope.h"
#include "swf/mesh_set.h"
#include "swf/shape_character_def.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfShapeWriter.h"

namespace {

using namespace swfrt;

struct two_square_shape {
    two_square_shape()
    {
        CSwfShapeWriter s(22);
        s.Bounds(0, 300, 0, 100).Fill(SwfStyles::Solid(22, {255, 0, 0, 255})).Fill(SwfStyles::Solid(22, {0, 0, 255, 255}));
        s.Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1);
        s.Polygon({{200, 0}, {300, 0}, {300, 100}, {200, 100}}, 2);
        s.Polygon({{0, 0}, {50, 0}, {50, 50}}, 1);  // more of the first style
        CSwfMovieWriter w;
        w.Add(s.Build(1));
        def = f.load(w.ShowFrame().End().Build());
        shape = def ? static_cast<shape_character_def*>(def->get_character_def(1)) : nullptr;
    }
    swfrt_test::recording_handler_scope scope;
    swfrt_test::movie_fixture f;
    movie_def_impl* def = nullptr;
    shape_character_def* shape = nullptr;
};

matrix scaled(float s)
{
    matrix m;
    m.set_scale_rotation(s, s, 0);
    return m;
}

TEST(MeshCache, ToleranceBands)
{
    two_square_shape t;
    ASSERT_NE(t.shape, nullptr);
    struct row {
        float scale;
        int sets;        // cached sets after the draw
        int strips;      // draw_mesh_strip calls of the draw
    } rows[] = {
        {1.0f, 1, 2},
        {1.0f, 1, 2},
        {4.0f / 3.0f, 2, 2},  // the needed tolerance falls to 0.75 of the first set's need
        {1.0f, 2, 2},         // back: the first set again
        {1.2f, 2, 2},         // still served by the first set (20/1.2 > 15)
        {0.5f, 2, 2},         // 40 <= 3 x 15: the first set still
        {0.25f, 3, 2},        // 80 > 3 x 15: a coarser set
        {1e-7f, 3, 0},        // nothing drawn, nothing built
        {0.0f, 3, 0},
    };
    for (const row& r : rows) {
        t.scope.handler.Clear();
        t.shape->display(scaled(r.scale), cxform::identity, 1.0f, t.shape->get_fill_styles(),
                         t.shape->get_line_styles());
        EXPECT_EQ(t.shape->get_cached_mesh_count(), r.sets) << r.scale;
        EXPECT_EQ(static_cast<int>(t.scope.handler.CallsStartingWith("draw_mesh_strip").size()), r.strips) << r.scale;
    }
    // Sorted by decreasing tolerance, each built at 0.75 of its need.
    ASSERT_EQ(t.shape->get_cached_mesh_count(), 3);
    EXPECT_FLOAT_EQ(t.shape->get_cached_mesh(0)->get_error_tolerance(), 60.0f);
    EXPECT_FLOAT_EQ(t.shape->get_cached_mesh(1)->get_error_tolerance(), 15.0f);
    EXPECT_NEAR(t.shape->get_cached_mesh(2)->get_error_tolerance(), 11.25f, 1e-4f);
    t.shape->flush_cache();
    EXPECT_EQ(t.shape->get_cached_mesh_count(), 0);
}

TEST(MeshCache, OneJoinedStripPerFillStyle)
{
    two_square_shape t;
    ASSERT_NE(t.shape, nullptr);
    mesh_set set(t.shape, 1.0f);
    ASSERT_EQ(set.get_layers().size(), 1);
    const mesh_set::layer& layer = set.get_layers()[0];
    ASSERT_EQ(layer.m_meshes.size(), 2);
    ASSERT_NE(layer.m_meshes[0], nullptr);
    ASSERT_NE(layer.m_meshes[1], nullptr);
    // Style 1 is one square cut at y 50 by the band of the triangle: two
    // trapezoids sharing an edge, one strip of six points. Style 0 joins
    // more trapezoids through degenerate vertices.
    EXPECT_EQ(layer.m_meshes[1]->m_triangle_strip.size(), 12);
    EXPECT_GT(layer.m_meshes[0]->m_triangle_strip.size(), 8);
    EXPECT_EQ(layer.m_line_strips.size(), 0);
}

} // namespace
