#include "texwriter/LandAtlas.h"

#include "texwriter/PvrWriter.h"

namespace texwriter {

namespace {

struct SPoint {
    int x;
    int y;
};

// Twice the signed area of (a, b, p): which side of a -> b the point lies.
int Side(SPoint a, SPoint b, SPoint p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The triangle 0 to 5 of the hexagon that holds the texel (x, y) of a cell
// (sampled at the texel centre, in half pixels), or kLandOutsideHexagon.
int TriangleAt(int x, int y)
{
    const SPoint centre{16, 16};
    const SPoint corners[6] = {{24, 32}, {8, 32}, {0, 16}, {8, 0}, {24, 0}, {32, 16}};  // BR BL L TL TR R
    const SPoint p{2 * x + 1, 2 * y + 1};
    // Triangle t spans corners t and t + 1 around the centre.
    for (int t = 0; t < 6; ++t) {
        const SPoint a = corners[t], b = corners[(t + 1) % 6];
        if (Side(a, b, p) > 0 && Side(b, centre, p) > 0 && Side(centre, a, p) > 0)
            return t;
    }
    return kLandOutsideHexagon;
}

SColour Scale(SColour c, int numerator, int denominator)
{
    return {static_cast<uint8_t>(c.r * numerator / denominator), static_cast<uint8_t>(c.g * numerator / denominator),
            static_cast<uint8_t>(c.b * numerator / denominator), 255};
}

// The ground colour of each normal page.
SColour PageColour(int page)
{
    static const SColour kPages[22] = {
        {72, 140, 48, 255},  {96, 150, 60, 255},  {120, 110, 70, 255}, {60, 120, 40, 255},  {40, 60, 140, 255},
        {30, 80, 170, 255},  {50, 100, 190, 255}, {200, 180, 120, 255}, {130, 130, 130, 255}, {80, 130, 50, 255},
        {180, 200, 220, 255}, {70, 120, 60, 255}, {90, 100, 50, 255},  {110, 90, 60, 255},  {100, 140, 70, 255},
        {110, 110, 110, 255}, {60, 110, 60, 255}, {240, 240, 250, 255}, {50, 90, 150, 255},  {140, 120, 80, 255},
        {150, 120, 80, 255}, {160, 140, 100, 255}};
    return kPages[page % 22];
}

SColour LandscapeColour(const SLandCode& c)
{
    if (c.page < 0)
        return kOpaqueBlack;
    SColour base = PageColour(c.page);
    if (c.page >= 22)
        base = {static_cast<uint8_t>(base.r / 2 + 40), static_cast<uint8_t>(base.g / 3),
                static_cast<uint8_t>(base.b / 2 + 50), 255};
    if (c.triangle == kLandOutsideHexagon)
        return base;
    return (c.column + c.row + c.triangle) % 2 ? Scale(base, 7, 8) : base;
}

} // namespace

SLandCode LandCodeAt(int x, int y)
{
    SLandCode code;
    const int slot = kLandPageSide + kLandGutter;
    const int sx = (x - kLandGutter) / slot, px = (x - kLandGutter) % slot;
    const int sy = (y - kLandGutter) / slot, py = (y - kLandGutter) % slot;
    if (x < kLandGutter || y < kLandGutter || px >= kLandPageSide || py >= kLandPageSide || sx > 6 || sy > 6)
        return code;
    const int page = sx + 7 * sy;
    if (page >= kLandPages)
        return code;
    code.page = page;
    code.column = px / kLandCell;
    code.row = py / kLandCell;
    code.triangle = TriangleAt(px % kLandCell, py % kLandCell);
    return code;
}

SColour LandCodeColour(const SLandCode& c)
{
    if (c.page < 0)
        return {0, 0, 0, 255};
    return {static_cast<uint8_t>(c.page), static_cast<uint8_t>(16 * (4 * c.column + c.row) + c.triangle), 255, 255};
}

SLandCode DecodeLandColour(SColour colour)
{
    SLandCode c;
    if (colour.b != 255)
        return c;
    c.page = colour.r;
    c.column = colour.g / 16 / 4;
    c.row = colour.g / 16 % 4;
    c.triangle = colour.g % 16;
    return c;
}

CRgbaPicture BuildLandAtlasPicture(ELandAtlas mode)
{
    CRgbaPicture picture(kLandAtlasSide, kLandAtlasSide);
    for (int y = 0; y < kLandAtlasSide; ++y)
        for (int x = 0; x < kLandAtlasSide; ++x) {
            const SLandCode code = LandCodeAt(x, y);
            // Stored rows start at the bottom of the picture.
            picture.Set(x, kLandAtlasSide - 1 - y, mode == ELandAtlas::kCoded ? LandCodeColour(code) : LandscapeColour(code));
        }
    return picture;
}

std::vector<uint8_t> BuildLandAtlas(ELandAtlas mode)
{
    return BuildPvrTexture(18, BuildLandAtlasPicture(mode));
}

} // namespace texwriter
