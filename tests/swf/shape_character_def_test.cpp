// Shape bodies of tags 2, 22, 32 and 83 as the loader reads them, the fill
// and line styles with their gradient bitmaps, the even-odd hit test and
// the groups the tessellator is fed.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "recording_handler_scope.h"
#include "swf/canvas.h"
#include "swf/shape_character_def.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfShapeWriter.h"
#include "swfwriter/SwfTags.h"

namespace {

using namespace swfrt;
using swfrt_test::movie_fixture;
using swfrt_test::recording_handler_scope;
using SwfTags::Rgba8;

const Rgba8 k_red{255, 0, 0, 255};
const Rgba8 k_blue{0, 0, 255, 255};

// Loads a movie of the given tags and answers the shape of the id.
struct shape_movie {
    explicit shape_movie(const std::vector<SwfBytes>& tags)
    {
        CSwfMovieWriter w;
        for (const SwfBytes& t : tags)
            w.Add(t);
        w.ShowFrame().End();
        def = f.load(w.Build());
    }
    // Answers null if the load failed or the id is unknown. The cast does not look at the
    // character's type, so id must be that of a shape tag, not of a bitmap such as 7 in
    // ApplyByKind.
    shape_character_def* shape(int id) const
    {
        character_def* ch = def ? def->get_character_def(id) : nullptr;
        return ch ? static_cast<shape_character_def*>(ch) : nullptr;
    }
    // Members are constructed in this order and destroyed in reverse: the recorder is in place
    // before the movie is loaded, so bitmaps made while loading are recorded, and it goes after
    // the fixture.
    recording_handler_scope scope;
    movie_fixture f;
    movie_def_impl* def = nullptr;
};

// Keeps the style index of each trapezoid and line strip and drops the geometry, so a test sees
// which styles were swept and into how many pieces.
class trap_counter : public tesselate::trapezoid_accepter {
public:
    void accept_trapezoid(int style, const tesselate::trapezoid&) override { styles.push_back(style); }
    void accept_line_strip(int style, const point*, int) override { lines.push_back(style); }
    std::vector<int> styles;
    std::vector<int> lines;
};

TEST(ShapeReader, FillBitWithoutFillBitsReadsNothing)
{
    CSwfShapeWriter s(22);
    s.Bounds(0, 100, 0, 100).Line(SwfStyles::Line(22, 20, k_red));
    // The shape has no fill styles, so a fill index takes 0 bits. Both style changes still set the
    // fill flag: the reader must take the index as 0 without reading, or the records after it
    // would be read from the wrong bit.
    s.StyleChange(std::make_pair(0, 0), 1, std::nullopt, 1).LineTo(100, 0).StyleChange(std::nullopt, 1).LineTo(0, 100);
    shape_movie m({s.Build(1)});
    shape_character_def* shape = m.shape(1);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->get_paths().size(), 1);
    EXPECT_EQ(shape->get_paths()[0].m_fill0, 0);
    EXPECT_EQ(shape->get_paths()[0].m_line, 1);
    EXPECT_EQ(shape->get_paths()[0].m_edges.size(), 2);
}

TEST(ShapeReader, NewStylesMarkGroupsSweptApart)
{
    // Two squares side by side would share their side in one sweep; in two
    // groups each is a trapezoid of its own.
    CSwfShapeWriter s(22);
    s.Bounds(0, 200, 0, 100).Fill(SwfStyles::Solid(22, k_red));
    s.Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1);
    s.NewStyles({SwfStyles::Solid(22, k_blue)}, {});
    s.Polygon({{100, 0}, {200, 0}, {200, 100}, {100, 100}}, 1);
    s.NewStyles({SwfStyles::Solid(22, k_red)}, {});
    s.LineTo(50, 0);  // after the reset: a path without styles
    shape_movie m({s.Build(1)});
    shape_character_def* shape = m.shape(1);
    ASSERT_NE(shape, nullptr);
    // The three lists are appended to one array instead of replacing each other.
    ASSERT_EQ(shape->get_fill_styles().size(), 3);
    int markers = 0;
    for (const path& p : shape->get_paths())
        markers += p.m_new_shape ? 1 : 0;
    EXPECT_EQ(markers, 2);
    // The second square refers to the second style (base 1 plus index 1).
    EXPECT_EQ(shape->get_paths()[2].m_fill0, 2);
    // -1 is the fill of a path begun after the reset and is not the same as 0: the hit test
    // accepts a closed outline of fill 0 but not one of -1.
    EXPECT_EQ(shape->get_paths().back().m_fill0, -1);
    trap_counter traps;
    shape->tesselate(1.0f, &traps);
    // The accepter is given indices from 0, so m_fill0 of 1 and 2 arrive as 0 and 1. One entry for
    // each square shows they were swept apart, and the -1 path adds none.
    EXPECT_EQ(traps.styles, (std::vector<int>{0, 1}));
}

