/*
 * Packs SWF data into a byte vector, with bit fields gathered in a pending byte until eight bits
 * are there. The whole-byte writers align first, so bit fields and bytes can be mixed freely, at
 * the price of zero padding between them. The record writers first find the narrowest width that
 * holds their values, write that width, then the values. Data aligns too, so the last partial byte
 * is not lost.
 */
#include "SwfBitWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// hasScale stays false, so Matrix leaves the scale out.
SwfMatrix SwfMatrix::Translation(int x, int y)
{
    SwfMatrix m;
    m.translateX = x;
    m.translateY = y;
    return m;
}

SwfMatrix SwfMatrix::Scale(float sx, float sy, int x, int y)
{
    SwfMatrix m;
    m.hasScale = true;
    m.scaleX = sx;
    m.scaleY = sy;
    m.translateX = x;
    m.translateY = y;
    return m;
}

// The highest of the count bits goes first, and bits of the value above count are dropped. A count
// of 0 writes nothing; more than 32 is not allowed, as the shift would exceed the type.
void CSwfBitWriter::Bits(uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        m_uPending = (m_uPending << 1) | ((value >> i) & 1u);
        if (++m_iPendingBits == 8) {
            m_vBytes.push_back(static_cast<uint8_t>(m_uPending));
            m_uPending = 0;
            m_iPendingBits = 0;
        }
    }
}

void CSwfBitWriter::SBits(int32_t value, int count)
{
    Bits(static_cast<uint32_t>(value), count);
}

void CSwfBitWriter::Align()
{
    // The added zeros bring the count to eight, which makes Bits store the byte and clear the
    // pending state.
    if (m_iPendingBits > 0)
        Bits(0, 8 - m_iPendingBits);
}

void CSwfBitWriter::U8(int value)
{
    Align();
    m_vBytes.push_back(static_cast<uint8_t>(value));
}

void CSwfBitWriter::U16(int value)
{
    U8(value & 0xFF);
    U8((value >> 8) & 0xFF);
}

void CSwfBitWriter::S16(int value)
{
    U16(value & 0xFFFF);
}

void CSwfBitWriter::U32(uint32_t value)
{
    U16(static_cast<int>(value & 0xFFFF));
    U16(static_cast<int>(value >> 16));
}

void CSwfBitWriter::Fixed(float value)
{
    // 1.5 becomes 0x00018000. The scaled value must fit 32 signed bits, so the magnitude has to
    // stay below 32768.
    U32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * 65536.0f))));
}

void CSwfBitWriter::Fixed8(float value)
{
    U16(static_cast<int>(std::lround(value * 256.0f)) & 0xFFFF);
}

void CSwfBitWriter::EncodedU32(uint32_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        U8(byte);
    } while (value);
}

void CSwfBitWriter::String(const std::string& text)
{
    Align();
    m_vBytes.insert(m_vBytes.end(), text.begin(), text.end());
    m_vBytes.push_back(0);
}

void CSwfBitWriter::Bytes(const std::vector<uint8_t>& bytes)
{
    Align();
    m_vBytes.insert(m_vBytes.end(), bytes.begin(), bytes.end());
}

void CSwfBitWriter::Bytes(const void* data, size_t size)
{
    Align();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_vBytes.insert(m_vBytes.end(), p, p + size);
}

// The position of the highest set bit: 5 gives 3, and 0 gives 0.
int CSwfBitWriter::UnsignedBits(uint32_t value)
{
    int bits = 0;
    while (value) {
        ++bits;
        value >>= 1;
    }
    return bits;
}

int CSwfBitWriter::SignedBits(int32_t value)
{
    // Inverting a negative value gives the bits it needs besides the sign: -8 becomes 7, so 3 + 1
    // = 4 bits, while 8 needs 5.
    const uint32_t magnitude = value < 0 ? static_cast<uint32_t>(~value) : static_cast<uint32_t>(value);
    return UnsignedBits(magnitude) + 1;
}

