// Render targets drawn in the back buffer and copied into their texture
// when left, also when larger than the drawable; image textures uploaded
// on unlock.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
#include "gfx/Image.h"
#include "platform/GLCallRecorder.h"

using platform::CGLCallRecorder;
using platform::SRgba;

namespace {

const SRgba kRed{255, 0, 0, 255};
const SRgba kBlack{0, 0, 0, 255};

TEST_F(GfxTest, WhatIsDrawnIntoATargetIsOnScreenAfterItIsLeft)
{
    struct SCase {
        int side;
        // Bytes the texture must be registered with once the target is left, at four per texel: 64
        // * 64 * 4 = 16384 and 512 * 512 * 4 = 1048576.
        int registered;
    };
    // Side 64 fits inside the 320 x 480 drawable, while 512 exceeds it both ways, so only part of
    // that target can be copied from the back buffer.
    for (const SCase& c : {SCase{64, 64 * 64 * 4}, SCase{512, 1048576}}) {
        SCOPED_TRACE(c.side);
        ITexture* target = m_pDriver->addRenderTargetTexture(dimension2d<int>(c.side, c.side), nullptr);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->isRenderTarget());
        EXPECT_STREQ(target->getName(), "rt");
        BeginFrame();
        m_pDriver->setRenderTarget(target, true, true);
        // Red over the whole target, which reaches past the drawable at 512.
        m_pDriver->draw2DRectangle(rect<float>(0, 0, 600, 600), 0xFF0000FFu, nullptr);
        // Leaving the target is what fills its texture, so the registered size is read only after
        // this call. The full side * side size is expected even where the drawable covers less.
        m_pDriver->setRenderTarget(nullptr, true, false);
        EXPECT_EQ(GetTextureSize(static_cast<int>(target->getGLTexture())), c.registered);
        // The target at half size: screen (x, y) shows texel column 2x and
        // data row side - 1 - 2y, which is frame-buffer row side - 1 - 2y.
        const float half = static_cast<float>(c.side / 2);
        Draw(target, rect<float>(0, 0, half, half));
        EndFrame();
        // At side 64 this is pixel (8, 16), texel column 16 and row 31. At side 512 it is (64,
        // 128), column 128 and row 255. Both lie inside the drawable, so both must be red.
        EXPECT_EQ(At(c.side / 8, c.side / 4), kRed);
        if (c.side > 320) {
            // What lay inside the 320 x 480 drawable is red, the rest black.
            EXPECT_EQ(At(50, 200), kRed);
            // Pixel 200 shows column 400, past the 320 drawable columns, while its row 511 - 400 =
            // 111 is inside. Only the width can make it black.
            EXPECT_EQ(At(200, 200), kBlack) << "beyond the drawable's width";
            // Pixel row 5 shows data row 511 - 10 = 501, past the 480 drawable rows, while column
            // 100 is inside.
            EXPECT_EQ(At(50, 5), kBlack) << "beyond the drawable's height";
        }
        m_pDriver->removeTexture(target);
    }
}

TEST_F(GfxTest, LeavingTheCurrentTargetAgainDoesNothing)
{
    ITexture* target = m_pDriver->addRenderTargetTexture(dimension2d<int>(64, 64), "land");
    m_pDriver->setRenderTarget(target, false, false);
    // Created after the target is entered, so the calls made by entering it stay out of the counts
    // below.
    CGLCallRecorder gl;
    // The flags differ from the first call on purpose: for the target that is already current,
    // even a request to clear must not reach GL.
    m_pDriver->setRenderTarget(target, true, true);
    EXPECT_EQ(gl.TotalCalls(), 0);
    m_pDriver->setRenderTarget(nullptr, false, false);
    EXPECT_EQ(gl.Count(CGLCallRecorder::kCopyTexImage2D), 1);
    EXPECT_EQ(gl.Count(CGLCallRecorder::kClear), 0);
    // The viewport has to be back at the drawable's size. If it stayed at the target's 64 x 64,
    // later drawing would be squeezed into a corner.
    GLint viewport[4] = {};
    g_GL.GetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 320);
    EXPECT_EQ(viewport[3], 480);
}