TEST(ShapeReader, StyleCountsOf0xFF)
{
    // In tag 2 a fill count of 255 is a plain byte. In the other tags 0xFF announces a 16-bit
    // count, so even 255 itself has to be written in the wide form.
    struct row {
        int code;
        int count;
        bool wide;
        int expected;
    } rows[] = {{2, 255, false, 255}, {22, 300, true, 300}, {32, 255, true, 255}, {83, 256, true, 256}};
    for (const row& r : rows) {
        CSwfShapeWriter s(r.code);
        s.Bounds(0, 10, 0, 10);
        // The index goes into red and wraps at 256, so the last colour shows whether the whole
        // list was read: with 300 styles it is 299 & 0xFF = 43.
        for (int i = 0; i < r.count; ++i)
            s.Fill(SwfStyles::Solid(r.code, {static_cast<uint8_t>(i), 0, 0, 255}));
        s.FillCountField(r.count, r.wide);
        s.Polygon({{0, 0}, {10, 0}, {10, 10}}, r.count);
        shape_movie m({s.Build(1)});
        ASSERT_NE(m.shape(1), nullptr) << r.code;
        EXPECT_EQ(m.shape(1)->get_fill_styles().size(), r.expected) << r.code;
        EXPECT_EQ(m.shape(1)->get_fill_styles()[r.expected - 1].get_color().m_r, (r.expected - 1) & 0xFF);
        EXPECT_EQ(m.shape(1)->get_paths()[0].m_fill0, r.count);
    }
}

TEST(ShapeReader, StyleCountsBeyondTheTagAreCutToItsBytes)
{
    // Each style record takes a byte at least: 65535 of them cannot follow
    // in a tag of a few bytes (reading them would run far past its end).
    CSwfShapeWriter s(22);
    s.Bounds(0, 10, 0, 10).Fill(SwfStyles::Solid(22, k_red)).FillCountField(0xFFFF, true);
    const SwfBytes tag = s.Build(1);
    shape_movie m({tag});
    ASSERT_NE(m.shape(1), nullptr);
    EXPECT_LE(m.shape(1)->get_fill_styles().size(), static_cast<int>(tag.size()));
}

TEST(ShapeReader, StyleCountsBeyondTheFileEndWithItsBytes)
{
    // A tag that claims far more than the file holds: the styles stop
    // where the file does, and no room is taken for the rest.
    CSwfShapeWriter s(22);
    s.Bounds(0, 10, 0, 10).Fill(SwfStyles::Solid(22, k_red)).FillCountField(0xFFFF, true);
    const SwfBytes tag = s.Build(1);
    // The low six bits of the first byte hold a short length; 0x3F there means that four more
    // length bytes follow, so the body starts at 6 instead of 2.
    const size_t header = (tag[0] & 0x3F) == 0x3F ? 6 : 2;
    // The same body under a header that claims 0x7FFFFF00 bytes, so a limit taken from the tag's
    // length alone would let all 65535 styles through.
    shape_movie m({SwfRawTag(22, 0x7FFFFF00u, SwfBytes(tag.begin() + static_cast<long>(header), tag.end()))});
    ASSERT_NE(m.shape(1), nullptr);
    // The 8 leave room for what follows in the file, such as ShowFrame and End of two bytes each,
    // which the claimed length makes part of this tag.
    EXPECT_LE(m.shape(1)->get_fill_styles().size(), static_cast<int>(tag.size()) + 8);
    // Capacity shows the room taken: growth by doubling stays within twice the limit, reserving
    // the claimed 65535 would not.
    EXPECT_LE(m.shape(1)->get_fill_styles().capacity(), 2 * (static_cast<int>(tag.size()) + 8));
}

