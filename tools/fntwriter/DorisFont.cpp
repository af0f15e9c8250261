// "doris.fnt" from a TrueType face through FreeType.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "fntwriter/FntWriter.h"

namespace fntwriter {

const char* const kDorisSourceFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

// Owns both FreeType handles, so every early return of BuildDorisFont frees what was opened. The
// face goes first because it belongs to the library, and null handles are skipped.
struct CLibrary {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~CLibrary()
    {
        if (face)
            FT_Done_Face(face);
        if (lib)
            FT_Done_FreeType(lib);
    }
};

bool Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

// Yellow at the top to red at the bottom.
Pixel Shade(int row, int rows, int coverage)
{
    // Green falls in a straight line from 230 in row 0 to 30 in the last row: in a cell of 21
    // rows, row 10 gives 230 - 200 * 10 / 20 = 130. The max keeps a cell of one row from dividing
    // by 0.
    const int g = 230 - 200 * row / std::max(1, rows - 1);
    return MakePixel(255, g, 40, coverage);
}

} // namespace

bool BuildDorisFont(const std::string& ttfPath, int pixelSize, SFntFont* out, std::string* error)
{
    CLibrary ft;
    if (FT_Init_FreeType(&ft.lib) != 0)
        return Fail(error, "FreeType does not start");
    if (FT_New_Face(ft.lib, ttfPath.c_str(), 0, &ft.face) != 0)
        return Fail(error, "cannot open " + ttfPath);
    if (FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return Fail(error, "bad pixel size");
    // FreeType gives these metrics in 1/64 pixel, so the shift by 6 leaves whole pixels; the
    // descender is negative below the baseline and is turned positive for the cell height.
    const int ascender = static_cast<int>(ft.face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(ft.face->size->metrics.descender >> 6));
    const int cellH = ascender + descender;
    int cellW = 1;
    // The first pass finds the widest glyph, because the cell width has to be known before any
    // pixel array can be sized.
    for (int c = 32; c <= 126; ++c) {
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER) != 0)
            return Fail(error, "cannot render character " + std::to_string(c));
        const FT_GlyphSlot g = ft.face->glyph;
        cellW = std::max(cellW, std::max(0, g->bitmap_left) + static_cast<int>(g->bitmap.width));
    }
    SFntFont font;
    font.cellWidth = static_cast<uint32_t>(cellW);
    font.cellHeight = static_cast<uint32_t>(cellH);
    font.baseline = static_cast<uint32_t>(ascender);
    font.fontSize = static_cast<uint32_t>(pixelSize);
    font.advanceBase = 0;
    font.firstCode = 32;
    for (int c = 32; c <= 126; ++c) {
        FT_Load_Char(ft.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER);
        const FT_GlyphSlot g = ft.face->glyph;
        SFntGlyph glyph;
        // The left bearing goes into the pixels through left, so no x offset is stored.
        glyph.xOffset = 0;
        // The reader adds one pixel of spacing.
        glyph.advance = std::max(0, static_cast<int>(g->advance.x >> 6) - 1);
        glyph.pixels.assign(static_cast<size_t>(cellW) * static_cast<size_t>(cellH), MakePixel(0, 0, 0, 0));
        const int left = std::max(0, g->bitmap_left);
        // bitmap_top counts upward from the baseline: with ascender 15 and bitmap_top 12 the glyph
        // starts in cell row 3.
        const int top = ascender - g->bitmap_top;
        for (int y = 0; y < static_cast<int>(g->bitmap.rows); ++y) {
            const int row = top + y;
            if (row < 0 || row >= cellH)
                continue;
            for (int x = 0; x < static_cast<int>(g->bitmap.width) && left + x < cellW; ++x) {
                const int v = g->bitmap.buffer[y * g->bitmap.pitch + x];
                if (v)
                    glyph.pixels[static_cast<size_t>(row * cellW + left + x)] = Shade(row, cellH, v);
            }
        }
        font.glyphs.push_back(std::move(glyph));
    }
    *out = std::move(font);
    return true;
}

} // namespace fntwriter
