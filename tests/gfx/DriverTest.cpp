// The 2D driver drawing generated textures on Mesa: the turn of the
// landscape picture, the tint, and (through the recorder wrapped around the
// GL call table) the batch's draw calls; the clip arithmetic.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "platform/GLCallRecorder.h"
#include "texwriter/PvrWriter.h"

using platform::CGLCallRecorder;
using platform::SRgba;

namespace {

// Draws through the 2D driver and judges the outcome in two ways: by pixels read back from the
// surface, and by the draw calls a recorder counted. The tests on the GfxTest fixture load a
// texture or pass plain vertices, draw between the start and the end of a frame, and read pixels
// only after the frame has ended. The clip test needs neither frame nor texture, since it calls a
// static function on plain rectangles.
const SRgba kRed{255, 0, 0, 255};
const SRgba kGreen{0, 255, 0, 255};
const SRgba kBlue{0, 0, 255, 255};
const SRgba kWhite{255, 255, 255, 255};
const SRgba kYellow{255, 255, 0, 255};
const SRgba kBlack{0, 0, 0, 255};

// 8 x 8: picture quadrants red (top-left), green (top-right), blue
// (bottom-left), white (bottom-right); data row 0 is the bottom row.
std::vector<uint8_t> QuadrantTexture()
{
    // The white base colour is what remains as the bottom-right quadrant; the three fills leave
    // that part alone. With row 0 at the bottom, rows 4 to 7 are the upper half.
    texwriter::CRgbaPicture p(8, 8, {255, 255, 255, 255});
    p.Fill(0, 4, 4, 8, {255, 0, 0, 255});
    p.Fill(4, 4, 8, 8, {0, 255, 0, 255});
    p.Fill(0, 0, 4, 4, {0, 0, 255, 255});
    return texwriter::BuildPvrTexture(18, p);
}

// Landscape pixel -> surface pixel (top-left origin).
void Turn(int orientation, int x, int y, int& sx, int& sy)
{
    // The landscape picture is 480 by 320 and the turned surface 320 by 480. Landscape (103, 53)
    // lands at (266, 103) for orientation 1 and at (53, 376) for orientation 3.
    if (orientation == 1) {
        sx = 319 - y;
        sy = x;
    } else if (orientation == 3) {
        sx = y;
        sy = 479 - x;
    } else {
        sx = x;
        sy = y;
    }
}

TEST_F(GfxTest, TheTurnPutsEachQuadrantWhereTheOrientationSaysAndTheTintModulates)
{
    ITexture* t = Own(Load(QuadrantTexture(), true));
    ASSERT_NE(t->getGLTexture(), 0u);
    struct SCase {
        int orientation;
        uint32_t tint;
        SRgba topLeft, topRight, bottomLeft, bottomRight;
    };
    // The first three rows expect the same colours because the probes are given in landscape
    // pixels and turned before reading. In the last row the tint's low byte is red and its third
    // byte, blue, is zero: blue turns black and white turns yellow, while red and green stay.
    const SCase cases[] = {
        {1, 0xFFFFFFFFu, kRed, kGreen, kBlue, kWhite},
        {3, 0xFFFFFFFFu, kRed, kGreen, kBlue, kWhite},
        {0, 0xFFFFFFFFu, kRed, kGreen, kBlue, kWhite},
        {1, 0xFF00FFFFu, kRed, kGreen, kBlack, kYellow},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " tint " << std::hex << c.tint);
        BeginFrame(c.orientation);
        // The 16 by 16 target doubles the texture, so each quadrant covers 8 by 8 pixels and the
        // picture changes colour at x = 108 and y = 58.
        Draw(t, rect<float>(100, 50, 116, 66), c.tint);
        EndFrame();
        // Quadrant centres in landscape pixels, and one point outside.
        const struct {
            int x, y;
            SRgba colour;
        } probes[] = {{103, 53, c.topLeft},   {112, 53, c.topRight}, {103, 62, c.bottomLeft},
                      {112, 62, c.bottomRight}, {120, 58, kBlack},   {108, 70, kBlack}};
        for (const auto& p : probes) {
            int sx = 0;
            int sy = 0;
            Turn(c.orientation, p.x, p.y, sx, sy);
            EXPECT_EQ(At(sx, sy), p.colour) << "landscape (" << p.x << ", " << p.y << ") at surface (" << sx << ", "
                                            << sy << ")";
        }
    }
}