TEST_F(GfxTest, AnImageTextureUploadsOnUnlockUnlessLockedReadOnly)
{
    // The total is shared by all textures, so the test compares differences against this baseline,
    // not absolute values.
    const int before = GetTextureMemoryUsage();
    auto* t = static_cast<CGLTexture*>(m_pDriver->addTexture(dimension2d<int>(256, 256), "minimap", ECF_A8R8G8B8));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(GetTextureMemoryUsage() - before, 256 * 256 * 4);
    EXPECT_EQ(t->getPitch(), 1024);
    CGLCallRecorder gl;
    auto* pixels = static_cast<uint8_t*>(t->lock(false));
    ASSERT_NE(pixels, nullptr);
    // Only bytes 0 and 3 of each pixel are written. The middle two rely on the image starting
    // zeroed, which is what makes the result pure red on screen.
    for (int i = 0; i < 256 * 256; ++i) {
        pixels[4 * i] = 255;
        pixels[4 * i + 3] = 255;
    }
    t->unlock();
    EXPECT_EQ(gl.Count(CGLCallRecorder::kTexSubImage2D), 1);
    // A read-only lock promises no changes, so its unlock must not upload. The count of 1 from the
    // first unlock is checked again after both read-only rounds.
    t->lock(true);
    t->unlock();
    t->lock(true);
    t->lock(false);  // read-only stays until unlock
    t->unlock();
    EXPECT_EQ(gl.Count(CGLCallRecorder::kTexSubImage2D), 1);
    BeginFrame();
    Draw(t, rect<float>(0, 0, 100, 100));
    EndFrame();
    EXPECT_EQ(At(50, 50), kRed);
    m_pDriver->removeTexture(t);
    EXPECT_EQ(GetTextureMemoryUsage(), before);
}

TEST_F(GfxTest, AFailedImageUploadReleasesItsName)
{
    GLint maxSide = 0;
    g_GL.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    const int before = GetTextureMemoryUsage();
    // One texel wider than GL takes: the definition fails.
    auto* t = static_cast<CGLTexture*>(
        m_pDriver->addTexture(dimension2d<int>(maxSide + 1, 1), "too-wide", ECF_A8));
    // A failed upload still yields an object, with GL name 0, which the caller has to remove like
    // any other texture.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getGLTexture(), 0u);
    EXPECT_EQ(GetTextureMemoryUsage(), before) << "nothing stays accounted";
    // GL keeps an error flag until it is read. One left behind here would surface at some later,
    // unrelated check.
    EXPECT_EQ(g_GL.GetError(), static_cast<GLenum>(GL_NO_ERROR)) << "the check took the error";
    m_pDriver->removeTexture(t);
}

TEST(Image, BuffersOfEachFormatAreZeroedAndPitchedByTheirPixels)
{
    struct SCase {
        ECOLOR_FORMAT format;
        int bits;
    };
    for (const SCase& c : {SCase{ECF_A1R5G5B5, 16}, SCase{ECF_R5G6B5, 16}, SCase{ECF_R8G8B8, 24},
                           SCase{ECF_A8R8G8B8, 32}, SCase{ECF_A8, 8}, SCase{static_cast<ECOLOR_FORMAT>(7), 0}}) {
        // An odd width of 5 exposes row padding: 16 bits must give a pitch of 10 and 24 bits a
        // pitch of 15. The unknown format 7 gives 0 bits and pitch 0, so the byte loop does not
        // run for it.
        auto* image = new CImage(c.format, dimension2d<int>(5, 3));
        EXPECT_EQ(image->getBitsPerPixel(), c.bits);
        EXPECT_EQ(image->getPitch(), 5 * c.bits / 8);
        const auto* p = static_cast<const uint8_t*>(image->lock());
        for (int i = 0; i < image->getPitch() * 3; ++i)
            EXPECT_EQ(p[i], 0);
        EXPECT_TRUE(image->drop());
    }
}

} // namespace
