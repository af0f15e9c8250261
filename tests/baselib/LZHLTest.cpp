#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "baselib/LZHL.h"
#include "baselib/LZHLCompressor.h"
#include "baselib/LZHLDecompressor.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Compress(const Bytes& in)
{
    LZHL_CHANDLE c = LZHLCreateCompressor();
    Bytes out(LZHLCompressorCalcMaxBuf(static_cast<unsigned int>(in.size())));
    unsigned int n = LZHLCompress(c, out.data(), static_cast<unsigned int>(out.size()), in.data(),
                                  static_cast<unsigned int>(in.size()));
    LZHLDestroyCompressor(c);
    out.resize(n);
    return out;
}

struct DecodeResult {
    int ret;
    unsigned int room;
    unsigned int left;
    Bytes out;
};

DecodeResult DecodeOne(const Bytes& in, unsigned int room)
{
    DecodeResult r{0, room, static_cast<unsigned int>(in.size()), Bytes(room + 1, 0xCC)};
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    r.ret = LZHLDecompress(d, r.out.data(), &r.room, in.data(), &r.left);
    LZHLDestroyDecompressor(d);
    EXPECT_EQ(r.out[room], 0xCC) << "wrote past the room";
    r.out.resize(room - r.room);
    return r;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Appends codes most significant bit first.
class BitString {
public:
    void Put(int n, uint32_t v)
    {
        for (int i = n - 1; i >= 0; --i)
            m_vBits.push_back((v >> i) & 1);
    }
    Bytes Packed() const
    {
        Bytes b((m_vBits.size() + 7) / 8, 0);
        for (size_t i = 0; i < m_vBits.size(); ++i)
            if (m_vBits[i])
                b[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        return b;
    }

private:
    std::vector<int> m_vBits;
};

// Code of a byte in the initial table: its position among the bytes of the
// initial order, then group and index.
void PutInitialLiteral(BitString& bits, int b)
{
    int position;
    if (b == 0) position = 16;
    else if (b == 32) position = 17;
    else if (b == 48) position = 18;
    else if (b == 255) position = 19;
    else position = 20 + (b - 1) - (b > 32) - (b > 48);
    const int first[] = {0, 4, 12, 20, 36, 52, 68, 84, 100, 116, 132, 148, 164, 180, 212, 244};
    const int width[] = {2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5};
    int g = 15;
    while (first[g] > position)
        --g;
    bits.Put(4, static_cast<uint32_t>(g));
    bits.Put(width[g], static_cast<uint32_t>(position - first[g]));
}

TEST(LZHL, GoldenBlocksDecode)
{
    struct Case { Bytes block; std::string text; };
    const Case cases[] = {
        {{0xFE, 0x80}, ""},
        {{0x8E, 0x8F, 0x90, 0xFE, 0x80}, "abc"},
        {{0x8E, 0x00, 0x00, 0x7F, 0xA0}, "aaaaa"},
        {{0x8E, 0x16, 0x00, 0x3F, 0xD0}, "aaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        DecodeResult r = DecodeOne(c.block, 64);
        EXPECT_EQ(r.ret, 1) << c.text;
        EXPECT_EQ(r.left, 0u) << c.text;
        EXPECT_EQ(r.out, Str(c.text));
    }
}

TEST(LZHL, GoldenBlocksEncode)
{
    EXPECT_EQ(Compress({}), (Bytes{0xFE, 0x80}));
    EXPECT_EQ(Compress(Str("abc")), (Bytes{0x8E, 0x8F, 0x90, 0xFE, 0x80}));
    EXPECT_EQ(Compress(Str("aaaaaaaaaaaa")), (Bytes{0x8E, 0x16, 0x00, 0x3F, 0xD0}));
    // No five-byte input can hold a match; the writer still produces the
    // match form that the decoder golden uses.
    LZHLEncoderStat stat;
    uint8_t buf[16];
    LZHLEncoder coder(&stat, buf, sizeof buf);
    const uint8_t a = 'a';
    coder.putMatch(&a, 1, 0, 1);
    unsigned int n = coder.flush();
    EXPECT_EQ(Bytes(buf, buf + n), (Bytes{0x8E, 0x00, 0x00, 0x7F, 0xA0}));
    // Five bytes hold no match: five literals (0x8E each, as in "abc") and
    // the end symbol (as in the empty block).
    EXPECT_EQ(Compress(Str("aaaaa")), (Bytes{0x8E, 0x8E, 0x8E, 0x8E, 0x8E, 0xFE, 0x80}));
}

// 4095 bytes in which no two-byte pair repeats, so no match can exist.
Bytes NoMatchInput()
{
    const int k = 64;
    std::vector<int> a(2 * k, 0);
    std::vector<int> seq;
    std::function<void(int, int)> db = [&](int t, int p) {
        if (t > 2) {
            if (2 % p == 0)
                seq.insert(seq.end(), a.begin() + 1, a.begin() + p + 1);
        } else {
            a[t] = a[t - p];
            db(t + 1, p);
            for (int j = a[t - p] + 1; j < k; ++j) {
                a[t] = j;
                db(t + 1, t);
            }
        }
    };
    db(1, 1);
    return Bytes(seq.begin(), seq.begin() + 4095);
}

TEST(LZHL, RebuildMarkerBeforeThe4096thSymbol)
{
    const Bytes in = NoMatchInput();
    BitString bits;
    for (uint8_t b : in)
        PutInitialLiteral(bits, b);
    bits.Put(9, 0x1FC);  // symbol 272: group 15, index 28
    // Widths 2 (x14), 3, 8 as increases in unary.
    bits.Put(3, 1);
    for (int g = 1; g < 14; ++g)
        bits.Put(1, 1);
    bits.Put(2, 1);
    bits.Put(6, 1);
    // The end symbol under the new table: group 15 (width 8), index 1.
    bits.Put(4, 15);
    bits.Put(8, 1);
    const Bytes expected = bits.Packed();
    const Bytes got = Compress(in);
    EXPECT_EQ(got, expected);

    DecodeResult r = DecodeOne(got, 4095);
    EXPECT_EQ(r.ret, 1);
    EXPECT_EQ(r.out, in);
}

TEST(LZHL, RoomAndTruncation)
{
    const Bytes abc = {0x8E, 0x8F, 0x90, 0xFE, 0x80};
    DecodeResult r = DecodeOne(abc, 2);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.room, 2u);  // sizes unchanged
    EXPECT_EQ(r.left, 5u);
    // An end symbol with no room left succeeds.
    r = DecodeOne(abc, 3);
    EXPECT_EQ(r.ret, 1);
    EXPECT_EQ(r.room, 0u);
    // A match longer than the room fails before writing.
    const Bytes twelve = {0x8E, 0x16, 0x00, 0x3F, 0xD0};
    r = DecodeOne(twelve, 11);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.room, 11u);
    // Every truncation fails with the sizes unchanged.
    for (size_t cut = 0; cut < twelve.size(); ++cut) {
        Bytes part(twelve.begin(), twelve.begin() + cut);
        r = DecodeOne(part, 64);
        EXPECT_EQ(r.ret, 0) << cut;
        EXPECT_EQ(r.left, cut);
        EXPECT_EQ(r.room, 64u);
    }
}

TEST(LZHL, RefusesDamagedStreams)
{
    struct Case { const char* what; Bytes block; };
    const Case cases[] = {
        // Rebuild marker, then nine zero bits: a width of 9.
        {"width above 8", {0xFE, 0x00, 0x20, 0x00, 0x00}},
        // Literal a, match 256 with displacement 0.
        {"displacement 0", {0x8E, 0x00, 0x00, 0x3F, 0xA0}},
        // Match at the start of the stream.
        {"displacement before the first byte", {0x00, 0x00, 0x7F, 0xA0}},
        // Literal a, then a displacement of 2.
        {"displacement 2 after one byte", {0x8E, 0x00, 0x00, 0xBF, 0xA0}},
        // Group 15 index 31: position 275.
        {"position beyond the alphabet", {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        DecodeResult r = DecodeOne(c.block, 1024);
        EXPECT_EQ(r.ret, 0) << c.what;
        EXPECT_EQ(r.room, 1024u) << c.what;
        EXPECT_EQ(r.left, c.block.size()) << c.what;
    }
}

TEST(LZHL, BlocksShareHistoryAndLeaveTrailingBytes)
{
    // Block 1 "a", block 2 a match of 4 at displacement 1, then a spare byte.
    const Bytes stream = {0x8E, 0xFE, 0x80, 0x00, 0x00, 0x7F, 0xA0, 0x55};
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    uint8_t out[16];
    unsigned int room = sizeof out, left = static_cast<unsigned int>(stream.size());
    ASSERT_EQ(LZHLDecompress(d, out, &room, stream.data(), &left), 1);
    EXPECT_EQ(left, 5u);
    EXPECT_EQ(room, 15u);
    ASSERT_EQ(LZHLDecompress(d, out + 1, &room, stream.data() + 3, &left), 1);
    EXPECT_EQ(left, 1u);
    EXPECT_EQ(std::string(out, out + 5), "aaaaa");
    LZHLDestroyDecompressor(d);
}

TEST(LZHL, CountsWrapAtSixteenBits)
{
    HuffStat stat;
    stat.stat[7] = 32767;
    stat.Count(7);
    EXPECT_EQ(stat.stat[7], -32768);
    stat.stat[8] = -5;
    HuffStatTmpStruct tmp[274];
    int total = stat.makeSortedTmp(tmp);
    EXPECT_EQ(total, -32768 - 5);
    EXPECT_EQ(stat.stat[7], -16384);
    EXPECT_EQ(stat.stat[8], -3);  // arithmetic halving
    // Zero counts sort by the larger symbol first, negative ones last.
    EXPECT_EQ(tmp[0].i, 273);
    EXPECT_EQ(tmp[273].i, 7);
    EXPECT_EQ(tmp[272].i, 8);
}

TEST(LZHL, RebuildOrderIsLargerCountThenLargerSymbol)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int16_t>> counts;  // symbol, count; the rest 0
        std::vector<int> first;                      // the order's first symbols
        std::vector<int> last;                       // and its last ones
    };
    const Case cases[] = {
        {"all zero", {}, {273, 272, 271}, {2, 1, 0}},
        {"one count", {{5, 1}}, {5, 273, 272}, {1, 0}},
        {"ties by symbol", {{3, 9}, {200, 9}, {100, 9}}, {200, 100, 3, 273}, {1, 0}},
        {"high bytes differ", {{1, 0x100}, {2, 0xFF}, {3, 0x1FF}, {4, 0x200}}, {4, 3, 1, 2, 273}, {0}},
        {"low bytes decide", {{10, 0x301}, {11, 0x302}, {12, 0x300}}, {11, 10, 12, 273}, {0}},
        {"negative last", {{7, -1}, {8, -32768}, {9, 32767}, {6, -256}}, {9, 273}, {1, 0, 7, 6, 8}},
    };
    for (const Case& c : cases) {
        HuffStat stat;
        for (auto [symbol, n] : c.counts)
            stat.stat[symbol] = n;
        HuffStatTmpStruct tmp[lzhl::kSymbols];
        stat.makeSortedTmp(tmp);
        for (size_t k = 0; k < c.first.size(); ++k)
            EXPECT_EQ(tmp[k].i, c.first[k]) << c.what << " place " << k;
        for (size_t k = 0; k < c.last.size(); ++k)
            EXPECT_EQ(tmp[lzhl::kSymbols - c.last.size() + k].i, c.last[k]) << c.what << " place from the end " << k;
    }
    // Random counts: each entry keeps its own count, and every neighbour
    // pair is in order.
    std::mt19937 rng(31);
    for (int iter = 0; iter < 50; ++iter) {
        HuffStat stat;
        int16_t before[lzhl::kSymbols];
        for (int s = 0; s < lzhl::kSymbols; ++s)
            stat.stat[s] = before[s] = static_cast<int16_t>(iter % 2 ? rng() % 7 : rng());
        HuffStatTmpStruct tmp[lzhl::kSymbols];
        stat.makeSortedTmp(tmp);
        std::vector<bool> seen(lzhl::kSymbols, false);
        for (int k = 0; k < lzhl::kSymbols; ++k) {
            ASSERT_TRUE(tmp[k].i >= 0 && tmp[k].i < lzhl::kSymbols);
            EXPECT_FALSE(seen[static_cast<size_t>(tmp[k].i)]);
            seen[static_cast<size_t>(tmp[k].i)] = true;
            EXPECT_EQ(tmp[k].n, before[tmp[k].i]);
            if (k > 0)
                EXPECT_TRUE(tmp[k - 1].n > tmp[k].n || (tmp[k - 1].n == tmp[k].n && tmp[k - 1].i > tmp[k].i))
                    << "iter " << iter << " place " << k;
        }
    }
}

// Compresses blocks through one compressor and decodes them through one
// decompressor, block by block.
void RoundTripBlocks(const Bytes& data, const std::vector<size_t>& cuts)
{
    LZHL_CHANDLE c = LZHLCreateCompressor();
    LZHL_DHANDLE d = LZHLCreateDecompressor();
    Bytes out(data.size() + 1);
    Bytes stream;
    size_t from = 0, written = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        size_t to = i < cuts.size() ? cuts[i] : data.size();
        unsigned int n = static_cast<unsigned int>(to - from);
        Bytes block(LZHLCompressorCalcMaxBuf(n));
        unsigned int sz = LZHLCompress(c, block.data(), static_cast<unsigned int>(block.size()), data.data() + from, n);
        ASSERT_GT(sz, 0u);
        stream.insert(stream.end(), block.begin(), block.begin() + sz);
        unsigned int room = static_cast<unsigned int>(out.size() - written), left = sz;
        ASSERT_EQ(LZHLDecompress(d, out.data() + written, &room, block.data(), &left), 1) << "block " << i;
        ASSERT_EQ(left, 0u);
        written = out.size() - room;
        ASSERT_EQ(written, to);
        from = to;
    }
    out.resize(written);
    EXPECT_TRUE(out == data);
    LZHLDestroyCompressor(c);
    LZHLDestroyDecompressor(d);
    // The whole stream at once reads earlier blocks' output in place.
    Bytes all(data.size() + 1, 0xCC);
    EXPECT_TRUE(LZHLUnpackAll(all.data(), static_cast<unsigned int>(data.size()), stream.data(),
                              static_cast<unsigned int>(stream.size())));
    EXPECT_EQ(all.back(), 0xCC) << "wrote past the body";
    all.pop_back();
    EXPECT_TRUE(all == data);
}

