#pragma once
// An off-screen OpenGL ES 1.1 context for tests and for machines without a
// display: Mesa's real GLES on its surfaceless EGL platform, drawing into a
// pbuffer (or a framebuffer object), read back with glReadPixels.
//
//   platform::CHeadlessGL gl;            // 320 x 480, made current
//   ASSERT_TRUE(gl.IsValid()) << gl.Error();
//   ... draw with GLES 1.1 ...
//   EXPECT_EQ(gl.ScreenPixel(10, 10), (platform::SRgba{255, 0, 0, 255}));
#include <cstdint>
#include <string>
#include <vector>

#include "platform/EglContext.h"
#include "platform/Rgba.h"

namespace platform {

class CHeadlessGL {
public:
    explicit CHeadlessGL(int width = 320, int height = 480,
                         CEglContext::EOffscreen target = CEglContext::EOffscreen::Any);
    ~CHeadlessGL() = default;
    CHeadlessGL(const CHeadlessGL&) = delete;
    CHeadlessGL& operator=(const CHeadlessGL&) = delete;

    bool IsValid() const { return m_cContext.IsValid(); }
    const std::string& Error() const { return m_cContext.Error(); }
    int Width() const { return m_cContext.Width(); }
    int Height() const { return m_cContext.Height(); }
    // "pbuffer" or "framebuffer object"; "surfaceless" or "default display".
    const char* TargetName() const { return m_cContext.TargetName(); }
    const char* PlatformName() const { return m_cContext.PlatformName(); }
    bool MakeCurrent() { return m_cContext.MakeCurrent(); }

    // The whole picture, RGBA, rows from the bottom up as GL counts them.
    std::vector<uint8_t> ReadPixels() const;
    // One pixel, counted from the bottom-left corner as GL counts.
    SRgba Pixel(int x, int y) const;
    // One pixel, counted from the top-left corner as the screen counts.
    SRgba ScreenPixel(int x, int y) const { return Pixel(x, Height() - 1 - y); }
    // Writes the picture as a PNG file (top row first), for looking at a failure.
    bool WritePng(const std::string& path) const;

private:
    CEglContext m_cContext;
};

} // namespace platform
