#pragma once
// Writer of ".fnt" bitmap fonts: a big-endian header, absolute glyph
// offsets and per glyph its x offset, advance and run-length coded colour
// pixels. Damaged variants exercise the reader's checks.
#include <cstdint>
#include <string>
#include <vector>

namespace fntwriter {

// A pixel as the file stores it: read big-endian it is 0xAABBGGRR.
using Pixel = uint32_t;
constexpr Pixel MakePixel(int r, int g, int b, int a)
{
    return static_cast<Pixel>(a) << 24 | static_cast<Pixel>(b) << 16 | static_cast<Pixel>(g) << 8 |
           static_cast<Pixel>(r);
}

struct SFntGlyph {
    bool present = true;  // absent: equal offsets, no record
    int xOffset = 0;
    int advance = 0;
    std::vector<Pixel> pixels;  // cell width x cell height, rows from the top
};

struct SFntFont {
    uint32_t cellWidth = 0;
    uint32_t cellHeight = 0;
    uint32_t baseline = 0;
    uint32_t fontSize = 0;
    uint32_t advanceBase = 0;
    uint32_t firstCode = 32;
    std::vector<SFntGlyph> glyphs;  // glyph i is character firstCode + i
};

// Runs of two or more equal pixels become 0x80 | (n - 1) and one pixel,
// the rest literal groups of up to 128.
std::vector<uint8_t> EncodeRle(const std::vector<Pixel>& pixels);

std::vector<uint8_t> BuildFnt(const SFntFont& font);

enum class EFntDamage {
    HugeCount,       // glyph count 0x40000000
    FallingOffsets,  // the second glyph's start before the first's
    ZeroCell,        // cell width 0
    ShortRle,        // the first glyph's record ends halfway through its pixels
    OffsetPastEnd,   // the last offset beyond the file
    ShortHeader,     // the file ends inside the offsets
};
std::vector<uint8_t> BuildDamagedFnt(const SFntFont& font, EFntDamage damage);

// "doris.fnt": printable ASCII (32..126) of DejaVu Sans Bold rendered by
// FreeType at pixelSize, coloured from yellow at the top to red at the
// bottom with the coverage as alpha. False with a reason when the face or a
// glyph cannot be loaded.
bool BuildDorisFont(const std::string& ttfPath, int pixelSize, SFntFont* out, std::string* error = nullptr);
extern const char* const kDorisSourceFont;  // the installed DejaVu Sans Bold

} // namespace fntwriter
