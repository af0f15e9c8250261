// Stored integers against their bytes, at odd addresses too: every reader
// and writer of the stored formats goes through these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"

namespace {

// One row serves both byte orders: the big-endian bytes are not stored but made by reversing the
// little-endian ones.
struct SCase {
    int width;                   // bytes
    uint64_t value;
    std::vector<uint8_t> little;  // the value's bytes, lowest address first
};

// Values with the top bit set, such as 0x80FF, would show a sign extension when widened to 64
// bits. Those with differing bytes, such as 0x12345678, would show a byte put in the wrong place.
const SCase kCases[] = {
    {2, 0x0000, {0x00, 0x00}},
    {2, 0x0102, {0x02, 0x01}},
    {2, 0x80FF, {0xFF, 0x80}},
    {2, 0xFFFF, {0xFF, 0xFF}},
    {4, 0x00000000u, {0x00, 0x00, 0x00, 0x00}},
    {4, 0x12345678u, {0x78, 0x56, 0x34, 0x12}},
    {4, 0x80000001u, {0x01, 0x00, 0x00, 0x80}},
    {4, 0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
    {8, 0x0102030405060708ull, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
    {8, 0x8000000000000000ull, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
};

std::vector<uint8_t> Reversed(const std::vector<uint8_t>& b)
{
    return std::vector<uint8_t>(b.rbegin(), b.rend());
}

// The result is widened to 64 bits so that one comparison serves each width. A width other than 2
// or 4 reads eight bytes, so the buffer must hold that many.
uint64_t GetLEOfWidth(const uint8_t* p, int width)
{
    switch (width) {
    case 2: return ByteOrder::GetLE16(p);
    case 4: return ByteOrder::GetLE32(p);
    default: return ByteOrder::GetLE64(p);
    }
}

uint64_t GetBEOfWidth(const uint8_t* p, int width)
{
    switch (width) {
    case 2: return ByteOrder::GetBE16(p);
    case 4: return ByteOrder::GetBE32(p);
    default: return ByteOrder::GetBE64(p);
    }
}

// The casts keep the low bytes; the table's values fit their widths, so nothing is lost.
void PutLEOfWidth(uint8_t* p, uint64_t v, int width)
{
    switch (width) {
    case 2: ByteOrder::PutLE16(p, static_cast<uint16_t>(v)); break;
    case 4: ByteOrder::PutLE32(p, static_cast<uint32_t>(v)); break;
    default: ByteOrder::PutLE64(p, v); break;
    }
}

// Big-endian writers exist for 16 and 32 bits only.
void PutBEOfWidth(uint8_t* p, uint64_t v, int width)
{
    // A width of 8 would end in the 32-bit writer and lose the upper half, so the caller leaves
    // those rows out.
    if (width == 2)
        ByteOrder::PutBE16(p, static_cast<uint16_t>(v));
    else
        ByteOrder::PutBE32(p, static_cast<uint32_t>(v));
}

TEST(ByteOrder, ReadsEachWidthInBothOrdersAtAnyOffset)
{
    for (const SCase& c : kCases) {
        // Offsets 0 to 3 put the value at odd and even addresses; the filler bytes before it must
        // not leak into the result.
        for (int offset = 0; offset < 4; ++offset) {
            std::vector<uint8_t> le(offset, 0xAA);
            le.insert(le.end(), c.little.begin(), c.little.end());
            std::vector<uint8_t> be(offset, 0xAA);
            const std::vector<uint8_t> big = Reversed(c.little);
            be.insert(be.end(), big.begin(), big.end());
            EXPECT_EQ(GetLEOfWidth(le.data() + offset, c.width), c.value) << c.width << " " << offset;
            EXPECT_EQ(GetBEOfWidth(be.data() + offset, c.width), c.value) << c.width << " " << offset;
        }
    }
}

TEST(ByteOrder, WritesExactlyTheValuesBytesAndNoMore)
{
    for (const SCase& c : kCases) {
        for (int offset = 0; offset < 4; ++offset) {
            // The buffer has filler on both sides of the value. For 0x12345678 at offset 1 it must
            // end as AA 78 56 34 12 AA AA, so a write too early or too long shows up in the
            // comparison of the whole buffer.
            std::vector<uint8_t> buf(offset + c.width + 2, 0xAA);
            PutLEOfWidth(buf.data() + offset, c.value, c.width);
            std::vector<uint8_t> want(offset, 0xAA);
            want.insert(want.end(), c.little.begin(), c.little.end());
            want.insert(want.end(), {0xAA, 0xAA});
            EXPECT_EQ(buf, want) << "LE " << c.width << " " << offset;
            if (c.width == 8)
                continue;
            std::vector<uint8_t> bbuf(offset + c.width + 2, 0xAA);
            PutBEOfWidth(bbuf.data() + offset, c.value, c.width);
            std::vector<uint8_t> bwant(offset, 0xAA);
            const std::vector<uint8_t> big = Reversed(c.little);
            bwant.insert(bwant.end(), big.begin(), big.end());
            bwant.insert(bwant.end(), {0xAA, 0xAA});
            EXPECT_EQ(bbuf, bwant) << "BE " << c.width << " " << offset;
        }
    }
}

TEST(ByteOrder, VariableWidthFormsAgreeWithTheFixedOnes)
{
    const uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
    struct SWidth {
        int n;
        uint32_t le;
        uint32_t be;
    };
    // With three bytes 11 22 33, the first is the lowest in little-endian order, giving 0x332211,
    // and the highest in big-endian order, giving 0x112233. With one byte the two orders agree.
    const SWidth widths[] = {{1, 0x11, 0x11}, {2, 0x2211, 0x1122}, {3, 0x332211, 0x112233}, {4, 0x44332211, 0x11223344}};
    for (const SWidth& w : widths) {
        EXPECT_EQ(ByteOrder::GetLE(bytes, w.n), w.le) << w.n;
        EXPECT_EQ(ByteOrder::GetBE(bytes, w.n), w.be) << w.n;
        // Five bytes leave one guard byte even after the widest write of four.
        uint8_t out[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
        ByteOrder::PutLE(out, w.le, w.n);
        EXPECT_EQ(std::vector<uint8_t>(out, out + w.n), std::vector<uint8_t>(bytes, bytes + w.n)) << w.n;
        EXPECT_EQ(out[w.n], 0xAA) << w.n;
        // This overwrites the little-endian result, and since w.be stands for the same bytes in
        // the other order, the same sequence is expected.
        ByteOrder::PutBE(out, w.be, w.n);
        EXPECT_EQ(std::vector<uint8_t>(out, out + w.n), std::vector<uint8_t>(bytes, bytes + w.n)) << w.n;
    }
}

TEST(ByteOrder, Swap16ExchangesTheTwoBytes)
{
    const uint16_t cases[][2] = {{0x0000, 0x0000}, {0x1234, 0x3412}, {0x00FF, 0xFF00}, {0xBB3D, 0x3DBB}};
    for (const auto& c : cases) {
        EXPECT_EQ(ByteOrder::Swap16(c[0]), c[1]) << c[0];
        // Each pair is checked in both directions, as swapping twice gives the first value back.
        EXPECT_EQ(ByteOrder::Swap16(c[1]), c[0]) << c[1];
    }
    // The swap must also work in a constant expression; otherwise this test does not compile.
    static_assert(ByteOrder::Swap16(0x0102) == 0x0201);
}

TEST(ByteOrder, WordArraysReadAndWriteAsWordByWord)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0xFD, 0x80, 0x00, 0x00, 0x00, 0x00, 0x78};
    // The count passed below is in words: three words take bytes 1 to 12, the end of the array.
    // The fourth word keeps its 7 if the reader stops in time.
    uint32_t words[4] = {7, 7, 7, 7};
    ByteOrder::GetLE32s(words, bytes + 1, 3);  // from an odd address
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(words[i], ByteOrder::GetLE32(bytes + 1 + 4 * i)) << i;
    EXPECT_EQ(words[3], 7u);
    uint8_t out[14];
    std::fill(out, out + 14, 0xAA);
    // Twelve bytes go to positions 1 to 12, leaving positions 0 and 13 as guards.
    ByteOrder::PutLE32s(out + 1, words, 3);
    EXPECT_EQ(std::vector<uint8_t>(out + 1, out + 13), std::vector<uint8_t>(bytes + 1, bytes + 13));
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_EQ(out[13], 0xAA);
    // A count of zero must touch neither pointer, so null is accepted. The first word still holds
    // bytes 02 03 04 FF read as 0xFF040302.
    ByteOrder::GetLE32s(words, nullptr, 0);
    ByteOrder::PutLE32s(nullptr, words, 0);
    EXPECT_EQ(words[0], 0xFF040302u);
}

} // namespace