TEST_F(GfxTest, TheBatchDrawsFullRunsAndSplitsOnlyWhereItMust)
{
    ITexture* page = Own(Load(QuadrantTexture(), true));
    BeginFrame();
    // Created after BeginFrame, so that the calls which set up the frame are not counted.
    CGLCallRecorder gl;
    const rect<float> all(0, 0, 1, 1);
    for (int i = 0; i < 257; ++i)
        m_pDriver->addTexturedQuad(page, rect<float>(0, 0, 8, 8), all, 0xFFFFFFFFu);
    m_pDriver->flushQuadBuffer();
    // A quad takes six indices, so a full batch of 256 gives 1536. The remaining quad is drawn by
    // the explicit flush.
    EXPECT_EQ(gl.DrawElementCounts(), (std::vector<int>{1536, 6})) << "the 257th quad flushes the first 256";

    gl.Reset();
    m_pDriver->addTexturedQuad(page, rect<float>(0, 0, 8, 8), all, 0xFFFFFFFFu);
    // The rectangle cannot join the batch. The waiting quad has to be drawn before it to keep the
    // order on screen, and the next quad starts a new batch although it uses the same page.
    m_pDriver->draw2DRectangle(rect<float>(20, 20, 30, 30), 0xFF0000FFu, nullptr);
    m_pDriver->addTexturedQuad(page, rect<float>(40, 0, 48, 8), all, 0xFFFFFFFFu);
    m_pDriver->flushQuadBuffer();
    EXPECT_EQ(gl.DrawElementCounts(), (std::vector<int>{6, 6, 6})) << "quad, rectangle alone, quad";

    gl.Reset();
    m_pDriver->flushQuadBuffer();
    EXPECT_EQ(gl.TotalCalls(), 0) << "an empty flush";
    m_pDriver->setRenderTarget(nullptr, true, true);
    EXPECT_EQ(gl.TotalCalls(), 0) << "the screen is already the target";

    const rect<float> outside(0, 0, 5, 5);
    m_pDriver->addTexturedQuad(page, rect<float>(0, 0, 8, 8), all, 0xFFFFFFFFu);
    // The quad before this reset is still counted below: adding it only queued it, and its draw
    // comes with the rectangle's flush.
    gl.Reset();
    m_pDriver->draw2DRectangle(rect<float>(10, 10, 20, 20), 0xFF00FF00u, &outside);
    EXPECT_EQ(gl.DrawElementCounts(), (std::vector<int>{6, 6})) << "a clipped-away rectangle still flushes";
    m_pDriver->End2DRendering();
}

TEST_F(GfxTest, LinesAndTriangleListsDrawInOneCallEach)
{
    BeginFrame();
    CGLCallRecorder gl;
    m_pDriver->draw2DLine(position2d<int>(10, 100), position2d<int>(200, 100), 0xFF00FF00u);
    EXPECT_EQ(gl.Count(CGLCallRecorder::kDrawArrays), 1);
    const S3DVertex v[3] = {{0, 200, 0xFFFF0000u, 0, 0}, {100, 200, 0xFFFF0000u, 0, 0}, {0, 300, 0xFFFF0000u, 0, 0}};
    const uint16_t indices[3] = {0, 1, 2};
    m_pDriver->drawIndexedTriangleList(v, 3, indices, 1);
    // Zero vertices here and null indices in the next call must each return without a draw, which
    // leaves the single count of 3 from the valid list.
    m_pDriver->drawIndexedTriangleList(v, 0, indices, 1);
    m_pDriver->drawIndexedTriangleList(v, 3, nullptr, 1);
    EXPECT_EQ(gl.DrawElementCounts(), (std::vector<int>{3})) << "empty lists draw nothing";
    m_pDriver->End2DRendering();
    EXPECT_EQ(At(100, 100), kGreen);
    // (10, 210) lies inside the triangle, whose long side runs from (100, 200) to (0, 300). The
    // colour 0xFFFF0000 reads as blue because red is the low byte.
    EXPECT_EQ(At(10, 210), kBlue);
    // Lies between the line at y = 100 and the triangle's top at y = 200, so nothing may have
    // drawn there.
    EXPECT_EQ(At(150, 150), kBlack);
}

TEST(DriverClip, CutsTheDestinationAndTheTexelsByTheSameFraction)
{
    struct SCase {
        rect<float> destination, texels, clip;
        bool kept;
        rect<float> wantDestination, wantTexels;
    };
    const rect<float> unit(0, 0, 1, 1);
    // Each cut moves a texel edge by the share of the destination it removes. In the third case 10
    // of 40 go at the left, giving 0.25, and 10 of 40 at the bottom, giving 0.75; the clip's top
    // and right lie outside and change nothing. In the fourth, half of the height goes, so the
    // texel top moves halfway from 0.5 to 1, to 0.75.
    const SCase cases[] = {
        // right edge on the clip's left edge: touching is kept
        {{0, 0, 10, 10}, unit, {10, 0, 20, 10}, true, {10, 0, 10, 10}, {1, 0, 1, 1}},
        // half covered on the right: texels cut by half
        {{0, 0, 20, 10}, unit, {0, 0, 10, 10}, true, {0, 0, 10, 10}, {0, 0, 0.5f, 1}},
        // a quarter cut at the bottom and at the left
        {{0, 0, 40, 40}, unit, {10, -5, 50, 30}, true, {10, 0, 40, 30}, {0.25f, 0, 1, 0.75f}},
        // top cut of a sub-rectangle of texels
        {{0, 0, 10, 10}, {0.5f, 0.5f, 1, 1}, {0, 5, 10, 10}, true, {0, 5, 10, 10}, {0.5f, 0.75f, 1, 1}},
        {{0, 0, 10, 10}, unit, {11, 0, 20, 10}, false, {0, 0, 10, 10}, unit},
        {{0, 20, 10, 30}, unit, {0, 0, 10, 19}, false, {0, 20, 10, 30}, unit},
    };
    for (const SCase& c : cases) {
        // clip changes both rectangles in place, so it gets copies and the case stays intact.
        rect<float> d = c.destination;
        rect<float> s = c.texels;
        EXPECT_EQ(CLib3DGL::clip(d, s, c.clip), c.kept);
        // For a rejected rectangle only the return value is checked; the wanted rectangles in
        // those rows are not compared.
        if (!c.kept)
            continue;
        EXPECT_EQ(d, c.wantDestination);
        EXPECT_FLOAT_EQ(s.left, c.wantTexels.left);
        EXPECT_FLOAT_EQ(s.top, c.wantTexels.top);
        EXPECT_FLOAT_EQ(s.right, c.wantTexels.right);
        EXPECT_FLOAT_EQ(s.bottom, c.wantTexels.bottom);
    }
}

} // namespace