TEST(LZHL, PropertyRoundTripOverRandomSplits)
{
    std::mt19937 rng(4711);
    for (int iter = 0; iter < 60; ++iter) {
        size_t size = rng() % (iter < 30 ? 3000 : 200000);
        Bytes data(size);
        const int kind = iter % 4;
        for (size_t i = 0; i < size; ++i) {
            switch (kind) {
            case 0: data[i] = static_cast<uint8_t>(rng()); break;                       // noise
            case 1: data[i] = static_cast<uint8_t>("abcde"[rng() % 5]); break;          // small alphabet
            case 2: data[i] = i > 40 && rng() % 8 ? data[i - 1 - rng() % 40] : static_cast<uint8_t>(rng()); break;
            default: data[i] = static_cast<uint8_t>((i / (1 + rng() % 700)) & 0xFF); break;  // runs
            }
        }
        std::vector<size_t> cuts;
        size_t nCuts = size ? rng() % 6 : 0;
        for (size_t i = 0; i < nCuts; ++i)
            cuts.push_back(rng() % (size + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE(::testing::Message() << "iter " << iter << " size " << size);
        RoundTripBlocks(data, cuts);
    }
}

TEST(LZHL, RunsOfEveryShortPeriodUnpackExactly)
{
    // Matches nearer than their length copy bytes they have just written;
    // without spare room after them they are copied piece by piece.
    std::mt19937 rng(7);
    for (size_t period : {1u, 2u, 3u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 40u}) {
        for (size_t length : {3u, 10u, 64u, 1000u, 70000u}) {
            Bytes data;
            for (int i = 0; i < 5; ++i)
                data.push_back(static_cast<uint8_t>(rng()));
            for (size_t i = 0; i < length; ++i)
                data.push_back(static_cast<uint8_t>(0x40 + i % period * 3));
            const Bytes packed = Compress(data);
            Bytes out(data.size() + 16, 0xCC);
            ASSERT_TRUE(LZHLUnpackAll(out.data(), static_cast<unsigned int>(data.size()), packed.data(),
                                      static_cast<unsigned int>(packed.size())))
                << "period " << period << " length " << length;
            EXPECT_TRUE(std::equal(data.begin(), data.end(), out.begin())) << "period " << period << " length " << length;
            EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(data.size()), out.end()), Bytes(16, 0xCC));
            SCOPED_TRACE(::testing::Message() << "period " << period << " length " << length);
            RoundTripBlocks(data, {data.size() / 2});
        }
    }
}

