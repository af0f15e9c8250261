/*
 * Encodes glyph outlines, font tables and static text as SWF tag bytes. The tag builders fill a
 * local bit writer and hand its bytes to SwfTag, so no state passes from one call to the next.
 * Outlines made by GlyphRect serve as the shapes of DefineFont and DefineFont2, and text records
 * then refer to glyphs by their index in that font. Ids, bit widths and tag codes are written as
 * the caller gives them, so matching them between tags is the caller's part.
 */
#include "SwfFonts.h"

#include <algorithm>
#include <cstring>

namespace SwfFonts {

namespace {

// Uses the short axis-aligned form of a straight edge, which stores one delta instead of two. The
// 4-bit size field holds the width minus 2, hence the minimum of 2 bits even for a delta of 0.
void Edge(CSwfBitWriter& w, bool vertical, int value)
{
    const int bits = std::max(2, CSwfBitWriter::SignedBits(value));
    w.Bits(1, 1);  // edge
    w.Bits(1, 1);  // straight
    w.Bits(static_cast<uint32_t>(bits - 2), 4);
    w.Bits(0, 1);  // not general
    w.Bits(vertical ? 1 : 0, 1);
    w.SBits(value, bits);
}

} // namespace

SwfBytes GlyphRect(int x0, int x1, int y0, int y1)
{
    CSwfBitWriter w;
    w.Bits(1, 4);  // fill bits
    w.Bits(0, 4);  // line bits
    // Style change: no new styles, line or fill 1; fill 0 and move to.
    w.Bits(0, 1);
    // The five flags read new styles, line, fill 1, fill 0, move, so 0x03 is 00011: a fill 0 index
    // and a move follow.
    w.Bits(0x03, 5);
    const int moveBits = std::max(CSwfBitWriter::SignedBits(x0), CSwfBitWriter::SignedBits(y0));
    w.Bits(static_cast<uint32_t>(moveBits), 5);
    w.SBits(x0, moveBits);
    w.SBits(y0, moveBits);
    w.Bits(1, 1);  // fill 0 = 1
    // The four deltas sum to zero on both axes, so the outline ends where it began, at (x0, y0).
    Edge(w, false, x1 - x0);
    Edge(w, true, y1 - y0);
    Edge(w, false, x0 - x1);
    Edge(w, true, y0 - y1);
    // Six zero bits are the end-of-shape record; the padding after them lets the next glyph start
    // on a whole byte.
    w.Bits(0, 6);
    w.Align();
    return w.Data();
}

SwfBytes DefineFont(int id, const std::vector<SwfBytes>& shapes)
{
    CSwfBitWriter w;
    w.U16(id);
    // Offsets count from the start of the offset table, so the first equals the table's size. Two
    // shapes of 10 and 12 bytes give 4 and 14, and a reader gets the glyph count as 4 / 2.
    size_t offset = 2 * shapes.size();
    for (const SwfBytes& shape : shapes) {
        w.U16(static_cast<int>(offset));
        offset += shape.size();
    }
    for (const SwfBytes& shape : shapes)
        w.Bytes(shape);
    return SwfTag(10, w.Data());
}

SwfBytes DefineFont2(int id, const Font2& f)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8((f.layout ? 0x80 : 0) | (f.wideOffsets ? 0x08 : 0) | (f.wideCodes ? 0x04 : 0) | (f.italic ? 0x02 : 0) |
         (f.bold ? 0x01 : 0));
    w.U8(1);  // Latin
    w.U8(static_cast<int>(f.name.size()));
    w.Bytes(f.name.data(), f.name.size());
    w.U16(static_cast<int>(f.glyphs.size()));
    const size_t width = f.wideOffsets ? 4 : 2;
    // The extra slot is the code-table offset that closes the table: with 2 glyphs and wide
    // offsets the first outline is at 4 * 3 = 12.
    size_t offset = width * (f.glyphs.size() + 1);
    auto put = [&](size_t value) {
        if (f.wideOffsets)
            w.U32(static_cast<uint32_t>(value));
        else
            w.U16(static_cast<int>(value));
    };
    for (const FontGlyph& g : f.glyphs) {
        put(offset);
        offset += g.shape.size();
    }
    // The shift changes just the number written here; the code table itself still follows the last
    // outline.
    put(offset + static_cast<size_t>(f.codeOffsetShift));
    for (const FontGlyph& g : f.glyphs)
        w.Bytes(g.shape);
    for (const FontGlyph& g : f.glyphs) {
        if (f.wideCodes)
            w.U16(g.code);
        else
            w.U8(g.code & 0xFF);
    }
    if (f.layout) {
        w.S16(f.ascent);
        w.S16(f.descent);
        w.S16(f.leading);
        for (const FontGlyph& g : f.glyphs)
            w.S16(g.advance);
        // The layout block needs a bounds rectangle per glyph between the advances and the
        // kerning, so empty ones hold the place.
        for (size_t i = 0; i < f.glyphs.size(); ++i)
            w.Rect(0, 0, 0, 0);
        w.U16(static_cast<int>(f.kerning.size()));
        for (const auto& [first, second, adjustment] : f.kerning) {
            if (f.wideCodes) {
                w.U16(first);
                w.U16(second);
            } else {
                w.U8(first);
                w.U8(second);
            }
            w.S16(adjustment);
        }
    }
    return SwfTag(f.tag, w.Data());
}