TEST(ShapeReader, LineCount0xFFIsWideInTag2)
{
    CSwfShapeWriter s(2);
    s.Bounds(0, 10, 0, 10);
    for (int i = 0; i < 260; ++i)
        s.Line(SwfStyles::Line(2, i, k_red));
    // The fourth argument is the line index. 260 lines don't fit a byte, so the count takes the
    // wide form, which tag 2 has for lines although 255 fills are a plain byte there.
    s.Polygon({{0, 0}, {10, 0}, {10, 10}}, std::nullopt, std::nullopt, 260);
    shape_movie m({s.Build(1)});
    ASSERT_NE(m.shape(1), nullptr);
    EXPECT_EQ(m.shape(1)->get_line_styles().size(), 260);
    EXPECT_EQ(m.shape(1)->get_line_styles()[259].m_width, 259);
}

TEST(ShapeReader, ColourSizesAndLineStyle2)
{
    CSwfShapeWriter s22(22);
    // Two fills, because the second is read right only if the first took the right size: 3 colour
    // bytes in tag 22, which makes alpha 255, and 4 in tag 32.
    s22.Bounds(0, 10, 0, 10).Fill(SwfStyles::Solid(22, {1, 2, 3, 4})).Fill(SwfStyles::Solid(22, {5, 6, 7, 8}));
    CSwfShapeWriter s32(32);
    s32.Bounds(0, 10, 0, 10).Fill(SwfStyles::Solid(32, {1, 2, 3, 4})).Fill(SwfStyles::Solid(32, {5, 6, 7, 8}));
    CSwfShapeWriter s83(83);
    // The edges are x min, x max, y min, y max; the 3 sets both stroke flags checked below.
    s83.Bounds(0, 10, 0, 10).EdgeBounds(1, 9, 2, 8, 3);
    // Width, start cap, join, end cap, colour, fill, miter limit and no-close. The limit is stored
    // for join 2 alone, and the second line has a fill where the others have a colour, so the
    // records differ in length and a mistake in one shows in the next.
    s83.Line(SwfStyles::Line2(40, 1, 2, 2, k_red, {}, 0x0180, true));
    s83.Line(SwfStyles::Line2(60, 0, 0, 0, k_red, SwfStyles::Solid(83, k_blue)));
    s83.Line(SwfStyles::Line2(80, 0, 1, 0, {9, 8, 7, 6}));
    shape_movie m({s22.Build(1), s32.Build(2), s83.Build(3)});
    ASSERT_NE(m.shape(1), nullptr);
    EXPECT_EQ(m.shape(1)->get_fill_styles()[1].get_color(), (rgba{5, 6, 7, 255}));
    EXPECT_EQ(m.shape(2)->get_fill_styles()[1].get_color(), (rgba{5, 6, 7, 8}));
    shape_character_def* s = m.shape(3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_edge_bounds().m_x_min, 1);
    EXPECT_EQ(s->get_edge_bounds().m_y_max, 8);
    EXPECT_TRUE(s->has_scaling_strokes());
    EXPECT_TRUE(s->has_non_scaling_strokes());
    ASSERT_EQ(s->get_line_styles().size(), 3);
    const line_style& miter = s->get_line_styles()[0];
    EXPECT_EQ(miter.m_join, 2);
    EXPECT_EQ(miter.m_miter_limit, 0x0180);
    EXPECT_EQ(miter.m_start_cap, 1);
    EXPECT_EQ(miter.m_end_cap, 2);
    EXPECT_TRUE(miter.m_no_close);
    EXPECT_EQ(miter.m_color, (rgba{255, 0, 0, 255}));
    // A line with a fill draws opaque white.
    const line_style& filled = s->get_line_styles()[1];
    EXPECT_TRUE(filled.m_has_fill);
    EXPECT_EQ(filled.m_color, (rgba{255, 255, 255, 255}));
    EXPECT_EQ(filled.m_fill.get_color(), (rgba{0, 0, 255, 255}));
    EXPECT_EQ(s->get_line_styles()[2].m_color, (rgba{9, 8, 7, 6}));
    EXPECT_EQ(s->get_line_styles()[2].m_width, 80);
}

// Gradients.

const std::vector<uint8_t>& last_rgba_pixels(const CRecordingRenderHandler& h)
{
    static const std::vector<uint8_t> none;
    for (auto it = h.m_vBitmaps.rbegin(); it != h.m_vBitmaps.rend(); ++it)
        if ((*it)->m_sKind == "rgba")
            return (*it)->m_vPixels;
    return none;
}

