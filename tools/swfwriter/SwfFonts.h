#pragma once
// Builders of the SWF font and text tags: DefineFont 1 to 3, DefineFontInfo
// 1 and 2, DefineFontAlignZones, DefineText 1 and 2, in the published
// layouts, with knobs for damaged tags.
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include "SwfBitWriter.h"
#include "SwfMovieWriter.h"
#include "SwfTags.h"
namespace SwfFonts {
// A glyph outline body (no style arrays): a rectangle filled with style 1,
// in font units (y grows downwards, the baseline at 0).
SwfBytes GlyphRect(int x0, int x1, int y0, int y1);
// DefineFont (tag 10): the offset table and the outlines.
SwfBytes DefineFont(int id, const std::vector<SwfBytes>& shapes);
struct FontGlyph {
    uint16_t code = 0;
    SwfBytes shape;
    int advance = 0;
};
struct Font2 {
    int tag = 48;  // or 75
    std::string name;
    bool wideOffsets = false;
    bool wideCodes = true;
    bool bold = false;
    bool italic = false;
    bool layout = false;
    int ascent = 0;
    int descent = 0;
    int leading = 0;
    std::vector<FontGlyph> glyphs;
    std::vector<std::tuple<int, int, int>> kerning;  // first, second, adjustment
    int codeOffsetShift = 0;  // added to the written code-table offset
};
SwfBytes DefineFont2(int id, const Font2& font);
// flags: bit 0 wide codes, 1 bold, 2 italic, 3 ANSI, 4 shift-JIS, 5 small
// text; tag 13 or 62 (which adds a language byte).
SwfBytes DefineFontInfo(int tag, int id, const std::string& name, int flags, const std::vector<uint16_t>& codes);
// Per glyph its zones (alignment coordinate, range) and both mask bits.
SwfBytes DefineFontAlignZones(int id, int csmHint, const std::vector<std::vector<std::pair<float, float>>>& zones);
// One SWF half float (exponent bias 16).
uint16_t Float16(float value);
struct TextRecord {
    std::optional<int> fontId;
    std::optional<SwfTags::Rgba8> color;
    std::optional<int> x;
    std::optional<int> y;
    std::optional<int> height;  // written when fontId is
    std::vector<std::pair<int, int>> glyphs;  // index, advance in twips
};
struct Text {
    int tag = 11;  // or 33 (RGBA colours)
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    SwfMatrix matrix;
    int glyphBits = 8;
    int advanceBits = 16;
    std::vector<TextRecord> records;
};
SwfBytes DefineText(int id, const Text& text);
} // namespace SwfFonts
