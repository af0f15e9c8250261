#pragma once
// Writer of the landscape atlas "land.pvr" (512 x 512, RGBA8888): 7 x 7
// page slots of 64 pixels with gutters of 8 (1/8 and 1/64 of the side),
// pages 0 to 43 filled from the top-left slot row by row, pages 22 to 43 the
// dark-land copies of 0 to 21. Each page holds a 4 x 4 grid of hexagon cells
// of 16 pixels; a hexagon has the corners (4, 0), (12, 0), (16, 8),
// (12, 16), (4, 16), (0, 8) of its cell and six triangles around the centre
// (8, 8), numbered 0 bottom, 1 bottom-left, 2 top-left, 3 top, 4 top-right,
// 5 bottom-right.
//
// kCoded paints every texel with the code of what covers it: red the page,
// green 16 x (4 x column + row) + triangle (15 for the page outside the
// hexagons), blue 255 inside a page and 0 in the gutters. kLandscape paints
// the ground colours of the generated data: a colour per page, the hexagon
// triangles alternating with a darker shade of it, the dark pages purpled.
#include <cstdint>
#include <vector>

#include "texwriter/RgbaPicture.h"

namespace texwriter {

enum class ELandAtlas { kCoded, kLandscape };

constexpr int kLandAtlasSide = 512;
constexpr int kLandPages = 44;
constexpr int kLandPageSide = 64;
constexpr int kLandGutter = 8;
constexpr int kLandCell = 16;
constexpr int kLandOutsideHexagon = 15;

struct SLandCode {
    int page = -1;       // -1 in a gutter
    int column = 0;
    int row = 0;
    int triangle = kLandOutsideHexagon;
};

// What covers the texel (x, y), y counted from the top of the picture.
SLandCode LandCodeAt(int x, int y);
SColour LandCodeColour(const SLandCode& code);
// The code a colour of the coded atlas stands for.
SLandCode DecodeLandColour(SColour colour);

CRgbaPicture BuildLandAtlasPicture(ELandAtlas mode);
// The texture file "land.pvr" (type 18).
std::vector<uint8_t> BuildLandAtlas(ELandAtlas mode);

} // namespace texwriter