TEST(FillStyles, LinearGradientPixels)
{
    CSwfShapeWriter s(22);
    // 0x10 is the linear fill, drawn into a strip of 256 pixels, one for each ratio, with 4 bytes
    // to a pixel.
    s.Bounds(0, 10, 0, 10).Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), {{0, k_red}, {255, k_blue}}));
    shape_movie m({s.Build(1)});
    const std::vector<uint8_t>& px = last_rgba_pixels(m.scope.handler);
    ASSERT_EQ(px.size(), 256u * 4);
    struct row {
        int x;
        int r, g, b;
    } rows[] = {{0, 255, 0, 0}, {128, 127, 0, 128}, {255, 0, 0, 255}};
    // At 128 the colour is 128/255 of the way from red to blue: red 255 - 128 = 127 and blue 128.
    for (const row& r : rows) {
        EXPECT_EQ(px[4 * r.x], r.r) << r.x;
        EXPECT_EQ(px[4 * r.x + 1], r.g) << r.x;
        EXPECT_EQ(px[4 * r.x + 2], r.b) << r.x;
    }
    EXPECT_EQ(m.shape(1)->get_fill_styles()[0].get_color(), (rgba{255, 0, 0, 255}));
    EXPECT_EQ(m.def->get_bitmap_info_count(), 1);
}

TEST(FillStyles, GradientSampling)
{
    // First ratio above 0, equal ratios, the last colour past the end; the
    // count byte's upper bits are ignored.
    CSwfShapeWriter s(22);
    // The 0x20 goes into the count byte, so 3 records are stored as 0x23 and must still be read as
    // 3.
    s.Bounds(0, 10, 0, 10)
        .Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), {{10, k_red}, {100, k_blue}, {100, {0, 255, 0, 255}}}, 0x20));
    s.Fill(SwfStyles::Gradient(22, 0x12, SwfMatrix(), {{0, k_red}, {255, k_blue}}));
    shape_movie m({s.Build(1)});
    ASSERT_NE(m.shape(1), nullptr);
    const fill_style& linear = m.shape(1)->get_fill_styles()[0];
    EXPECT_EQ(linear.get_gradients().size(), 3);
    EXPECT_EQ(linear.sample_gradient(0), (rgba{255, 0, 0, 255}));
    EXPECT_EQ(linear.sample_gradient(100), (rgba{0, 0, 255, 255}));  // the earlier of the pair
    EXPECT_EQ(linear.sample_gradient(200), (rgba{0, 255, 0, 255}));
    const std::vector<uint8_t>& radial = last_rgba_pixels(m.scope.handler);
    ASSERT_EQ(radial.size(), 64u * 64 * 4);
    EXPECT_EQ(radial[2], 255);  // a corner: the last colour
    EXPECT_EQ(radial[0], 0);
    // Along the middle row: the centre near the first colour, the left edge
    // at the last, every pixel opaque.
    const size_t centre = 4 * (31 * 64 + 31);
    EXPECT_GE(radial[centre], 245);
    EXPECT_LE(radial[centre + 2], 10);
    const size_t edge = 4 * (31 * 64);
    EXPECT_EQ(radial[edge], 0);
    EXPECT_EQ(radial[edge + 2], 255);
    for (size_t p = 3; p < radial.size(); p += 4)
        ASSERT_EQ(radial[p], 255) << p / 4;
}

