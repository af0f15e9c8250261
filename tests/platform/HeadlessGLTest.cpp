/*
 * Draws real GL ES 1.1 pictures off screen and compares the colours read back with known values.
 * The parameterized test runs the same clear and two triangles on each kind of target, then checks
 * single pixels in both coordinate systems: Pixel and ReadPixels count rows from the bottom,
 * ScreenPixel from the top. The other tests cover several contexts in one process, refused sizes,
 * coordinates past the edge and the PNG writer. GL calls act on whichever context is current, so
 * each picture must be drawn and read while its own CHeadlessGL is current.
 */
#include "platform/HeadlessGL.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstring>

#include "support/TempDir.h"

using platform::CEglContext;
using platform::CHeadlessGL;
using platform::SRgba;

namespace {

// Each channel times 255 is a whole number (0.2 gives 51, 0.4 gives 102, 0.6 gives 153), so the
// cleared colour can be compared exactly, with no allowance for rounding.
const SRgba kClear{51, 102, 153, 255};   // 0.2, 0.4, 0.6
const SRgba kRed{255, 0, 0, 255};
const SRgba kGreen{0, 255, 0, 255};

// A projection in screen pixels, origin top-left, as the 2D drawing uses.
void ScreenProjection(int width, int height)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the height as bottom and 0 as top turns the y axis over: y = 0 lands on the upper
    // edge of the viewport and y = height on the lower one.
    glOrthof(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// One triangle from client arrays, one colour per vertex.
void DrawTriangle(const GLfloat (&xy)[6], const SRgba& colour)
{
    // GL keeps just the pointer to a client array and reads it during glDrawArrays, so this local
    // array has to stay alive until that call returns.
    const GLubyte colours[12] = {colour.r, colour.g, colour.b, colour.a, colour.r, colour.g,
                                 colour.b, colour.a, colour.r, colour.g, colour.b, colour.a};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, xy);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

struct STargetCase {
    const char* name;
    CEglContext::EOffscreen target;
    const char* expectedTarget;   // null: whichever the machine gives
};

class HeadlessTarget : public ::testing::TestWithParam<STargetCase> {};

TEST_P(HeadlessTarget, ClearAndTriangleReadBackWhereTheyBelong)
{
    CHeadlessGL gl(320, 480, GetParam().target);
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    // The "Any" case has no fixed name to compare, since its target depends on the machine.
    if (GetParam().expectedTarget) {
        EXPECT_STREQ(gl.TargetName(), GetParam().expectedTarget);
    }
    EXPECT_EQ(gl.Width(), 320);
    EXPECT_EQ(gl.Height(), 480);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // The prefix is 16 characters long, so whatever the driver writes after "1.1" does not matter.
    EXPECT_EQ(std::strncmp(version, "OpenGL ES-CM 1.1", 16), 0) << version;

    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Two opposite corners show that the clear reached the full 320 by 480 surface and not a
    // smaller viewport.
    EXPECT_EQ(gl.Pixel(0, 0), kClear);
    EXPECT_EQ(gl.Pixel(319, 479), kClear);

    ScreenProjection(320, 480);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    // Red: upper-left half of the square (20,20)-(300,300), right angle at top-left.
    DrawTriangle({20, 20, 300, 20, 20, 300}, kRed);
    // Green: a small triangle near the bottom.
    DrawTriangle({100, 400, 200, 400, 150, 460}, kGreen);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    struct SProbe {
        int x, y;
        SRgba colour;
    };
    // The red diagonal runs from (300,20) to (20,300), so points inside have x + y below 320:
    // (150,100) gives 250, while (160,200) gives 360 and is outside. At y = 450 the green triangle
    // spans about x = 142 to 158, which leaves (110,450) on the background.
    const SProbe probes[] = {
        {40, 40, kRed},        // inside, near the right angle
        {150, 100, kRed},      // inside, above the diagonal
        {250, 250, kClear},    // below the diagonal: outside
        {10, 10, kClear},      // left of and above the triangle
        {150, 420, kGreen},
        {110, 450, kClear},    // beside the green triangle's lower tip
        {160, 200, kClear},    // between the two
    };
    for (const SProbe& p : probes)
        EXPECT_EQ(gl.ScreenPixel(p.x, p.y), p.colour) << "at " << p.x << "," << p.y;

    // The whole read-back agrees with the single pixels (GL counts rows from the bottom).
    const std::vector<uint8_t> all = gl.ReadPixels();
    ASSERT_EQ(all.size(), 320u * 480u * 4u);
    // Screen row 40 is row 480 - 1 - 40 = 439 from the bottom. With 320 pixels a row and 4 bytes a
    // pixel, the red pixel starts at byte (439 * 320 + 40) * 4 = 562080.
    const size_t at = (static_cast<size_t>(480 - 1 - 40) * 320 + 40) * 4;
    EXPECT_EQ((SRgba{all[at], all[at + 1], all[at + 2], all[at + 3]}), kRed);
}

INSTANTIATE_TEST_SUITE_P(Targets, HeadlessTarget,
                         ::testing::Values(STargetCase{"Any", CEglContext::EOffscreen::Any, nullptr},
                                           STargetCase{"Pbuffer", CEglContext::EOffscreen::Pbuffer, "pbuffer"},
                                           STargetCase{"Framebuffer", CEglContext::EOffscreen::Framebuffer,
                                                       "framebuffer object"}),
                         [](const auto& info) { return info.param.name; });

TEST(HeadlessGL, ContextsComeAndGoAndLiveSideBySide)
{
    {
        // This context is destroyed at the end of the block, so the two below are created after a
        // complete teardown.
        CHeadlessGL first;
        ASSERT_TRUE(first.IsValid()) << first.Error();
    }
    CHeadlessGL a(16, 16);
    CHeadlessGL b(16, 16);
    ASSERT_TRUE(a.IsValid()) << a.Error();
    ASSERT_TRUE(b.IsValid()) << b.Error();

    // Both pictures are drawn before either is read. If the two contexts shared a surface, the
    // green clear would overwrite the red one and the check on a would fail.
    ASSERT_TRUE(a.MakeCurrent());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(b.MakeCurrent());
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    ASSERT_TRUE(a.MakeCurrent());
    EXPECT_EQ(a.Pixel(8, 8), kRed);
    ASSERT_TRUE(b.MakeCurrent());
    EXPECT_EQ(b.Pixel(8, 8), kGreen);
}

TEST(HeadlessGL, RefusesAnEmptySizeWithAReason)
{
    CHeadlessGL gl(0, 480);
    EXPECT_FALSE(gl.IsValid());
    EXPECT_FALSE(gl.Error().empty());
    // An object that failed to start must still answer its read calls, with an empty buffer and a
    // blank pixel.
    EXPECT_TRUE(gl.ReadPixels().empty());
    EXPECT_EQ(gl.Pixel(0, 0), SRgba{});
}

TEST(HeadlessGL, PixelOutsideThePictureIsBlankNotARead)
{
    CHeadlessGL gl(8, 8);
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Valid coordinates run from 0 to 7, so 8 is one past the last column and -1 one before the
    // first row. The white clear makes a real pixel differ from the blank result.
    EXPECT_EQ(gl.Pixel(8, 0), SRgba{});
    EXPECT_EQ(gl.Pixel(0, -1), SRgba{});
    EXPECT_EQ(gl.Pixel(7, 7), (SRgba{255, 255, 255, 255}));
}

TEST(HeadlessGL, WritesWhatItDrewAsPng)
{
    CHeadlessGL gl(4, 2);
    ASSERT_TRUE(gl.IsValid()) << gl.Error();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    TempDir dir;
    const std::string path = dir.File("frame.png");
    ASSERT_TRUE(gl.WritePng(path));
    const std::vector<uint8_t> png = ReadFileBytes(path);
    // The signature takes 8 bytes and the IHDR chunk 25 (length 4, type 4, data 13, checksum 4),
    // 33 in total. The assertion keeps the fixed offsets below inside the buffer.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    // IHDR: width 4, height 2, 8-bit RGBA.
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    // PNG stores numbers with the high byte first, so the width in bytes 16 to 19 has its low byte
    // at 19, and the height in 20 to 23 has its low byte at 23.
    EXPECT_EQ(png[19], 4);
    EXPECT_EQ(png[23], 2);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 6);
    // A folder that does not exist must give false.
    EXPECT_FALSE(gl.WritePng(dir.File("no/such/folder/frame.png")));
}

} // namespace
