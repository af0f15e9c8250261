/*
 * Keeps the pixels row by row in one vector, pixel (x, y) at y * width + x, and makes the
 * half-size copies used for mip levels. Reads and writes go through At and Set, which check the
 * bounds, so drawing across an edge is clipped.
 */
#include "texwriter/RgbaPicture.h"

namespace texwriter {

// Negative sides become 0. The pixel count uses the clamped members, which must therefore stay
// declared before the vector.
CRgbaPicture::CRgbaPicture(int width, int height, SColour fill)
    : m_iWidth(width > 0 ? width : 0), m_iHeight(height > 0 ? height : 0),
      m_vPixels(static_cast<size_t>(m_iWidth) * static_cast<size_t>(m_iHeight), fill)
{
}

SColour CRgbaPicture::At(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight)
        return {};
    return m_vPixels[static_cast<size_t>(y) * m_iWidth + x];
}

void CRgbaPicture::Set(int x, int y, SColour c)
{
    if (x >= 0 && y >= 0 && x < m_iWidth && y < m_iHeight)
        m_vPixels[static_cast<size_t>(y) * m_iWidth + x] = c;
}

void CRgbaPicture::Fill(int x0, int y0, int x1, int y1, SColour c)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Set(x, y, c);
}

CRgbaPicture CRgbaPicture::Halved() const
{
    // An odd side drops its last column or row: 5 becomes 2, made from columns 0 to 3.
    const int w = m_iWidth / 2 > 0 ? m_iWidth / 2 : 1;
    const int h = m_iHeight / 2 > 0 ? m_iHeight / 2 : 1;
    CRgbaPicture out(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx;
                    const int sy = 2 * y + dy;
                    // Happens only along a side of length 1; n then counts the pixels really read,
                    // so the mean isn't darkened.
                    if (sx >= m_iWidth || sy >= m_iHeight)
                        continue;
                    const SColour c = At(sx, sy);
                    sum[0] += c.r;
                    sum[1] += c.g;
                    sum[2] += c.b;
                    sum[3] += c.a;
                    ++n;
                }
            // Adding n / 2 rounds to nearest: a sum of 6 over 4 pixels gives 8 / 4 = 2.
            out.Set(x, y, {static_cast<uint8_t>((sum[0] + n / 2) / n), static_cast<uint8_t>((sum[1] + n / 2) / n),
                           static_cast<uint8_t>((sum[2] + n / 2) / n), static_cast<uint8_t>((sum[3] + n / 2) / n)});
        }
    return out;
}

} // namespace texwriter