TEST(FillStyles, BitmapPixelsAreTheSampledRatios)
{
    // Record orders the search meets in damaged files as well as sorted ones:
    // each linear pixel is the sample at its ratio, and the radial bitmap
    // takes its colours from the same samples, mirrored about the middle row
    // and column.
    const Rgba8 green{0, 255, 0, 255};
    const Rgba8 grey{90, 90, 90, 30};
    const std::vector<std::vector<SwfStyles::GradientStop>> cases = {
        {{0, k_red}},
        {{200, k_red}},
        {{0, k_red}, {255, k_blue}},
        {{40, k_red}, {40, k_blue}, {40, green}, {41, grey}},
        {{200, k_red}, {50, k_blue}, {100, green}, {10, grey}, {255, k_red}},
        {{255, k_red}, {0, k_blue}, {128, green}},
        {{0, k_red}, {17, k_blue}, {34, green}, {51, grey}, {68, k_red}, {85, k_blue}, {102, green}, {119, grey},
         {136, k_red}, {153, k_blue}, {170, green}, {187, grey}, {204, k_red}, {221, k_blue}, {238, green}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        CSwfShapeWriter s(22);
        s.Bounds(0, 10, 0, 10).Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), cases[c]));
        s.Fill(SwfStyles::Gradient(22, 0x12, SwfMatrix(), cases[c]));
        // A new movie for each case, so the recorder holds the two bitmaps of this case alone, the
        // linear one first as its fill was added first.
        shape_movie m({s.Build(1)});
        ASSERT_NE(m.shape(1), nullptr) << c;
        const fill_style& linear = m.shape(1)->get_fill_styles()[0];
        ASSERT_EQ(m.scope.handler.m_vBitmaps.size(), 2u) << c;
        const std::vector<uint8_t>& px = m.scope.handler.m_vBitmaps[0]->m_vPixels;
        ASSERT_EQ(px.size(), 256u * 4) << c;
        std::vector<rgba> samples;
        for (int r = 0; r < 256; ++r) {
            const rgba want = linear.sample_gradient(r);
            samples.push_back(want);
            ASSERT_EQ((rgba{px[4 * r], px[4 * r + 1], px[4 * r + 2], px[4 * r + 3]}), want) << c << " at " << r;
        }
        const std::vector<uint8_t>& radial = last_rgba_pixels(m.scope.handler);
        ASSERT_EQ(radial.size(), 64u * 64 * 4) << c;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = &radial[4 * (y * 64 + x)];
                ASSERT_EQ(std::memcmp(p, &radial[4 * ((63 - y) * 64 + x)], 4), 0) << c << " at " << x << "," << y;
                ASSERT_EQ(std::memcmp(p, &radial[4 * (y * 64 + 63 - x)], 4), 0) << c << " at " << x << "," << y;
                // Membership is enough here: which ratio a given distance from the centre maps to
                // is left open.
                bool sampled = false;
                for (const rgba& want : samples)
                    sampled = sampled || (rgba{p[0], p[1], p[2], p[3]}) == want;
                ASSERT_TRUE(sampled) << c << " at " << x << "," << y;
            }
        }
    }
}

TEST(FillStyles, ApplyByKind)
{
    SwfMatrix scale = SwfMatrix::Scale(2.0f, 2.0f);
    CSwfShapeWriter s(32);
    s.Bounds(0, 100, 0, 100);
    s.Fill(SwfStyles::Solid(32, {1, 2, 3, 4}));
    s.Fill(SwfStyles::FocalGradient(32, {{0, k_red}, {255, k_blue}}, 0.5f));
    s.Fill(SwfStyles::Bitmap(0x42, 7, scale));
    s.Fill(SwfStyles::Bitmap(0x40, 7, scale));
    s.Fill(SwfStyles::Bitmap(0x41, 99, scale));  // no such bitmap
    // No bytes follow the unknown kind, so a reader that took some for it would eat into the next
    // fill.
    s.Fill(SwfStyles::Raw(0x77, {}));
    s.Fill(SwfStyles::Solid(32, {9, 9, 9, 9}));  // read from the right place after the rest
    // The bitmap tag comes before the shape, so id 7 exists when the fills look it up.
    shape_movie m({SwfTags::Lossless32(36, 7, 2, 2, std::vector<Rgba8>(4, {255, 1, 2, 3})), s.Build(1)});
    ASSERT_NE(m.shape(1), nullptr);
    const array<fill_style>& fills = m.shape(1)->get_fill_styles();
    ASSERT_EQ(fills.size(), 7);
    EXPECT_EQ(fills[6].get_color(), (rgba{9, 9, 9, 9}));
    // The matrix is kept inverted: a scale of 2 in the file becomes 1 / 2.
    EXPECT_FLOAT_EQ(fills[2].get_bitmap_matrix().m_[0][0], 0.5f);
    struct row {
        int index;
        const char* call;  // the start of the recorded call, or "" for none
    } rows[] = {{0, "fill_style_color 0 1 2 3 4"},
                {1, ""},
                {2, "fill_style_bitmap 0 0 "},
                {3, "fill_style_bitmap 0 1 "},
                {4, ""},
                {5, ""}};
    for (const row& r : rows) {
        m.scope.handler.Clear();
        fills[r.index].apply(0, 1.0f);
        if (*r.call == 0) {
            EXPECT_TRUE(m.scope.handler.m_vCalls.empty()) << r.index;
        } else {
            ASSERT_EQ(m.scope.handler.m_vCalls.size(), 1u) << r.index;
            EXPECT_EQ(m.scope.handler.m_vCalls[0].compare(0, std::string(r.call).size(), r.call), 0)
                << m.scope.handler.m_vCalls[0];
        }
    }
}

