/*
 * Turns a font held in memory into the bytes of a .fnt file, and makes broken copies of it.
 * BuildFnt codes the glyphs one after another into a record buffer while it notes where each
 * starts, then joins header, offsets and records. BuildDamagedFnt starts from such a whole file
 * and spoils one spot, so its fixed positions depend on the layout BuildFnt writes.
 */
#include "fntwriter/FntWriter.h"

#include "Utils/ByteOrder.h"

namespace fntwriter {

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[4];
    ByteOrder::PutBE32(b, v);
    out.insert(out.end(), b, b + 4);
}

void PutU16(std::vector<uint8_t>& out, int v)
{
    uint8_t b[2];
    ByteOrder::PutBE16(b, static_cast<uint16_t>(v));
    out.insert(out.end(), b, b + 2);
}

size_t OffsetsAt()
{
    // 12 zero bytes and seven words of 4 bytes come first: 12 + 28 = 40.
    return 40;
}

} // namespace

std::vector<uint8_t> EncodeRle(const std::vector<Pixel>& pixels)
{
    std::vector<uint8_t> out;
    size_t i = 0;
    // Three pixels A, one B and two C give 0x82 A, 0x00 B, 0x81 C: 15 bytes for 24. Counts stop at
    // 128 because 7 bits hold the count less one.
    while (i < pixels.size()) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            PutU32(out, pixels[i]);
            i += run;
            continue;
        }
        // Literal pixels up to the next run of two.
        size_t n = 1;
        // A literal group stops before a pixel that equals its successor, leaving that pair to the
        // run branch; the last pixel has no successor and joins the group.
        while (i + n < pixels.size() && n < 128 &&
               !(i + n + 1 < pixels.size() && pixels[i + n] == pixels[i + n + 1]))
            ++n;
        out.push_back(static_cast<uint8_t>(n - 1));
        for (size_t k = 0; k < n; ++k)
            PutU32(out, pixels[i + k]);
        i += n;
    }
    return out;
}

std::vector<uint8_t> BuildFnt(const SFntFont& font)
{
    const uint32_t n = static_cast<uint32_t>(font.glyphs.size());
    std::vector<uint8_t> out(12, 0);
    PutU32(out, n);
    PutU32(out, font.cellWidth);
    PutU32(out, font.cellHeight);
    PutU32(out, font.baseline);
    PutU32(out, font.fontSize);
    PutU32(out, font.advanceBase);
    PutU32(out, font.firstCode);
    std::vector<uint8_t> records;
    std::vector<uint32_t> offsets;
    // Offsets count from the file's start and there is one more than glyphs, so a record ends
    // where the next begins: 95 glyphs put the first record at 40 + 4 * 96 = 424.
    const uint32_t dataAt = static_cast<uint32_t>(OffsetsAt() + 4 * (n + 1));
    for (const SFntGlyph& g : font.glyphs) {
        offsets.push_back(dataAt + static_cast<uint32_t>(records.size()));
        if (!g.present)
            continue;
        PutU16(records, g.xOffset);
        PutU16(records, g.advance);
        const std::vector<uint8_t> rle = EncodeRle(g.pixels);
        records.insert(records.end(), rle.begin(), rle.end());
    }
    offsets.push_back(dataAt + static_cast<uint32_t>(records.size()));
    for (uint32_t o : offsets)
        PutU32(out, o);
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

std::vector<uint8_t> BuildDamagedFnt(const SFntFont& font, EFntDamage damage)
{
    std::vector<uint8_t> out = BuildFnt(font);
    const size_t n = font.glyphs.size();
    switch (damage) {
    case EFntDamage::HugeCount:
        ByteOrder::PutBE32(&out[12], 0x40000000u);
        break;
    case EFntDamage::FallingOffsets:
        if (n >= 2)
            ByteOrder::PutBE32(&out[OffsetsAt() + 4], ByteOrder::GetBE32(&out[OffsetsAt()]) - 8);
        break;
    case EFntDamage::ZeroCell:
        ByteOrder::PutBE32(&out[16], 0);
        break;
    case EFntDamage::ShortRle: {
        // Cut the first record to its fields and one control byte.
        if (n >= 1) {
            const uint32_t start = ByteOrder::GetBE32(&out[OffsetsAt()]);
            const uint32_t end = ByteOrder::GetBE32(&out[OffsetsAt() + 4]);
            const uint32_t keep = 5;
            if (end > start + keep) {
                const uint32_t cut = end - start - keep;
                out.erase(out.begin() + start + keep, out.begin() + end);
                // Each later offset moves down by what was cut, so the other records are still
                // found: a first record from 424 to 524 keeps 5 bytes, loses 95, and offset 1
                // becomes 429.
                for (size_t i = 1; i <= n; ++i) {
                    uint8_t* p = &out[OffsetsAt() + 4 * i];
                    ByteOrder::PutBE32(p, ByteOrder::GetBE32(p) - cut);
                }
            }
        }
        break;
    }
    case EFntDamage::OffsetPastEnd:
        ByteOrder::PutBE32(&out[OffsetsAt() + 4 * n], static_cast<uint32_t>(out.size() + 1000));
        break;
    case EFntDamage::ShortHeader:
        out.resize(OffsetsAt() + 2);
        break;
    }
    return out;
}

} // namespace fntwriter