SwfBytes DefineFontInfo(int tag, int id, const std::string& name, int flags, const std::vector<uint16_t>& codes)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8(static_cast<int>(name.size()));
    w.Bytes(name.data(), name.size());
    w.U8(flags);
    if (tag == 62)
        w.U8(1);
    // The table carries no count of its own, so codes must match the glyphs of the font with this
    // id in number and order.
    for (uint16_t code : codes) {
        if (flags & 1)
            w.U16(code);
        else
            w.U8(code & 0xFF);
    }
    return SwfTag(tag, w.Data());
}

uint16_t Float16(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint32_t sign = bits >> 31;
    // Rebias from 127 to 16 by subtracting 111. For 1.0 the field 127 becomes 16, giving 0x4000;
    // magnitudes below 2^-15 become a signed zero, and larger exponents are capped at 31. The
    // mantissa is cut to 10 bits without rounding.
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 111;
    if (value == 0 || exponent <= 0)
        return static_cast<uint16_t>(sign << 15);
    const uint32_t e = static_cast<uint32_t>(std::min(exponent, 31));
    return static_cast<uint16_t>(sign << 15 | e << 10 | ((bits >> 13) & 0x3FF));
}

SwfBytes DefineFontAlignZones(int id, int csmHint, const std::vector<std::vector<std::pair<float, float>>>& zones)
{
    CSwfBitWriter w;
    w.U16(id);
    w.U8((csmHint & 3) << 6);
    for (const auto& glyph : zones) {
        w.U8(static_cast<int>(glyph.size()));
        for (const auto& [coordinate, range] : glyph) {
            w.U16(Float16(coordinate));
            w.U16(Float16(range));
        }
        w.U8(0x03);  // six reserved bits, then the y and x masks
    }
    return SwfTag(73, w.Data());
}

SwfBytes DefineText(int id, const Text& t)
{
    CSwfBitWriter w;
    w.U16(id);
    w.Rect(t.xMin, t.xMax, t.yMin, t.yMax);
    w.Matrix(t.matrix);
    w.U8(t.glyphBits);
    w.U8(t.advanceBits);
    for (const TextRecord& r : t.records) {
        // The tests ask whether a value is present, so an x, y or font id of 0 is still written.
        // The values must follow in the order font, colour, x, y, height, which is not the order
        // of the flag bits.
        w.U8(0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) | (r.x ? 0x01 : 0));
        if (r.fontId)
            w.U16(*r.fontId);
        if (r.color) {
            if (t.tag == 33)
                w.Rgba(r.color->r, r.color->g, r.color->b, r.color->a);
            else
                w.Rgb(r.color->r, r.color->g, r.color->b);
        }
        if (r.x)
            w.S16(*r.x);
        if (r.y)
            w.S16(*r.y);
        if (r.fontId)
            w.U16(r.height.value_or(240));
        w.U8(static_cast<int>(r.glyphs.size()));
        for (const auto& [index, advance] : r.glyphs) {
            w.Bits(static_cast<uint32_t>(index), t.glyphBits);
            w.SBits(advance, t.advanceBits);
        }
        // Glyph entries are bit-packed, but the next record's flag byte must begin on a byte
        // boundary. A zero byte in that place ends the list.
        w.Align();
    }
    w.U8(0);
    return SwfTag(t.tag, w.Data());
}

} // namespace SwfFonts
