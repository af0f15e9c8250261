#pragma once
// An RGBA picture for the texture writers: width x height pixels of four
// bytes, rows in the order they are stored in a texture file (the first row
// is the bottom of the picture as the game paints it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Rgba.h"

namespace texwriter {

// One pixel: red, green, blue, alpha bytes.
using SColour = platform::SRgba;
constexpr SColour kOpaqueBlack{0, 0, 0, 255};

class CRgbaPicture {
public:
    CRgbaPicture() = default;
    CRgbaPicture(int width, int height, SColour fill = kOpaqueBlack);

    int Width() const { return m_iWidth; }
    int Height() const { return m_iHeight; }
    SColour At(int x, int y) const;
    void Set(int x, int y, SColour c);
    void Fill(int x0, int y0, int x1, int y1, SColour c);  // half-open
    // Half the size (at least 1), each pixel the mean of its 2 x 2 block.
    CRgbaPicture Halved() const;

private:
    int m_iWidth = 0;
    int m_iHeight = 0;
    std::vector<SColour> m_vPixels;
};

} // namespace texwriter
