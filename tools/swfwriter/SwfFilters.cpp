/*
 * Serialises each filter as its id byte followed by its body, and joins such pieces into a counted
 * list. The kinds with an angle and distance share ShadowTail, and FlagByte packs the switches and
 * pass count for them and for Glow. The results are plain byte vectors, so callers may mix built
 * filters with Raw or Unknown ones before FilterList puts them together.
 */
#include "SwfFilters.h"

#include <cstring>

#include "SwfBitWriter.h"

namespace SwfFilters {

namespace {

void Color(CSwfBitWriter& w, Rgba c)
{
    w.Rgba(c.r, c.g, c.b, c.a);
}

void FlagByte(CSwfBitWriter& w, const Flags& f, bool bevelKind)
{
    int v = (f.inner ? 0x80 : 0) | (f.knockout ? 0x40 : 0) | (f.compositeSource ? 0x20 : 0);
    // Bevel kinds give one bit to onTop and leave four for the passes; the others use five bits
    // for the passes. The default flags with one pass give 0x21.
    if (bevelKind)
        v |= (f.onTop ? 0x10 : 0) | (f.passes & 0x0F);
    else
        v |= f.passes & 0x1F;
    w.U8(v);
}

// Blur x, blur y, angle, distance, strength and the flag byte of the
// shadow, bevel and gradient kinds.
void ShadowTail(CSwfBitWriter& w, float blurX, float blurY, float angle, float distance, float strength,
                const Flags& flags, bool bevelKind)
{
    // Always 19 bytes: four 16.16 values, an 8.8 strength and the flags. A drop shadow is thus 1 +
    // 4 + 19 = 24 bytes.
    w.Fixed(blurX);
    w.Fixed(blurY);
    w.Fixed(angle);
    w.Fixed(distance);
    w.Fixed8(strength);
    FlagByte(w, flags, bevelKind);
}

} // namespace

SwfBytes DropShadow(Rgba color, float blurX, float blurY, float angle, float distance, float strength,
                    const Flags& flags)
{
    CSwfBitWriter w;
    w.U8(0);
    Color(w, color);
    ShadowTail(w, blurX, blurY, angle, distance, strength, flags, false);
    return w.Data();
}

SwfBytes Blur(float blurX, float blurY, int passes)
{
    CSwfBitWriter w;
    w.U8(1);
    w.Fixed(blurX);
    w.Fixed(blurY);
    // Here the passes sit in the upper five bits, unlike in FlagByte: 1 pass gives 0x08.
    w.U8((passes & 0x1F) << 3);
    return w.Data();
}

SwfBytes Glow(Rgba color, float blurX, float blurY, float strength, const Flags& flags)
{
    CSwfBitWriter w;
    w.U8(2);
    Color(w, color);
    w.Fixed(blurX);
    w.Fixed(blurY);
    w.Fixed8(strength);
    FlagByte(w, flags, false);
    return w.Data();
}

SwfBytes Bevel(Rgba shadow, Rgba highlight, float blurX, float blurY, float angle, float distance, float strength,
               const Flags& flags)
{
    CSwfBitWriter w;
    w.U8(3);
    Color(w, shadow);
    Color(w, highlight);
    ShadowTail(w, blurX, blurY, angle, distance, strength, flags, true);
    return w.Data();
}

SwfBytes Gradient(int id, const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blurX, float blurY,
                  float angle, float distance, float strength, const Flags& flags)
{
    CSwfBitWriter w;
    w.U8(id);
    w.U8(static_cast<int>(colors.size()));
    for (const Rgba& c : colors)
        Color(w, c);
    // The reader expects as many ratios as colours, so missing ones become 0 and surplus ones are
    // ignored. The count above is one byte, which limits the colours to 255.
    for (size_t i = 0; i < colors.size(); ++i)
        w.U8(i < ratios.size() ? ratios[i] : 0);
    ShadowTail(w, blurX, blurY, angle, distance, strength, flags, true);
    return w.Data();
}

SwfBytes GradientGlow(const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blur)
{
    return Gradient(4, colors, ratios, blur, blur, 0, 0, 1);
}

SwfBytes GradientBevel(const std::vector<Rgba>& colors, const std::vector<int>& ratios, float blur)
{
    return Gradient(7, colors, ratios, blur, blur, 0, 0, 1);
}

SwfBytes Convolution(int columns, int rows, const std::vector<float>& matrix, float divisor, float bias)
{
    CSwfBitWriter w;
    w.U8(5);
    w.U8(columns);
    w.U8(rows);
    // These fields are IEEE floats, not fixed-point, so the bit pattern is written unchanged: 1.0
    // becomes 00 00 80 3F.
    const auto floatBits = [&w](float f) {
        uint32_t u;
        static_assert(sizeof u == sizeof f);
        std::memcpy(&u, &f, sizeof u);
        w.U32(u);
    };
    floatBits(divisor);
    floatBits(bias);
    // Exactly columns * rows cells are written whatever the vector holds: a short one is filled up
    // with zeros, the rest of a long one is dropped.
    for (int i = 0; i < columns * rows; ++i)
        floatBits(i < static_cast<int>(matrix.size()) ? matrix[i] : 0.0f);
    // The default colour is opaque black, from the defaults of Rgba.
    Color(w, {});
    w.U8(0);
    return w.Data();
}

SwfBytes ColorMatrix(const std::vector<float>& matrix20)
{
    CSwfBitWriter w;
    w.U8(6);
    // The body has no count, so it must be exactly 20 floats; with the id that makes 81 bytes.
    for (int i = 0; i < 20; ++i) {
        const float f = i < static_cast<int>(matrix20.size()) ? matrix20[i] : 0.0f;
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        w.U32(u);
    }
    return w.Data();
}

SwfBytes Unknown(int id)
{
    return {static_cast<uint8_t>(id)};
}

SwfBytes Raw(int id, const SwfBytes& body)
{
    // The body is not checked against the layout of the id.
    SwfBytes out{static_cast<uint8_t>(id)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

SwfBytes FilterList(const std::vector<SwfBytes>& filters)
{
    // The count is one byte, so a list holds at most 255 filters. An empty list still yields one
    // zero byte, which a button record treats as a filter list that is present.
    SwfBytes out{static_cast<uint8_t>(filters.size())};
    for (const SwfBytes& f : filters)
        out.insert(out.end(), f.begin(), f.end());
    return out;
}

} // namespace SwfFilters