TEST(LZHL, MatchAcrossTheRingWrap)
{
    // Block 2 repeats bytes that straddle position 65535 of the history.
    std::mt19937 rng(99);
    Bytes data(65546);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    for (int i = 0; i < 30; ++i)
        data.push_back(data[65530 + i]);
    RoundTripBlocks(data, {65546});
    // Long inputs beyond the window, and matches at the longest lengths.
    Bytes big(300000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 1000 < 600 ? 7 : rng());
    RoundTripBlocks(big, {1, 70000, 140001});
}

TEST(LZHL, CompressorRefusesTooLittleRoom)
{
    std::mt19937 rng(5);
    Bytes data(5000);
    for (auto& b : data)
        b = static_cast<uint8_t>(rng());
    const Bytes full = Compress(data);
    ASSERT_GT(full.size(), 100u);
    for (size_t room : {size_t(0), size_t(1), full.size() / 2, full.size() - 1}) {
        LZHL_CHANDLE c = LZHLCreateCompressor();
        Bytes out(room + 8, 0xCC);
        EXPECT_EQ(LZHLCompress(c, out.data(), static_cast<unsigned int>(room), data.data(), 5000), 0u) << room;
        for (size_t i = room; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0xCC) << "wrote past the room " << room;
        LZHLDestroyCompressor(c);
    }
    LZHL_CHANDLE c = LZHLCreateCompressor();
    Bytes out(full.size());
    EXPECT_EQ(LZHLCompress(c, out.data(), static_cast<unsigned int>(out.size()), data.data(), 5000), full.size());
    LZHLDestroyCompressor(c);
}