TEST(FillStyles, EmptyGradientSetsNothingAndLerpUsesTheSmallerCount)
{
    CSwfShapeWriter s(22);
    s.Bounds(0, 10, 0, 10);
    s.Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), {}));
    s.Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), {{0, k_red}, {255, k_blue}}));
    s.Fill(SwfStyles::Gradient(22, 0x10, SwfMatrix(), {{0, k_blue}, {50, k_red}, {255, k_red}}));
    shape_movie m({s.Build(1)});
    ASSERT_NE(m.shape(1), nullptr);
    const array<fill_style>& fills = m.shape(1)->get_fill_styles();
    m.scope.handler.Clear();
    fills[0].apply(0, 1.0f);
    EXPECT_TRUE(m.scope.handler.m_vCalls.empty());
    EXPECT_EQ(fills[0].create_gradient_bitmap(), nullptr);

    fill_style mixed = fills[2];  // three records, of which two exist in both ends
    mixed.set_lerp(fills[1], fills[2], 0.5f);
    // The copy came with the bitmap of fills[2], whose colours no longer fit; the lerp drops it
    // and the next apply builds a new one.
    EXPECT_EQ(mixed.get_gradient_bitmap(), nullptr);
    EXPECT_EQ(mixed.get_gradients()[1].m_ratio, 153);  // 255 + 0.5 (50 - 255) + 0.5
    EXPECT_EQ(mixed.get_gradients()[2].m_ratio, 255);  // left as it was
    // 255 and 0 meet at 127.5, and adding 0.5 before the cut makes 128.
    EXPECT_EQ(mixed.get_gradients()[0].m_color, (rgba{128, 0, 128, 255}));
    m.scope.handler.Clear();
    mixed.apply(0, 1.0f);
    EXPECT_EQ(m.scope.handler.CallsStartingWith("create_bitmap_info_rgba 256 1").size(), 1u);
    EXPECT_EQ(m.scope.handler.CallsStartingWith("fill_style_bitmap 0 1").size(), 1u);
    EXPECT_NE(mixed.get_gradient_bitmap(), nullptr);
}

// Hit test.

TEST(ShapeHitTest, BoundsPathsAndFills)
{
    CSwfShapeWriter lined(22);
    lined.Bounds(0, 100, 0, 100).Line(SwfStyles::Line(22, 20, k_red));
    lined.Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, std::nullopt, std::nullopt, 1);
    CSwfShapeWriter small_bounds(22);
    // The bounds are half as wide and high as the square, so that a point can lie in the path but
    // outside them.
    small_bounds.Bounds(0, 50, 0, 50).Fill(SwfStyles::Solid(22, k_red));
    small_bounds.Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 1);
    CSwfShapeWriter reset(22);
    reset.Bounds(0, 100, 0, 100).Fill(SwfStyles::Solid(22, k_red));
    // The empty style lists come after the first edge, so the rest of the square, though it runs
    // back to 0, 0, belongs to a path with fill -1.
    reset.StyleChange(std::make_pair(0, 0), 1).LineTo(1, 0).NewStyles({}, {});
    reset.LineTo(99, 0).LineTo(0, 100).LineTo(-100, 0).LineTo(0, -100);
    CSwfShapeWriter curved(22);
    curved.Bounds(0, 200, 0, 200).Fill(SwfStyles::Solid(22, k_red));
    // Offsets are relative: start 0, 0, control 200, 0, end 0, 200. So y = 200 * t * t and x = 400
    // * t * (1 - t); at y = 100, t is 0.707 and x is 82.8. The closing line runs along x = 0, so
    // all of the area comes from the bulge.
    curved.StyleChange(std::make_pair(0, 0), 1).CurveTo(200, 0, -200, 200).LineTo(0, -200);
    shape_movie m({lined.Build(1), small_bounds.Build(2), reset.Build(3), curved.Build(4)});
    struct row {
        int id;
        float x, y;
        bool hit;
    } rows[] = {
        {1, 50, 50, true},     // closed outline with fill 0 of none
        {1, 150, 50, false},
        {2, 25, 25, true},
        {2, 75, 75, false},    // inside the path, outside the bounds
        {3, 50, 50, false},    // fill -1 after the reset
        {4, 60, 100, true},    // inside the bulge of the curve (x 82.8 at y 100)
        {4, 90, 100, false},
        {4, 170, 170, false},
    };
    for (const row& r : rows) {
        ASSERT_NE(m.shape(r.id), nullptr);
        EXPECT_EQ(m.shape(r.id)->point_test_local(r.x, r.y), r.hit) << r.id << " " << r.x << "," << r.y;
    }
}

