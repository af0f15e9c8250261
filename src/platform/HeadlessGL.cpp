/*
 * Makes an off-screen context in the constructor and reads its picture back through glReadPixels,
 * whole or one pixel at a time. GL reads from whichever context is current, so this one must be
 * current before a read. Without a valid context the reads give an empty or default result.
 */
#include "platform/HeadlessGL.h"

#include <GLES/gl.h>

#include "platform/PngWriter.h"

namespace platform {

CHeadlessGL::CHeadlessGL(int width, int height, CEglContext::EOffscreen target)
{
    m_cContext.CreateOffscreen(width, height, target);
}

std::vector<uint8_t> CHeadlessGL::ReadPixels() const
{
    std::vector<uint8_t> pixels;
    if (!IsValid())
        return pixels;
    pixels.resize(static_cast<size_t>(Width()) * static_cast<size_t>(Height()) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

SRgba CHeadlessGL::Pixel(int x, int y) const
{
    SRgba c;
    if (!IsValid() || x < 0 || y < 0 || x >= Width() || y >= Height())
        return c;
    uint8_t px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    c.r = px[0];
    c.g = px[1];
    c.b = px[2];
    c.a = px[3];
    return c;
}

bool CHeadlessGL::WritePng(const std::string& path) const
{
    // The flag is true because ReadPixels gives the bottom row first.
    return IsValid() && platform::WritePng(path, Width(), Height(), ReadPixels(), true);
}

} // namespace platform
