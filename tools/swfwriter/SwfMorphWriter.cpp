/*
 * Builds morph shape tags, which hold two outlines and paired start and end styles for a player to
 * blend between. DefineMorphShape writes the bounds, collects the style arrays in a second writer,
 * encodes both path lists through Edges, and joins the parts behind an offset that leads to the
 * end outline.
 */
#include "SwfMorphWriter.h"

#include <algorithm>

namespace SwfMorph {

namespace {

int SignedBitsOf(std::initializer_list<int> values)
{
    // Starting at 1 keeps the width usable when the values are all zero.
    int bits = 1;
    for (int v : values)
        bits = std::max(bits, CSwfBitWriter::SignedBits(v));
    return bits;
}

void WriteColor(CSwfBitWriter& w, const Rgba8& c)
{
    w.Rgba(c.r, c.g, c.b, c.a);
}

void WriteBounds(CSwfBitWriter& w, const Bounds& b)
{
    w.Rect(b.xMin, b.xMax, b.yMin, b.yMax);
}

} // namespace

SwfBytes Edges(const std::vector<Path>& paths)
{
    CSwfBitWriter w;
    // The fixed 4-bit widths limit style indices to 0 to 15, whatever the number of styles in the
    // tag.
    w.Bits(4, 4);  // fill bits
    w.Bits(4, 4);  // line bits
    for (const Path& p : paths) {
        w.Bits(0, 1);
        w.Bits(0x0F, 5);  // line, fill1, fill0, move
        const int bits = SignedBitsOf({p.x, p.y});
        w.Bits(bits, 5);
        w.SBits(p.x, bits);
        w.SBits(p.y, bits);
        // The values run move, fill 0, fill 1, line, the reverse of their flags.
        w.Bits(p.fill0, 4);
        w.Bits(p.fill1, 4);
        w.Bits(p.line, 4);
        for (const Edge& e : p.edges) {
            w.Bits(1, 1);
            if (e.curve) {
                w.Bits(0, 1);
                const int n = std::max(2, SignedBitsOf({e.dx1, e.dy1, e.dx2, e.dy2}));
                w.Bits(n - 2, 4);
                w.SBits(e.dx1, n);
                w.SBits(e.dy1, n);
                w.SBits(e.dx2, n);
                w.SBits(e.dy2, n);
            } else {
                w.Bits(1, 1);
                // Straight edges take the general form even when horizontal or vertical, so both
                // deltas are present and share one width.
                const int n = std::max(2, SignedBitsOf({e.dx1, e.dy1}));
                w.Bits(n - 2, 4);
                w.Bits(1, 1);  // general line
                w.SBits(e.dx1, n);
                w.SBits(e.dy1, n);
            }
        }
    }
    w.Bits(0, 6);
    w.Align();
    return w.Data();
}

SwfBytes DefineMorphShape(int id, const Morph& m)
{
    CSwfBitWriter w;
    w.U16(id);
    WriteBounds(w, m.start);
    WriteBounds(w, m.end);
    // Code 84 adds edge bounds and a flags byte; the edge bounds repeat the shape bounds.
    if (m.code == 84) {
        WriteBounds(w, m.start);
        WriteBounds(w, m.end);
        w.U8(0);
    }
    // Styles go to their own writer because the offset ahead of them depends on their size: 20
    // style bytes and 12 bytes of start edges give 32.
    CSwfBitWriter styles;
    // A count byte of 255 announces the 16-bit form, so 255 fills already need it.
    if (m.wideFillCount || m.fills.size() >= 255) {
        styles.U8(0xFF);
        styles.U16(static_cast<int>(m.fills.size()));
    } else {
        styles.U8(static_cast<int>(m.fills.size()));
    }
    for (const Fill& f : m.fills) {
        styles.U8(0x00);
        WriteColor(styles, f.start);
        WriteColor(styles, f.end);
    }
    styles.U8(static_cast<int>(m.lines.size()));
    for (const Line& l : m.lines) {
        styles.U16(l.startWidth);
        styles.U16(l.endWidth);
        if (m.code == 84) {
            styles.Bits(0, 2);
            styles.Bits(l.join, 2);
            styles.Bits(0, 12);
            if (l.join == 2)
                styles.U16(3 << 8);
        }
        WriteColor(styles, l.start);
        WriteColor(styles, l.end);
    }
    const SwfBytes startEdges = Edges(m.startPaths);
    // The offset runs from after its own field to the end edges.
    w.U32(static_cast<uint32_t>(styles.Size() + startEdges.size()));
    w.Bytes(styles.Data());
    w.Bytes(startEdges);
    w.Bytes(Edges(m.endPaths));
    return SwfTag(m.code, w.Data(), true);
}

} // namespace SwfMorph