// The densest streams: matches of the longest length, hand-coded, and the
// compressor's output for a long run; none unpacks beyond the bound that
// readers check announced sizes against.
TEST(LZHL, NoStreamUnpacksBeyondItsBound)
{
    for (int matches : {1, 100, 5000}) {
        BitString bits;
        PutInitialLiteral(bits, 'a');
        for (int i = 0; i < matches; ++i) {
            bits.Put(4, 2);    // symbol 271: group 2, index 3
            bits.Put(3, 3);
            bits.Put(8, 255);  // length 4 + 262 + 255
            bits.Put(3, 0);    // displacement 1
            bits.Put(9, 1);
        }
        bits.Put(4, 15);  // end symbol
        bits.Put(5, 29);
        const Bytes stream = bits.Packed();
        const unsigned int length = 1u + 521u * static_cast<unsigned int>(matches);
        Bytes out(length);
        ASSERT_TRUE(LZHLUnpackAll(out.data(), length, stream.data(), static_cast<unsigned int>(stream.size())))
            << matches;
        EXPECT_EQ(out, Bytes(length, 'a'));
        EXPECT_LE(length, LZHLMaxUnpackedSize(static_cast<unsigned int>(stream.size()))) << matches;
    }
    const Bytes zeros(4u << 20, 0);
    const Bytes packed = Compress(zeros);
    EXPECT_LE(zeros.size(), LZHLMaxUnpackedSize(static_cast<unsigned int>(packed.size())));
}

TEST(LZHL, UnpackAllWantsTheExactSize)
{
    const Bytes twelve = {0x8E, 0x16, 0x00, 0x3F, 0xD0};
    uint8_t out[13];
    EXPECT_TRUE(LZHLUnpackAll(out, 12, twelve.data(), 5));
    EXPECT_FALSE(LZHLUnpackAll(out, 13, twelve.data(), 5));  // short body
    EXPECT_FALSE(LZHLUnpackAll(out, 11, twelve.data(), 5));  // over-long body
    EXPECT_FALSE(LZHLUnpackAll(out, 12, twelve.data(), 4));  // truncated
}

} // namespace