TEST(ShapeStyles, IndicesBeyondTheArraysAreNone)
{
    CSwfShapeWriter s(22);
    s.Bounds(0, 100, 0, 100).Fill(SwfStyles::Solid(22, k_red)).Fill(SwfStyles::Solid(22, k_blue));
    s.Line(SwfStyles::Line(22, 20, k_red)).Line(SwfStyles::Line(22, 20, k_red));
    s.Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 3, std::nullopt, 3);
    shape_movie m({s.Build(1)});
    ASSERT_NE(m.shape(1), nullptr);
    trap_counter traps;
    m.shape(1)->tesselate(1.0f, &traps);
    EXPECT_TRUE(traps.styles.empty());
    EXPECT_TRUE(traps.lines.empty());
    // Drawing with fewer styles than the paths name skips them.
    m.scope.handler.Clear();
    array<fill_style> none;
    array<line_style> no_lines;
    // The indices were set while loading, but display takes its arrays from the caller, who may
    // pass shorter ones, so an index has to be checked against them here too.
    m.shape(1)->display(matrix::identity, cxform::identity, 1.0f, none, no_lines);
    EXPECT_TRUE(m.scope.handler.CallsStartingWith("draw_").empty());
}

// The canvas.

TEST(Canvas, DrawingCallsBuildPaths)
{
    canvas c(nullptr);
    EXPECT_TRUE(c.is(19));
    EXPECT_TRUE(c.is(9));
    EXPECT_FALSE(c.is(2));
    c.line_to(100, 0);
    ASSERT_EQ(c.get_paths().size(), 1);
    EXPECT_EQ(c.get_paths()[0].m_fill0, 0);
    EXPECT_EQ(c.get_pen_x(), 100);
    c.move_to(100, 0);  // the pen: no new path
    EXPECT_EQ(c.get_paths().size(), 1);

    canvas filled(nullptr);
    filled.begin_fill(rgba(255, 0, 0, 255));
    filled.line_to(100, 0);
    filled.line_to(100, 100);
    // Closes the outline: two lines were drawn, and the third edge runs back to the start at 0, 0.
    filled.end_fill();
    ASSERT_EQ(filled.get_paths().size(), 1);
    const path& p = filled.get_paths()[0];
    EXPECT_TRUE(p.m_new_shape);
    EXPECT_EQ(p.m_fill0, 1);
    ASSERT_EQ(p.m_edges.size(), 3);
    EXPECT_EQ(p.m_edges[2].m_ax, 0);
    // No fill and no open path are left, so a later line has to open a path of its own.
    EXPECT_EQ(filled.get_current_fill(), 0);
    EXPECT_EQ(filled.get_current_path(), -1);
    // The fill path of a canvas is swept although it starts a group.
    class area : public tesselate::trapezoid_accepter {
    public:
        void accept_trapezoid(int, const tesselate::trapezoid& t) override
        {
            // Mean of the widths at both ends times the height. The sum doesn't depend on how the
            // sweep cuts the area: half of 100 by 100 is 5000.
            sum += 0.5 * ((t.m_rx0 - t.m_lx0) + (t.m_rx1 - t.m_lx1)) * (t.m_y1 - t.m_y0);
        }
        void accept_line_strip(int, const point*, int) override {}
        double sum = 0;
    } a;
    filled.tesselate(1.0f, &a);
    EXPECT_DOUBLE_EQ(a.sum, 5000.0);
    EXPECT_EQ(filled.get_bound_rect().m_x_max, 0);
}

TEST(Canvas, NonFiniteCoordinatesBecomeZero)
{
    canvas c(nullptr);
    c.move_to(NAN, 0);
    // 1e30 is finite and so no case for the replacement; the sweep below has to cope with such an
    // extent and come to an end, while its pieces aren't checked.
    c.curve_to(INFINITY, NAN, 1e30f, -INFINITY);
    trap_counter traps;
    c.tesselate(1.0f, &traps);
    EXPECT_EQ(c.get_paths()[0].m_ax, 0);
    EXPECT_EQ(c.get_pen_y(), 0);
}

} // namespace
