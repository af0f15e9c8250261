/*
 * Encodes fill and line styles as byte records and lays out DefineShape tags around them. Bounds,
 * fills and lines are gathered first; the first record call, or Body, makes StartRecords write
 * them with the style index widths into the shared bit stream. Later calls to those setters no
 * longer change the output, so they must come before the records. Records then append to the
 * stream while the pen position is tracked, which lets Polygon turn absolute points into relative
 * edges. NewStyles replaces the index widths midway.
 */
#include "SwfShapeWriter.h"

#include <algorithm>
#include <cstdlib>

namespace SwfStyles {

namespace {

void Color(CSwfBitWriter& w, int code, Rgba8 c)
{
    // A record must be encoded for the same code as its shape tag, since a reader takes three or
    // four colour bytes by the tag code alone.
    if (code > 22)
        w.Rgba(c.r, c.g, c.b, c.a);
    else
        w.Rgb(c.r, c.g, c.b);
}

} // namespace

SwfBytes Solid(int code, Rgba8 color)
{
    CSwfBitWriter w;
    w.U8(0x00);
    Color(w, code, color);
    return w.Data();
}

SwfBytes Gradient(int code, int kind, const SwfMatrix& m, const std::vector<GradientStop>& stops, int countHighBits)
{
    CSwfBitWriter w;
    w.U8(kind);
    w.Matrix(m);
    // The stop count takes the low four bits and the caller's bits the high four: 3 stops with
    // 0x40 give 0x43.
    w.U8((static_cast<int>(stops.size()) & 0x0F) | (countHighBits & 0xF0));
    for (const GradientStop& s : stops) {
        w.U8(s.ratio);
        Color(w, code, s.color);
    }
    return w.Data();
}

SwfBytes FocalGradient(int code, const std::vector<GradientStop>& stops, float focal)
{
    (void)code;
    CSwfBitWriter w;
    w.U8(0x13);
    w.U8(static_cast<int>(stops.size()) & 0x0F);
    for (const GradientStop& s : stops) {
        w.U8(s.ratio);
        // Focal gradients belong to code 83, so the colour is RGBA whatever code is passed.
        w.Rgba(s.color.r, s.color.g, s.color.b, s.color.a);
    }
    w.Fixed8(focal);
    return w.Data();
}

SwfBytes Bitmap(int kind, int bitmapId, const SwfMatrix& m)
{
    CSwfBitWriter w;
    w.U8(kind);
    w.U16(bitmapId);
    w.Matrix(m);
    return w.Data();
}

SwfBytes Raw(int kind, const SwfBytes& after)
{
    SwfBytes out{static_cast<uint8_t>(kind)};
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

SwfBytes Line(int code, int width, Rgba8 color)
{
    CSwfBitWriter w;
    w.U16(width);
    Color(w, code, color);
    return w.Data();
}

SwfBytes Line2(int width, int startCap, int join, int endCap, Rgba8 color, const SwfBytes& fill, int miterLimit,
               bool noClose)
{
    CSwfBitWriter w;
    w.U16(width);
    // The flags from here to the end cap fill exactly 16 bits, so what follows starts on a byte
    // boundary.
    w.Bits(static_cast<uint32_t>(startCap), 2);
    w.Bits(static_cast<uint32_t>(join), 2);
    w.Bits(fill.empty() ? 0 : 1, 1);
    w.Bits(0, 1);
    w.Bits(0, 1);
    w.Bits(0, 1);
    w.Bits(0, 5);
    w.Bits(noClose ? 1 : 0, 1);
    w.Bits(static_cast<uint32_t>(endCap), 2);
    // A reader expects the miter limit just for join 2; writing it for other joins would shift the
    // colour or fill after it.
    if (join == 2)
        w.U16(miterLimit);
    if (!fill.empty())
        w.Bytes(fill);
    else
        w.Rgba(color.r, color.g, color.b, color.a);
    return w.Data();
}

} // namespace SwfStyles

CSwfShapeWriter& CSwfShapeWriter::Bounds(int xMin, int xMax, int yMin, int yMax)
{
    m_aBounds[0] = xMin;
    m_aBounds[1] = xMax;
    m_aBounds[2] = yMin;
    m_aBounds[3] = yMax;
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::EdgeBounds(int xMin, int xMax, int yMin, int yMax, int flags)
{
    // The flags byte rides as the fifth element. StartRecords uses the list for code 83 alone and
    // writes five zeros there when none was set.
    m_oEdgeBounds = std::vector<int>{xMin, xMax, yMin, yMax, flags};
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::Fill(const SwfBytes& style)
{
    m_vFills.push_back(style);
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::Line(const SwfBytes& style)
{
    m_vLines.push_back(style);
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::FillCountField(int count, bool wide)
{
    // Overrides the number written, not the array or the index width, which still come from the
    // fills added. It affects the first arrays and not those of NewStyles.
    m_oFillCount = std::make_pair(count, wide);
    return *this;
}

namespace {

int BitsFor(size_t count)
{
    // Indices run from 1 with 0 for none, so the width must hold the count itself: 3 styles fit in
    // 2 bits, 4 need 3. With no styles the index fields vanish.
    return count == 0 ? 0 : CSwfBitWriter::UnsignedBits(static_cast<uint32_t>(count));
}

void WriteCount(CSwfBitWriter& w, size_t n, bool wideAllowed)
{
    // The byte 0xFF announces a 16-bit count, so 255 itself takes the long form where that is
    // allowed; elsewhere the byte is capped at 255.
    if (n < 0xFF || !wideAllowed) {
        w.U8(static_cast<int>(std::min<size_t>(n, 0xFF)));
    } else {
        w.U8(0xFF);
        w.U16(static_cast<int>(n));
    }
}

} // namespace

void CSwfShapeWriter::WriteArrays(const std::vector<SwfBytes>& fills, const std::vector<SwfBytes>& lines)
{
    CSwfBitWriter& w = m_cRecords;
    WriteCount(w, fills.size(), m_iCode > 2);
    for (const SwfBytes& f : fills)
        w.Bytes(f);
    WriteCount(w, lines.size(), true);
    for (const SwfBytes& l : lines)
        w.Bytes(l);
}

void CSwfShapeWriter::StartRecords()
{
    // Runs once: each record method calls it, and the header and first arrays may appear just at
    // the start of the stream.
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_iFillBits = BitsFor(m_vFills.size());
    m_iLineBits = BitsFor(m_vLines.size());
    CSwfBitWriter& w = m_cRecords;
    w.Rect(m_aBounds[0], m_aBounds[1], m_aBounds[2], m_aBounds[3]);
    if (m_iCode == 83) {
        const std::vector<int> e = m_oEdgeBounds.value_or(std::vector<int>{0, 0, 0, 0, 0});
        w.Rect(e[0], e[1], e[2], e[3]);
        w.U8(e[4]);
    }
    if (m_oFillCount) {
        // The wide form puts the 0xFF marker first and the given count after it, even for a small
        // count.
        w.U8(m_oFillCount->second ? 0xFF : m_oFillCount->first);
        if (m_oFillCount->second)
            w.U16(m_oFillCount->first);
        for (const SwfBytes& f : m_vFills)
            w.Bytes(f);
        WriteCount(w, m_vLines.size(), true);
        for (const SwfBytes& l : m_vLines)
            w.Bytes(l);
    } else {
        WriteArrays(m_vFills, m_vLines);
    }
    // Readers size the style indices in later records by these two widths, so they are kept in
    // members until NewStyles changes them.
    w.Bits(static_cast<uint32_t>(m_iFillBits), 4);
    w.Bits(static_cast<uint32_t>(m_iLineBits), 4);
}

void CSwfShapeWriter::WriteStyleParts(std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0,
                                      std::optional<int> fill1, std::optional<int> line)
{
    CSwfBitWriter& w = m_cRecords;
    if (moveTo) {
        const int bits = std::max(CSwfBitWriter::SignedBits(moveTo->first), CSwfBitWriter::SignedBits(moveTo->second));
        w.Bits(static_cast<uint32_t>(bits), 5);
        w.SBits(moveTo->first, bits);
        w.SBits(moveTo->second, bits);
        // A move is absolute within the shape, so the pen is set and not advanced.
        m_iPenX = moveTo->first;
        m_iPenY = moveTo->second;
    }
    // With a width of 0 there are no index bits to write, though the caller's flag for that index
    // is still set.
    if (fill0 && m_iFillBits)
        w.Bits(static_cast<uint32_t>(*fill0), m_iFillBits);
    if (fill1 && m_iFillBits)
        w.Bits(static_cast<uint32_t>(*fill1), m_iFillBits);
    if (line && m_iLineBits)
        w.Bits(static_cast<uint32_t>(*line), m_iLineBits);
}

CSwfShapeWriter& CSwfShapeWriter::StyleChange(std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0,
                                              std::optional<int> fill1, std::optional<int> line)
{
    StartRecords();
    CSwfBitWriter& w = m_cRecords;
    // At least one part must be given. With none, these six bits are all zero, which is the
    // end-of-shape record.
    w.Bits(0, 1);
    w.Bits(0, 1);  // new styles
    w.Bits(line ? 1 : 0, 1);
    w.Bits(fill1 ? 1 : 0, 1);
    w.Bits(fill0 ? 1 : 0, 1);
    w.Bits(moveTo ? 1 : 0, 1);
    WriteStyleParts(moveTo, fill0, fill1, line);
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::NewStyles(const std::vector<SwfBytes>& fills, const std::vector<SwfBytes>& lines,
                                            std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0,
                                            std::optional<int> line)
{
    StartRecords();
    CSwfBitWriter& w = m_cRecords;
    w.Bits(0, 1);
    w.Bits(1, 1);
    w.Bits(line ? 1 : 0, 1);
    w.Bits(0, 1);
    w.Bits(fill0 ? 1 : 0, 1);
    w.Bits(moveTo ? 1 : 0, 1);
    // The indices here use the widths in force before this record, because the new widths come
    // later in the stream. That is why the members are updated after this call.
    WriteStyleParts(moveTo, fill0, std::nullopt, line);
    // Style arrays are byte data and must start on a byte boundary.
    w.Align();
    WriteArrays(fills, lines);
    m_iFillBits = BitsFor(fills.size());
    m_iLineBits = BitsFor(lines.size());
    w.Bits(static_cast<uint32_t>(m_iFillBits), 4);
    w.Bits(static_cast<uint32_t>(m_iLineBits), 4);
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::Flags(int flags)
{
    StartRecords();
    m_cRecords.Bits(0, 1);
    // A value of 0 makes this the end-of-shape record.
    m_cRecords.Bits(static_cast<uint32_t>(flags), 5);
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::LineTo(int dx, int dy)
{
    StartRecords();
    CSwfBitWriter& w = m_cRecords;
    // The 4-bit size field stores the width minus 2, so widths run from 2 to 17 bits. LineTo(0,
    // 100) needs 8 bits and stores 6.
    const int bits = std::max({CSwfBitWriter::SignedBits(dx), CSwfBitWriter::SignedBits(dy), 2});
    w.Bits(1, 1);
    w.Bits(1, 1);
    w.Bits(static_cast<uint32_t>(bits - 2), 4);
    if (dx != 0 && dy != 0) {
        w.Bits(1, 1);
        w.SBits(dx, bits);
        // A step of (0, 0) lands here too and becomes a vertical edge of length 0.
        w.SBits(dy, bits);
    } else if (dx == 0) {
        w.Bits(0, 1);
        w.Bits(1, 1);
        w.SBits(dy, bits);
    } else {
        w.Bits(0, 1);
        w.Bits(0, 1);
        w.SBits(dx, bits);
    }
    m_iPenX += dx;
    m_iPenY += dy;
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::CurveTo(int cdx, int cdy, int adx, int ady)
{
    StartRecords();
    CSwfBitWriter& w = m_cRecords;
    const int bits = std::max({CSwfBitWriter::SignedBits(cdx), CSwfBitWriter::SignedBits(cdy),
                               CSwfBitWriter::SignedBits(adx), CSwfBitWriter::SignedBits(ady), 2});
    w.Bits(1, 1);
    w.Bits(0, 1);
    w.Bits(static_cast<uint32_t>(bits - 2), 4);
    w.SBits(cdx, bits);
    w.SBits(cdy, bits);
    w.SBits(adx, bits);
    w.SBits(ady, bits);
    // The anchor is relative to the control point, so the pen moves by both steps: control (10, 0)
    // and anchor (10, 20) advance it by (20, 20).
    m_iPenX += cdx + adx;
    m_iPenY += cdy + ady;
    return *this;
}

CSwfShapeWriter& CSwfShapeWriter::Polygon(const std::vector<std::pair<int, int>>& points, std::optional<int> fill0,
                                          std::optional<int> fill1, std::optional<int> line)
{
    if (points.empty())
        return *this;
    // The move also sets the pen to the first point, from which the loop takes its deltas.
    StyleChange(points[0], fill0, fill1, line);
    // Running i up to the size wraps the last step back to point 0 and closes the outline. Points
    // equal to the pen are skipped, so a repeated point, or a last one equal to the first, adds no
    // empty edge.
    for (size_t i = 1; i <= points.size(); ++i) {
        const std::pair<int, int>& p = points[i % points.size()];
        if (p.first != m_iPenX || p.second != m_iPenY)
            LineTo(p.first - m_iPenX, p.second - m_iPenY);
    }
    return *this;
}

SwfBytes CSwfShapeWriter::Body()
{
    StartRecords();
    // The end record goes into a copy, so Body can be called again and more records can still be
    // added afterwards.
    CSwfBitWriter copy = m_cRecords;
    copy.Bits(0, 6);  // end record
    return copy.Data();
}

SwfBytes CSwfShapeWriter::Build(int id)
{
    CSwfBitWriter w;
    w.U16(id);
    w.Bytes(Body());
    return SwfTag(m_iCode, w.Data(), true);
}
