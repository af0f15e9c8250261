// The OpenGL ES render handler and its bitmaps on Mesa's real GLES 1.1
// (off screen, 320 x 480): pixels read back with glReadPixels, and the GL
// calls counted by a wrapper of the call table while Mesa draws.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Utils/GameAlloc.h"
#include "platform/GLCallRecorder.h"
#include "platform/HeadlessGL.h"
#include "swf/bitmap_info_ogl.h"
#include "swf/image.h"
#include "swf/membuf.h"
#include "swf/pvr_texture_loader.h"
#include "swf/render_handler_gles.h"
#include "swf_movie_fixture.h"
#include "swfwriter/SwfTags.h"
#include "texwriter/PvrWriter.h"

namespace {

using namespace swfrt;
using platform::CGLCallRecorder;
using platform::CHeadlessGL;
using platform::SRgba;

// Movie coordinates are twips, 20 to a pixel, so the movie is 9600 x 6400. It is landscape, while
// the surface is 320 x 480 portrait.
constexpr float k_movie_w = 480 * 20.0f;
constexpr float k_movie_h = 320 * 20.0f;

// A GL context cleared to a colour and a handler on it.
struct gles_fixture {
    // Without a valid context the constructor makes no GL calls and returns; REQUIRE_GL then ends
    // the test with the reason.
    explicit gles_fixture(SRgba clear = {0, 255, 0, 255})
    {
        if (!gl.IsValid())
            return;
        glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // The default rgba() paints no background: the tests still find the clear colour wherever
    // nothing was drawn.
    void begin() { handler.begin_display(rgba(), 0, 0, 320, 480, 0, k_movie_w, 0, k_movie_h); }
    // A filled rectangle in movie pixels as one strip.
    void rect_strip(float x0, float y0, float x1, float y1)
    {
        // The corners go top left, top right, bottom left, bottom right, the order in which a
        // four-vertex strip covers the rectangle with two triangles.
        const float xy[8] = {x0 * 20, y0 * 20, x1 * 20, y0 * 20, x0 * 20, y1 * 20, x1 * 20, y1 * 20};
        handler.draw_mesh_strip(xy, 4);
    }
    // Declared before the handler so that the context exists when the handler is built and is
    // still there when it is destroyed. Bitmaps made from the handler are declared after the
    // fixture in the tests, so they go before both.
    CHeadlessGL gl;
    render_handler_gles handler;
};

// Compares red, green and blue only; alpha is not checked, although the expected colours carry
// one. The default tolerance of 1 allows for rounding.
bool near(const SRgba& a, const SRgba& b, int tolerance = 1)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string text(const SRgba& c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// ASSERT_TRUE returns from the enclosing function, so this belongs directly in a test body, before
// the first GL call. Inside a loop over rows it ends the whole test, not just the row.
#define REQUIRE_GL(f) ASSERT_TRUE((f).gl.IsValid()) << (f).gl.Error()

TEST(GlesPixels, MovieRectangleLandsTurnedOnThePortraitSurface)
{
    CHeadlessGL gl;
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render_handler_gles handler;
    // A movie draws through the globally installed handler, so this one has to be set before the
    // fixture builds and displays the movie. The inner scope destroys the movie before the handler
    // is taken away again.
    set_render_handler(&handler);
    {
        CSwfMovieWriter w;
        w.Add(SwfTags::DefineShapeRect(22, 1, 0, 100 * 20, 0, 50 * 20, {255, 0, 0, 255}));
        w.Add(SwfTags::PlaceObject2(SwfTags::Place(1).Id(1)));
        swfrt_test::movie_fixture f(w.ShowFrame().End().Build());
        ASSERT_NE(f.movie_root, nullptr);
        f.movie_root->set_display_viewport(0, 0, 320, 480);
        f.movie_root->display();
    }
    set_render_handler(nullptr);
    // Movie pixel (mx, my) lands on screen (319 - my, mx), so the 100 x 50 rectangle covers screen
    // x 270 to 319 and y 0 to 99. (272, 97) is movie (97, 47), just inside; (260, 50) is movie
    // (50, 59), below the rectangle and still green.
    struct row {
        int x, y;
        SRgba colour;
    } rows[] = {{300, 50, {255, 0, 0, 255}}, {260, 50, {0, 255, 0, 255}}, {300, 110, {0, 255, 0, 255}},
                {318, 2, {255, 0, 0, 255}},  {272, 97, {255, 0, 0, 255}}, {10, 470, {0, 255, 0, 255}}};
    for (const row& r : rows)
        EXPECT_TRUE(near(gl.ScreenPixel(r.x, r.y), r.colour)) << r.x << "," << r.y << ": " << text(gl.ScreenPixel(r.x, r.y));
}

TEST(GlesPixels, BlendModesOverAColour)
{
    // With source s = (128, 255, 0) over d = (200, 100, 50), mode 0 gives s. Mode 3 gives s * d /
    // 255, so red is 128 * 200 / 255 = 100. Mode 4 gives s + d - s * d / 255, so red is 228. Mode
    // 13 fits d + s * d / 255, clamped: red passes 255, green is 200 and blue stays 50.
    struct row {
        int mode;
        SRgba expected;
    } rows[] = {{0, {128, 255, 0, 255}}, {3, {100, 100, 0, 255}}, {4, {228, 255, 50, 255}}, {13, {255, 200, 50, 255}}};
    for (const row& r : rows) {
        gles_fixture f({200, 100, 50, 255});
        REQUIRE_GL(f);
        f.begin();
        f.handler.set_blend_mode(static_cast<blend_mode::id>(r.mode));
        f.handler.fill_style_color(0, rgba(128, 255, 0, 255));
        // Covers the whole movie, so the pixel read at the centre of the screen is certain to be
        // blended.
        f.rect_strip(0, 0, 480, 320);
        f.handler.end_display();
        const SRgba got = f.gl.ScreenPixel(160, 240);
        EXPECT_TRUE(near(got, r.expected)) << r.mode << ": " << text(got);
    }
}

TEST(GlesPixels, MasksLimitAndNestedMasksReplace)
{
    gles_fixture f;
    REQUIRE_GL(f);
    f.begin();
    // Outer mask: movie pixels x 0..240 (screen rows 0..240).
    f.handler.begin_submit_mask();
    f.handler.fill_style_color(0, rgba(255, 255, 255, 255));
    // What is drawn between begin and end shapes the mask. The red fill after it spans the whole
    // movie but may only show for x 0 to 240.
    f.rect_strip(0, 0, 240, 320);
    f.handler.end_submit_mask();
    f.handler.fill_style_color(0, rgba(255, 0, 0, 255));
    f.rect_strip(0, 0, 480, 320);
    // Inner mask: movie pixels x 200..400; it replaces the outer one.
    f.handler.begin_submit_mask();
    f.handler.fill_style_color(0, rgba(255, 255, 255, 255));
    f.rect_strip(200, 0, 400, 320);
    f.handler.end_submit_mask();
    f.handler.fill_style_color(0, rgba(0, 0, 255, 255));
    f.rect_strip(0, 0, 480, 320);
    // The mask stays in force until it is disabled, so this comes before the frame ends.
    f.handler.disable_mask();
    f.handler.end_display();
    // Screen y is movie x. Row 300 is the telling one: it lies in the inner mask only, so if the
    // two masks were intersected, blue would stop at 240 and this pixel would stay green. Row 230
    // lies in both and shows blue, the later fill; row 450 lies in neither.
    struct row {
        int screen_y;
        SRgba colour;
    } rows[] = {{100, {255, 0, 0, 255}}, {300, {0, 0, 255, 255}}, {230, {0, 0, 255, 255}}, {450, {0, 255, 0, 255}}};
    for (const row& r : rows)
        EXPECT_TRUE(near(f.gl.ScreenPixel(160, r.screen_y), r.colour))
            << r.screen_y << ": " << text(f.gl.ScreenPixel(160, r.screen_y));
}

TEST(GlesPixels, SmoothLineLiesBetweenTheColours)
{
    gles_fixture f;
    REQUIRE_GL(f);
    f.begin();
    f.handler.line_style_color(rgba(255, 0, 0, 255));
    f.handler.line_style_width(100);  // 5 pixels at scale 1 and 2: 2.5
    // The line is level in the movie and so becomes a column on the turned screen, which is why
    // the checks below walk along screen x at one y.
    const float xy[4] = {0, 160 * 20, 480 * 20, 160 * 20};
    f.handler.draw_line_strip(xy, 2);
    f.handler.end_display();
    // Movie y 160 is screen x 160; far from the line it stays green.
    const SRgba centre = f.gl.ScreenPixel(159, 240);
    EXPECT_GT(centre.r, 128) << text(centre);
    EXPECT_TRUE(near(f.gl.ScreenPixel(150, 240), {0, 255, 0, 255})) << text(f.gl.ScreenPixel(150, 240));
    // Every pixel across the line must be a mix of red and green alone. Their sum stays near 255,
    // for example 128 + 127 at half coverage, so a dark or foreign-coloured fringe at the edges
    // would fail.
    for (int x = 155; x <= 165; ++x) {
        const SRgba c = f.gl.ScreenPixel(x, 240);
        EXPECT_LE(c.b, 1) << x;
        EXPECT_GE(c.r + c.g, 254) << x << ": " << text(c);
    }
}

TEST(GlesPixels, TexelsOfBitmapsAndNativeImages)
{
    gles_fixture f;
    REQUIRE_GL(f);
    // A 2 x 2 RGBA image: red, blue / white, black.
    image_rgba* image = create_rgba(2, 2);
    image->set_pixel(0, 0, 255, 0, 0, 255);
    image->set_pixel(1, 0, 0, 0, 255, 255);
    image->set_pixel(0, 1, 255, 255, 255, 255);
    image->set_pixel(1, 1, 0, 0, 0, 255);
    smart_ptr<bitmap_info> lossless(f.handler.create_bitmap_info_rgba(image));
    // The image stays the caller's to delete, and it goes before anything is drawn, so the drawing
    // below cannot depend on it.
    delete image;
    // A 16 x 16 native image of type 0x12: left half yellow, right half cyan.
    texwriter::CRgbaPicture picture(16, 16, {255, 255, 0, 255});
    // Fills x 8 to 16. Drawn over movie x 240 to 400 that is 10 pixels a texel, so yellow changes
    // to cyan at x 320.
    picture.Fill(8, 0, 16, 16, {0, 255, 255, 255});
    const std::vector<uint8_t> file = texwriter::BuildPvrTexture(0x12, picture);
    // The membuf is handed over to the bitmap; the test keeps no pointer to it and does not delete
    // it.
    smart_ptr<bitmap_info> native(
        f.handler.create_bitmap_info_native(16, 16, new membuf(file.data(), static_cast<int>(file.size()))));

    // A rect takes its two x values first and then its two y values; positions are in twips,
    // texture coordinates run from 0 to 1.
    f.begin();
    // The lossless bitmap over movie pixels 0..200 x 0..200 (100 pixels a texel).
    f.handler.draw_bitmap(matrix::identity, lossless.get_ptr(), rect(0, 4000, 0, 4000), rect(0, 1, 0, 1),
                          rgba(255, 255, 255, 255));
    f.handler.draw_bitmap(matrix::identity, native.get_ptr(), rect(240 * 20, 400 * 20, 0, 160 * 20),
                          rect(0, 1, 0, 1), rgba(255, 255, 255, 255));
    f.handler.end_display();
    EXPECT_EQ(native->get_width(), 16);
    // Movie (mx, my) is screen (319 - my, mx).
    struct row {
        int mx, my;
        SRgba colour;
    } rows[] = {{50, 50, {255, 0, 0, 255}},    {150, 50, {0, 0, 255, 255}},   {50, 150, {255, 255, 255, 255}},
                {150, 150, {0, 0, 0, 255}},    {280, 80, {255, 255, 0, 255}}, {380, 80, {0, 255, 255, 255}},
                {300, 250, {0, 255, 0, 255}}};
    for (const row& r : rows) {
        const SRgba c = f.gl.ScreenPixel(319 - r.my, r.mx);
        EXPECT_TRUE(near(c, r.colour)) << r.mx << "," << r.my << ": " << text(c);
    }
}

TEST(GlesPixels, GradientFillShowsItsRamp)
{
    gles_fixture f;
    REQUIRE_GL(f);
    // Texel x holds (255 - x, 0, x), so a colour read back tells which texel was sampled.
    image_rgba* ramp = create_rgba(256, 1);
    for (int x = 0; x < 256; ++x)
        ramp->set_pixel(x, 0, static_cast<uint8_t>(255 - x), 0, static_cast<uint8_t>(x), 255);
    smart_ptr<bitmap_info> gradient(f.handler.create_bitmap_info_rgba(ramp));
    delete ramp;
    f.begin();
    // Movie x 0..480 pixels spans the 256 texels.
    matrix to_texels;
    // The matrix goes from movie twips to texels. The middle of the movie, 4800 twips, times 256 /
    // 9600 is texel 128, whose colour is (127, 0, 128), as checked at screen y 240.
    to_texels.set_scale_rotation(256.0f / k_movie_w, 1.0f / k_movie_h, 0);
    f.handler.fill_style_bitmap(0, gradient.get_ptr(), to_texels, render_handler::WRAP_CLAMP);
    f.rect_strip(0, 0, 480, 320);
    f.handler.end_display();
    const SRgba start = f.gl.ScreenPixel(160, 2);
    const SRgba end = f.gl.ScreenPixel(160, 477);
    const SRgba middle = f.gl.ScreenPixel(160, 240);
    EXPECT_GT(start.r, 245) << text(start);
    EXPECT_GT(end.b, 245) << text(end);
    EXPECT_NEAR(middle.r, 127, 3) << text(middle);
    EXPECT_NEAR(middle.b, 128, 3) << text(middle);
}

// The GL call log.

TEST(GlesCalls, StripsJoinIntoOneDraw)
{
    gles_fixture f;
    REQUIRE_GL(f);
    // Counts calls from here on, so what the fixture's set-up did is not in the log.
    CGLCallRecorder log;
    f.begin();
    f.handler.fill_style_color(0, rgba(255, 0, 0, 255));
    f.rect_strip(0, 0, 10, 10);
    f.rect_strip(20, 0, 30, 10);
    f.handler.end_display();
    ASSERT_EQ(log.DrawArraysCalls().size(), 1u);
    EXPECT_EQ(log.DrawArraysCalls()[0].mode, static_cast<GLenum>(GL_TRIANGLE_STRIP));
    EXPECT_EQ(log.DrawArraysCalls()[0].first, 0);
    // The first strip costs its 4 vertices and one more, and a joined strip costs two more than
    // its own: 5 + 4 + 2 = 11.
    EXPECT_EQ(log.DrawArraysCalls()[0].count, 11);
}

TEST(GlesCalls, CapacityFlushesAndGrowth)
{
    // The limit is strict: a batch that would reach exactly 256 vertices is drawn first, and only
    // a smaller total is joined. In the last row nothing is waiting, so the buffer grows to 300 +
    // 2 without an extra draw.
    struct row {
        int first;        // vertices of a first strip
        int second;       // vertices of the next one
        int draws;        // glDrawArrays at the end
        int capacity;     // batch capacity after
    } rows[] = {
        {100, 150, 1, 256},  // 101 + 150 + 2 = 253: joined
        {100, 153, 2, 256},  // 101 + 153 + 2 = 256 reaches the capacity: flushes first
        {300, 0, 1, 302},    // grows to exactly the need
    };
    for (const row& r : rows) {
        gles_fixture f;
        REQUIRE_GL(f);
        CGLCallRecorder log;
        f.begin();
        f.handler.fill_style_color(0, rgba(255, 0, 0, 255));
        // Two floats a vertex, all the same value: only the number of vertices matters here, not
        // the picture.
        std::vector<float> a(2 * static_cast<size_t>(r.first), 20.0f);
        f.handler.draw_mesh_strip(a.data(), r.first);
        if (r.second > 0) {
            std::vector<float> b(2 * static_cast<size_t>(r.second), 40.0f);
            f.handler.draw_mesh_strip(b.data(), r.second);
        }
        // Read before end_display, so that it shows the capacity the strips themselves led to.
        EXPECT_EQ(f.handler.get_batch().get_capacity(), r.capacity) << r.first << "+" << r.second;
        f.handler.end_display();
        EXPECT_EQ(static_cast<int>(log.DrawArraysCalls().size()), r.draws) << r.first << "+" << r.second;
    }
}

TEST(GlesCalls, BitmapRunsWaitForTheFlushAndQuadsSnap)
{
    gles_fixture f;
    REQUIRE_GL(f);
    // The pixels are never filled in, because this test looks only at counts.
    image_rgba* image = create_rgba(4, 4);
    smart_ptr<bitmap_info> bitmap(f.handler.create_bitmap_info_rgba(image));
    delete image;
    CGLCallRecorder log;
    f.begin();
    f.handler.fill_style_color(0, rgba(255, 0, 0, 255));
    f.rect_strip(0, 0, 10, 10);
    // After snapping, this quad lies over the red rectangle, so it needs a run of its own behind
    // the colour run. The next quad uses the same bitmap and joins it.
    f.handler.draw_bitmap(matrix::identity, bitmap.get_ptr(), rect(29, 30, -29, 100), rect(0, 1, 0, 1),
                          rgba(255, 255, 255, 255));
    f.handler.draw_bitmap(matrix::identity, bitmap.get_ptr(), rect(0, 40, 0, 40), rect(0, 1, 0, 1),
                          rgba(255, 255, 255, 255));
    EXPECT_EQ(log.DrawArraysCalls().size(), 0u);  // colour and bitmap runs wait
    EXPECT_EQ(f.handler.get_batch().get_run_count(), 2);
    // This counts the bitmap run alone: 5 for its first quad and 6 for the joined one. The colour
    // run's 5 are not included, as the two draws of 5 and 11 vertices show.
    EXPECT_EQ(f.handler.get_batch().get_vertex_count(), 5 + 6);
    f.handler.end_display();
    ASSERT_EQ(log.DrawArraysCalls().size(), 2u);
    EXPECT_EQ(log.DrawArraysCalls()[0].count, 5);
    EXPECT_EQ(log.DrawArraysCalls()[1].count, 11);
}

// Colour rectangles (movie pixels) and blue bitmap quads in turn: a
// primitive joins the last run of its kind only past runs it does not
// touch, so what overlaps keeps the movie's order.
TEST(GlesCalls, RunsTakeTurnsOnlyPastWhatTheyDoNotTouch)
{
    struct shape {
        bool bitmap;
        float x0, x1;  // movie pixels, y 0..100
        // Used for colour rectangles only; bitmap quads are drawn with full white.
        int alpha = 255;
    };
    struct probe {
        int mx;  // movie pixel x at y 50
        SRgba colour;
    };
    // In the second case the last red rectangle touches the blue quad, so it cannot move ahead of
    // it to join the first: 3 draws. In the last case it overlaps only the first red one and is
    // clear of the blue, so it joins: 2 draws. The translucent case shows alpha 128 over green as
    // (128, 127, 0), and its two opaque rectangles share a draw past it.
    struct row {
        const char* name;
        std::vector<shape> shapes;
        int draws;
        std::vector<probe> probes;
    } rows[] = {
        {"apart in turns",
         {{false, 0, 10}, {true, 20, 30}, {false, 40, 50}, {true, 60, 70}, {false, 80, 90}},
         2,
         {{5, {255, 0, 0, 255}}, {25, {0, 0, 255, 255}}, {45, {255, 0, 0, 255}}, {65, {0, 0, 255, 255}},
          {85, {255, 0, 0, 255}}, {95, {0, 255, 0, 255}}}},
        {"each over the one before",
         {{false, 0, 100}, {true, 50, 150}, {false, 120, 200}},
         3,
         {{25, {255, 0, 0, 255}}, {75, {0, 0, 255, 255}}, {135, {255, 0, 0, 255}}, {210, {0, 255, 0, 255}}}},
        {"touching counts as over",
         {{false, 0, 10}, {true, 10, 20}, {false, 20, 30}},
         3,
         {{5, {255, 0, 0, 255}}, {15, {0, 0, 255, 255}}, {25, {255, 0, 0, 255}}}},
        // Opaque colours go unblended, translucent ones blended.
        {"opaque and translucent apart",
         {{false, 0, 10}, {false, 20, 30, 128}, {false, 40, 50}},
         2,
         {{5, {255, 0, 0, 255}}, {25, {128, 127, 0, 255}}, {45, {255, 0, 0, 255}}}},
        {"over an earlier run of its own kind only",
         {{false, 0, 100}, {true, 150, 200}, {false, 50, 120}},
         2,
         {{25, {255, 0, 0, 255}}, {110, {255, 0, 0, 255}}, {175, {0, 0, 255, 255}}}},
    };
    for (const row& r : rows) {
        gles_fixture f;
        REQUIRE_GL(f);
        // A single blue texel makes the quad solid blue whatever part of the texture is sampled.
        image_rgba* image = create_rgba(1, 1);
        image->set_pixel(0, 0, 0, 0, 255, 255);
        smart_ptr<bitmap_info> blue(f.handler.create_bitmap_info_rgba(image));
        delete image;
        CGLCallRecorder log;
        f.begin();
        for (const shape& s : r.shapes) {
            if (s.bitmap) {
                f.handler.draw_bitmap(matrix::identity, blue.get_ptr(), rect(s.x0 * 20, s.x1 * 20, 0, 100 * 20),
                                      rect(0, 1, 0, 1), rgba(255, 255, 255, 255));
            } else {
                f.handler.fill_style_color(0, rgba(255, 0, 0, static_cast<uint8_t>(s.alpha)));
                f.rect_strip(s.x0, 0, s.x1, 100);
            }
        }
        f.handler.end_display();
        // Counted after end_display, because runs still waiting are drawn there.
        EXPECT_EQ(static_cast<int>(log.DrawArraysCalls().size()), r.draws) << r.name;
        // Movie (mx, my) is screen (319 - my, mx).
        for (const probe& p : r.probes) {
            // All shapes cover movie y 0 to 100, so every probe reads at y 50 and only x changes.
            const SRgba c = f.gl.ScreenPixel(319 - 50, p.mx);
            EXPECT_TRUE(near(c, p.colour)) << r.name << " at " << p.mx << ": " << text(c);
        }
    }
}

TEST(GlesCalls, SnappingTruncates)
{
    // Corners at 29, 30 and -29 twips go to 20, 40 and 0.
    struct row {
        float in;
        float out;
    } rows[] = {{29, 20}, {30, 40}, {-29, 0}, {-30, -20}, {-31, -20}, {0, 0}, {9, 0}, {10, 20}};
    for (const row& r : rows) {
        gles_fixture f;
        REQUIRE_GL(f);
        image_rgba* image = create_rgba(1, 1);
        smart_ptr<bitmap_info> bitmap(f.handler.create_bitmap_info_rgba(image));
        delete image;
        f.begin();
        f.handler.draw_bitmap(matrix::identity, bitmap.get_ptr(), rect(r.in, 100, r.in, 100), rect(0, 1, 0, 1),
                              rgba(255, 255, 255, 255));
        // Vertex 0 is the corner with the smaller x and y, the one set from the row. It is read
        // while the quad still waits in the batch.
        EXPECT_FLOAT_EQ(f.handler.get_batch().get_position(0)[0], r.out) << r.in;
        EXPECT_FLOAT_EQ(f.handler.get_batch().get_position(0)[1], r.out) << r.in;
        f.handler.end_display();
    }
}

TEST(GlesCalls, BlendModeFallsBackAndCombinesOnUnit1)
{
    gles_fixture f;
    REQUIRE_GL(f);
    f.begin();
    f.handler.fill_style_color(0, rgba(255, 0, 0, 255));
    f.rect_strip(0, 0, 10, 10);
    {
        CGLCallRecorder log;
        f.handler.set_blend_mode(blend_mode::BLEND_NORMAL);
        // set_blend_mode draws the waiting strip itself: the call is in the log before flush is
        // reached.
        EXPECT_EQ(log.DrawArraysCalls().size(), 1u);
        f.rect_strip(0, 0, 10, 10);
        f.handler.flush();
        // After the strip has been drawn, both the requested and the applied mode read 0.
        EXPECT_EQ(f.handler.get_batch().get_requested_blend_mode(), 0);
        EXPECT_EQ(f.handler.get_batch().get_applied_blend_mode(), 0);
    }
    // Mode 3 is the one that gives the product of the two colours in BlendModesOverAColour.
    f.handler.set_blend_mode(static_cast<blend_mode::id>(3));
    f.rect_strip(0, 0, 10, 10);
    f.handler.flush();
    // glGetTexEnviv answers for the active unit, so unit 1 is selected to read its mode. Unit 0 is
    // made active again before the handler goes on drawing.
    glActiveTexture(GL_TEXTURE1);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(mode, GL_COMBINE);
    f.handler.end_display();
}

TEST(GlesCalls, ZeroSizedBitmapFillDrawsUntextured)
{
    gles_fixture f;
    REQUIRE_GL(f);
    smart_ptr<bitmap_info> empty(f.handler.create_bitmap_info_empty());
    f.begin();
    f.handler.fill_style_bitmap(0, empty.get_ptr(), matrix::identity, render_handler::WRAP_CLAMP);
    f.rect_strip(0, 0, 480, 320);
    // The fill falls back to no bitmap at all. The pixel below shows that such a fill comes out
    // opaque white and does not vanish.
    EXPECT_EQ(f.handler.get_batch().get_bitmap(), nullptr);
    f.handler.end_display();
    EXPECT_TRUE(near(f.gl.ScreenPixel(160, 240), {255, 255, 255, 255})) << text(f.gl.ScreenPixel(160, 240));
}

// Bitmaps.

TEST(GlesBitmaps, PowerOfTwoSizesAndRegisteredBytes)
{
    // Bytes are texture width * height * 4 for rgb and rgba alike: 128 * 32 * 4 = 16384 and 1 * 4
    // * 4 = 16. Alpha bitmaps keep their own size at one byte a pixel, so 10 x 10 stays 100. A
    // width of 70 goes down to 64, since it is only about 0.55 of 128.
    struct row {
        int kind;  // 1 rgb, 2 rgba, 3 alpha
        int width, height;
        int tex_width, tex_height;
        int bytes;
    } rows[] = {{2, 100, 30, 128, 32, 16384}, {1, 70, 64, 64, 64, 16384}, {3, 10, 10, 10, 10, 100},
                {1, 1, 3, 1, 4, 16},          {2, 64, 64, 64, 64, 16384}};
    for (const row& r : rows) {
        gles_fixture f;
        REQUIRE_GL(f);
        smart_ptr<bitmap_info> b;
        if (r.kind == 1) {
            image_rgb* image = create_rgb(r.width, r.height);
            b = f.handler.create_bitmap_info_rgb(image);
            delete image;
        } else if (r.kind == 2) {
            image_rgba* image = create_rgba(r.width, r.height);
            b = f.handler.create_bitmap_info_rgba(image);
            delete image;
        } else {
            std::vector<unsigned char> alpha(static_cast<size_t>(r.width) * r.height, 7);
            b = f.handler.create_bitmap_info_alpha(r.width, r.height, alpha.data());
        }
        CGLCallRecorder log;
        b->layout();
        // Laying out a second time must not upload again; the log has to hold exactly one image.
        b->layout();
        ASSERT_EQ(log.TexImages().size(), 1u) << r.width << "x" << r.height;
        EXPECT_EQ(log.TexImages()[0].width, r.tex_width);
        EXPECT_EQ(log.TexImages()[0].height, r.tex_height);
        EXPECT_EQ(GetTextureSize(b->get_texture_id()), r.bytes);
        // The bitmap still reports the size it was made with, not the side of its resized texture.
        EXPECT_EQ(b->get_width(), r.width);
        // The id is saved first because the bitmap is gone when it is looked up again. -1 means
        // that no size is registered, so the release also removed the entry.
        const int id = b->get_texture_id();
        b = nullptr;
        EXPECT_EQ(GetTextureSize(id), -1);
    }
}

TEST(GlesBitmaps, TextureSides)
{
    // A side goes up to the next power of two only if it is a large enough part of it; the change
    // lies between 76 and 77 for 128. Both 0 and 1 give 1, and the largest int goes down, since
    // the power above it, 2^31, does not fit in an int.
    EXPECT_EQ(bitmap_info_ogl::p2(0), 1);
    EXPECT_EQ(bitmap_info_ogl::p2(1), 1);
    EXPECT_EQ(bitmap_info_ogl::p2(77), 128);  // 0.6016 of 128
    EXPECT_EQ(bitmap_info_ogl::p2(76), 64);   // 0.5938 of 128
    EXPECT_EQ(bitmap_info_ogl::p2(0x7FFFFFFF), 0x40000000);
}

// The mips argument leaves out the base level: 6 gives 7 levels, from 64 x 64 down to 1 x 1.
std::vector<uint8_t> mipmapped_0x12(uint32_t mips)
{
    texwriter::CRgbaPicture picture(64, 64, {10, 20, 30, 255});
    return texwriter::BuildPvrTexture(0x12, picture, mips);
}

TEST(GlesBitmaps, NativeLevelsAndHeaderChecks)
{
    const std::vector<uint8_t> good = mipmapped_0x12(6);
    // 8 bytes of tag and 52 of header come before the pixels. The levels hold 4096 + 1024 + 256 +
    // 64 + 16 + 4 + 1 = 5461 pixels, which at 4 bytes each is 21844.
    ASSERT_EQ(good.size(), 8u + 52 + 21844);
    std::vector<uint8_t> short_size = good;
    // The low byte of 21844 is 0x54, so taking one away needs no borrow and the field reads 21843.
    short_size[8 + 20] = static_cast<uint8_t>(short_size[8 + 20] - 1);  // data-size field one less
    texwriter::SPvrFileOptions lying;
    lying.type = 0x12;
    lying.width = 64;
    lying.height = 64;
    // By the header's 1 bit a pixel, 64 * 64 / 8 = 512 bytes would be enough, while type 0x12
    // takes 4 bytes a pixel, 16384 in all. The size check has to go by the type.
    lying.bitsPerPixel = 1;  // 512 bytes would pass a check by the header's bits
    const std::vector<uint8_t> lying_bpp = texwriter::BuildPvrFile(lying, std::vector<uint8_t>(512, 1));
    texwriter::SPvrFileOptions tc;
    tc.type = 0x19;
    tc.width = 16;
    tc.height = 16;
    // 128 bytes are 4 bits a pixel for 16 x 16, so this file is refused for its type and not for
    // missing data.
    const std::vector<uint8_t> pvrtc = texwriter::BuildPvrFile(tc, std::vector<uint8_t>(128, 0));
    texwriter::SPvrFileOptions t14 = tc;
    t14.type = 0x14;
    const std::vector<uint8_t> unsupported = texwriter::BuildPvrFile(t14, std::vector<uint8_t>(1024, 0));
    std::vector<uint8_t> bad_tag = good;
    bad_tag[1] = 'X';
    std::vector<uint8_t> bad_pvr = good;
    bad_pvr[8 + 44] = 'Q';

    // A width of 0 is the value expected after layout, not the one passed in: that bitmap is
    // created as 16 x 16 and reads 0 afterwards. The other refused files keep the 64 they were
    // created with.
    struct row {
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool texture;
        int uploads;
        int width;
    } rows[] = {{"good", &good, true, 7, 64},          {"short size", &short_size, false, 0, 64},
                {"lying bpp", &lying_bpp, false, 0, 64}, {"pvrtc", &pvrtc, false, 0, 0},
                {"0x14", &unsupported, false, 0, 64},    {"tag", &bad_tag, false, 0, 64},
                {"PVR!", &bad_pvr, false, 0, 64}};
    for (const row& r : rows) {
        gles_fixture f;
        REQUIRE_GL(f);
        smart_ptr<bitmap_info> b(f.handler.create_bitmap_info_native(
            r.width ? r.width : 16, r.width ? r.width : 16,
            new membuf(r.bytes->data(), static_cast<int>(r.bytes->size()))));
        CGLCallRecorder log;
        b->layout();
        // A refused file leaves the texture id at 0 and uploads no level.
        EXPECT_EQ(b->get_texture_id() != 0, r.texture) << r.name;
        EXPECT_EQ(static_cast<int>(log.TexImages().size()), r.uploads) << r.name;
        EXPECT_EQ(b->get_width(), r.width) << r.name;
        if (r.uploads == 7) {
            // Each level halves the side of the one before, and the levels are uploaded in order
            // from the base.
            const int sides[7] = {64, 32, 16, 8, 4, 2, 1};
            for (int i = 0; i < 7; ++i) {
                EXPECT_EQ(log.TexImages()[i].level, i);
                EXPECT_EQ(log.TexImages()[i].width, sides[i]);
            }
            // Textures of native images are not registered.
            EXPECT_EQ(GetTextureSize(b->get_texture_id()), -1);
        }
    }
}

TEST(GlesBitmaps, LentTexturesAreNeverDeleted)
{
    gles_fixture f;
    REQUIRE_GL(f);
    GLuint name = 0;
    glGenTextures(1, &name);
    // A generated name becomes a texture object only once it has been bound, so this bind makes it
    // real before it is lent.
    glBindTexture(GL_TEXTURE_2D, name);
    glBindTexture(GL_TEXTURE_2D, 0);
    video_texture lent{static_cast<int>(name), 32, -16};
    smart_ptr<bitmap_info> b(f.handler.create_bitmap_info_texture(&lent));
    EXPECT_EQ(b->get_texture_id(), static_cast<int>(name));
    EXPECT_EQ(b->get_width(), 32);
    // The negative height is passed through as given.
    EXPECT_EQ(b->get_height(), -16);
    image_rgba* image = create_rgba(4, 4);
    smart_ptr<bitmap_info> own(f.handler.create_bitmap_info_rgba(image));
    delete image;
    // Gives this bitmap a texture of its own, so that set_texture below has something to replace.
    own->layout();
    const int own_name = own->get_texture_id();
    // Starts after both textures exist, so the counts below cover only what releasing and
    // replacing them does.
    CGLCallRecorder log;
    b = nullptr;
    EXPECT_EQ(log.Count(CGLCallRecorder::kDeleteTextures), 0);
    own->set_texture(&lent);  // the own texture goes, the lent one stays
    EXPECT_EQ(log.Count(CGLCallRecorder::kDeleteTextures), 1);
    EXPECT_EQ(GetTextureSize(own_name), -1);
    own = nullptr;
    // The count stays at 1: after set_texture this bitmap holds only the lent texture, and its end
    // deletes nothing more.
    EXPECT_EQ(log.Count(CGLCallRecorder::kDeleteTextures), 1);
    glBindTexture(GL_TEXTURE_2D, name);
    EXPECT_TRUE(glIsTexture(name));
    glBindTexture(GL_TEXTURE_2D, 0);
    // The lender deletes the texture, since no bitmap did.
    glDeleteTextures(1, &name);
}

TEST(GlesBitmaps, NarrowResampledRgbRowsArePacked)
{
    gles_fixture f;
    REQUIRE_GL(f);
    // 1 x 3 is resized to 1 x 4, and a packed row of one RGB pixel is 3 bytes. GL's default
    // alignment of 4 would step 4 bytes a row and read past the 12 bytes there are.
    image_rgb* image = create_rgb(1, 3);
    for (int y = 0; y < 3; ++y)
        image->m_data[y * image->m_pitch] = 200;
    smart_ptr<bitmap_info> b(f.handler.create_bitmap_info_rgb(image));
    delete image;
    CGLCallRecorder log;
    b->layout();
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);  // restored
    // At least two calls: one to lower the alignment for the upload and one to put 4 back, so that
    // later uploads are not affected.
    EXPECT_GE(log.Count(CGLCallRecorder::kPixelStorei), 2);
}

} // namespace