void CSwfBitWriter::Rect(int xMin, int xMax, int yMin, int yMax)
{
    Align();
    int bits = 0;
    for (int v : {xMin, xMax, yMin, yMax}) {
        const int n = SignedBits(v);
        bits = n > bits ? n : bits;
    }
    // All four values share one width, itself stored in five bits, so no value may need more than
    // 31. For 0, 800, 0, 600 the width is 11, giving 5 + 44 bits, padded to 7 bytes.
    Bits(static_cast<uint32_t>(bits), 5);
    for (int v : {xMin, xMax, yMin, yMax})
        SBits(v, bits);
    Align();
}

namespace {

int32_t Fixed16(float v)
{
    return static_cast<int32_t>(std::lround(v * 65536.0f));
}

int MaxSignedBits(std::initializer_list<int32_t> values)
{
    int bits = 1;
    for (int32_t v : values) {
        const int n = CSwfBitWriter::SignedBits(v);
        bits = n > bits ? n : bits;
    }
    return bits;
}

} // namespace

void CSwfBitWriter::Matrix(const SwfMatrix& m)
{
    Align();
    Bits(m.hasScale ? 1 : 0, 1);
    if (m.hasScale) {
        const int32_t sx = Fixed16(m.scaleX);
        const int32_t sy = Fixed16(m.scaleY);
        const int bits = MaxSignedBits({sx, sy});
        Bits(static_cast<uint32_t>(bits), 5);
        SBits(sx, bits);
        SBits(sy, bits);
    }
    Bits(m.hasRotate ? 1 : 0, 1);
    if (m.hasRotate) {
        const int32_t r0 = Fixed16(m.rotate0);
        const int32_t r1 = Fixed16(m.rotate1);
        const int bits = MaxSignedBits({r0, r1});
        Bits(static_cast<uint32_t>(bits), 5);
        SBits(r0, bits);
        SBits(r1, bits);
    }
    // A zero translation takes width 0 and no value bits, so a matrix without scale, rotation or
    // translation is a single zero byte.
    const int bits = (m.translateX == 0 && m.translateY == 0) ? 0 : MaxSignedBits({m.translateX, m.translateY});
    Bits(static_cast<uint32_t>(bits), 5);
    SBits(m.translateX, bits);
    SBits(m.translateY, bits);
    Align();
}

namespace {

void WriteCxform(CSwfBitWriter& w, const SwfCxform& cx, int channels)
{
    w.Align();
    // The add flag comes before the multiply flag, yet the multipliers are written before the
    // additions.
    w.Bits(cx.hasAdd ? 1 : 0, 1);
    w.Bits(cx.hasMult ? 1 : 0, 1);
    int bits = 1;
    for (int i = 0; i < channels; ++i) {
        if (cx.hasMult)
            bits = std::max(bits, CSwfBitWriter::SignedBits(cx.mult[i]));
        if (cx.hasAdd)
            bits = std::max(bits, CSwfBitWriter::SignedBits(cx.add[i]));
    }
    // The width field has four bits, so values may need at most 15. The default multiplier 256
    // needs 10.
    w.Bits(static_cast<uint32_t>(bits), 4);
    if (cx.hasMult)
        for (int i = 0; i < channels; ++i)
            w.SBits(cx.mult[i], bits);
    if (cx.hasAdd)
        for (int i = 0; i < channels; ++i)
            w.SBits(cx.add[i], bits);
    w.Align();
}

} // namespace

void CSwfBitWriter::CxformRgb(const SwfCxform& cx)
{
    WriteCxform(*this, cx, 3);
}

void CSwfBitWriter::CxformRgba(const SwfCxform& cx)
{
    WriteCxform(*this, cx, 4);
}

void CSwfBitWriter::Rgb(int r, int g, int b)
{
    U8(r);
    U8(g);
    U8(b);
}

void CSwfBitWriter::Rgba(int r, int g, int b, int a)
{
    Rgb(r, g, b);
    U8(a);
}

const std::vector<uint8_t>& CSwfBitWriter::Data()
{
    // Bits written after this call start in a new byte. The returned reference sees later writes.
    Align();
    return m_vBytes;
}
