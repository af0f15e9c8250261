/*
 * Checks the bytes that fntwriter produces: the run-length code of pixels, the big-endian header
 * with its offset table, copies damaged on purpose, and the font built from a source font file.
 * TwoGlyphs() supplies the small font for the layout and damage tests. The layout test fixes the
 * positions of count, cell size and offsets, and the damage test reads its fields at those same
 * positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Utils/ByteOrder.h"
#include "fntwriter/FntWriter.h"

namespace {

using fntwriter::MakePixel;
using fntwriter::Pixel;

// A code byte with the top bit set means a run of its low seven bits plus one, followed by one
// pixel; without the bit that many different pixels follow. So 0x82 is a run of 3 and 0x01 two
// single pixels. A run holds at most 128, so 130 equal pixels become 0xFF (128) and 0x81 (2).
// Pixel bytes come in the reverse order of MakePixel's arguments.
TEST(FntWriter, RunLengthCodes)
{
    const Pixel red = MakePixel(0x80, 0, 0, 0xFF);
    const Pixel a = MakePixel(1, 2, 3, 4);
    const Pixel b = MakePixel(5, 6, 7, 8);
    struct Case {
        std::vector<Pixel> pixels;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {{red, red, red}, {0x82, 0xFF, 0x00, 0x00, 0x80}},
        {{a}, {0x00, 4, 3, 2, 1}},
        {{a, b, b}, {0x00, 4, 3, 2, 1, 0x81, 8, 7, 6, 5}},
        {{a, b}, {0x01, 4, 3, 2, 1, 8, 7, 6, 5}},
        {std::vector<Pixel>(130, a), {0xFF, 4, 3, 2, 1, 0x81, 4, 3, 2, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fntwriter::EncodeRle(c.pixels), c.bytes) << c.pixels.size();
}

// Three codes from 'A' on, of which 'B' has no glyph. The pixels of 'A' are equal and pack into
// one run, while those of 'C' all differ.
fntwriter::SFntFont TwoGlyphs()
{
    fntwriter::SFntFont f;
    f.cellWidth = 2;
    f.cellHeight = 2;
    f.baseline = 1;
    f.fontSize = 16;
    f.advanceBase = 2;
    f.firstCode = 'A';
    f.glyphs.push_back({true, 1, 10, std::vector<Pixel>(4, MakePixel(9, 9, 9, 255))});
    f.glyphs.push_back({false, 0, 0, {}});
    f.glyphs.push_back({true, 0, 3, {1, 2, 3, 4}});
    return f;
}

TEST(FntWriter, BigEndianHeaderAndOffsets)
{
    const std::vector<uint8_t> b = fntwriter::BuildFnt(TwoGlyphs());
    const uint32_t n = ByteOrder::GetBE32(&b[12]);
    ASSERT_EQ(n, 3u);
    const uint32_t expect[] = {2, 2, 1, 16, 2, 'A'};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ByteOrder::GetBE32(&b[16 + 4 * i]), expect[i]) << i;
    std::vector<uint32_t> offsets;
    for (uint32_t i = 0; i <= n; ++i)
        offsets.push_back(ByteOrder::GetBE32(&b[40 + 4 * i]));
    // The table has one entry more than there are glyphs, so a glyph's size is the next offset
    // less its own. Here 40 + 4 x 4 = 56 is the first glyph, and 4 bytes of metrics plus 5 of run
    // code put the next at 65.
    EXPECT_EQ(offsets[0], 40 + 4 * 4u);
    EXPECT_EQ(offsets[1], offsets[0] + 4 + 5);  // one run of four
    EXPECT_EQ(offsets[2], offsets[1]);          // no glyph for 'B'
    EXPECT_EQ(offsets[3], b.size());
    EXPECT_EQ(ByteOrder::GetBE16(&b[offsets[0]]), 1);
    EXPECT_EQ(ByteOrder::GetBE16(&b[offsets[0] + 2]), 10);
}

TEST(FntWriter, DamagedCopies)
{
    using fntwriter::EFntDamage;
    const fntwriter::SFntFont f = TwoGlyphs();
    const std::vector<uint8_t> whole = fntwriter::BuildFnt(f);
    const auto offset = [](const std::vector<uint8_t>& b, int i) { return ByteOrder::GetBE32(&b[40 + 4 * i]); };

    // Four bytes for each of 0x40000000 offsets make 2^32, which wraps to 0 in 32 bits. The
    // temporary vector lives until the end of the full expression, so the pointer into it stays
    // valid for the read.
    EXPECT_EQ(ByteOrder::GetBE32(&fntwriter::BuildDamagedFnt(f, EFntDamage::HugeCount)[12]), 0x40000000u);
    EXPECT_EQ(ByteOrder::GetBE32(&fntwriter::BuildDamagedFnt(f, EFntDamage::ZeroCell)[16]), 0u);
    const std::vector<uint8_t> falling = fntwriter::BuildDamagedFnt(f, EFntDamage::FallingOffsets);
    EXPECT_LT(offset(falling, 1), offset(falling, 0));
    const std::vector<uint8_t> past = fntwriter::BuildDamagedFnt(f, EFntDamage::OffsetPastEnd);
    EXPECT_GT(offset(past, 3), past.size());
    // 42 bytes end two bytes into the first offset.
    EXPECT_EQ(fntwriter::BuildDamagedFnt(f, EFntDamage::ShortHeader).size(), 42u);
    const std::vector<uint8_t> shortRle = fntwriter::BuildDamagedFnt(f, EFntDamage::ShortRle);
    // Of the glyph's 9 bytes 5 remain, the metrics and the run's code byte, without its pixel. The
    // later offsets move down by 4 too, so the run is the only damage.
    EXPECT_EQ(offset(shortRle, 1) - offset(shortRle, 0), 5u);
    EXPECT_EQ(shortRle.size(), whole.size() - 4);
    EXPECT_EQ(offset(shortRle, 3), shortRle.size());
}

TEST(FntWriter, DorisIsPrintableAsciiInColour)
{
    fntwriter::SFntFont doris;
    std::string error;
    ASSERT_TRUE(fntwriter::BuildDorisFont(fntwriter::kDorisSourceFont, 16, &doris, &error)) << error;
    EXPECT_EQ(doris.firstCode, 32u);
    // Codes 32 to 126 make 95 glyphs, which is why a character's index is its code less 32.
    ASSERT_EQ(doris.glyphs.size(), 95u);
    EXPECT_EQ(doris.fontSize, 16u);
    EXPECT_GT(doris.cellWidth, 8u);
    EXPECT_GT(doris.cellHeight, doris.baseline);
    // The space is blank; 'W' is wider than 'i'; ink is coloured, not grey.
    const auto ink = [&](char c) {
        int n = 0;
        for (Pixel p : doris.glyphs[static_cast<size_t>(c - 32)].pixels)
            n += (p >> 24) != 0;
        return n;
    };
    EXPECT_EQ(ink(' '), 0);
    EXPECT_GT(ink('W'), ink('i'));
    EXPECT_GT(doris.glyphs['W' - 32].advance, doris.glyphs['i' - 32].advance);
    bool coloured = false;
    // A grey pixel has equal colour bytes, so an opaque one whose lowest and third bytes differ
    // proves colour.
    for (Pixel p : doris.glyphs['O' - 32].pixels)
        coloured |= (p >> 24) == 255 && (p & 0xFF) != ((p >> 16) & 0xFF);
    EXPECT_TRUE(coloured);
    EXPECT_FALSE(fntwriter::BuildDorisFont("/nonexistent.ttf", 16, &doris, &error));
}

} // namespace
