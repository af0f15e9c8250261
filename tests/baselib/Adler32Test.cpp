// Adler-32 against zlib's reference implementation.
#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <zlib.h>

#include "baselib/Adler32.h"

namespace {

// Checks Adler32 against zlib's adler32 on repeatable random data, on the largest sums and on
// empty or null input. RandomBytes supplies the data, and Reference runs zlib over the same slice
// with the same running value. Both functions take that value as an argument, so a checksum can be
// continued piece by piece.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

unsigned int Reference(const std::vector<uint8_t>& v, size_t from, size_t n, unsigned int start)
{
    return static_cast<unsigned int>(adler32(start, v.data() + from, static_cast<uInt>(n)));
}

} // namespace

TEST(Adler32, MatchesZlibWholeAndSplit)
{
    // 5552 is the longest run zlib sums before it must reduce modulo 65521, so sizes on both sides
    // of it are tried.
    const size_t sizes[] = {1, 15, 16, 17, 5551, 5552, 5553, 10000, 65536, 1000003};
    unsigned seed = 1;
    for (size_t n : sizes) {
        auto v = RandomBytes(n, seed++);
        unsigned int whole = Adler32(v.data(), static_cast<unsigned int>(n), 1);
        EXPECT_EQ(whole, Reference(v, 0, n, 1)) << n;
        // For n = 1 the cuts are 0, 0, 0 and 1, so one part is empty and must pass the running
        // value through.
        for (size_t cut : {size_t{0}, n / 3, n - 1, n}) {
            unsigned int a = Adler32(v.data(), static_cast<unsigned int>(cut), 1);
            unsigned int b = Adler32(v.data() + cut, static_cast<unsigned int>(n - cut), a);
            EXPECT_EQ(b, whole) << n << " cut " << cut;
        }
    }
    auto v = RandomBytes(10000, 99);
    unsigned int split = Adler32(v.data() + 3000, 7000, Adler32(v.data(), 3000, 1));
    EXPECT_EQ(split, Adler32(v.data(), 10000, 1));
    EXPECT_EQ(split, Reference(v, 0, 10000, 1));
}

TEST(Adler32, LargestSumsDoNotOverflow)
{
    std::vector<uint8_t> ff(200000, 0xFF);
    // A running value at the top of both halves is the worst start.
    EXPECT_EQ(Adler32(ff.data(), 200000, 0xFFF0FFF0u), Reference(ff, 0, 200000, 0xFFF0FFF0u));
    EXPECT_EQ(Adler32(ff.data(), 200000, 1), Reference(ff, 0, 200000, 1));
}

TEST(Adler32, EmptyAndNullKeepTheRunningValue)
{
    uint8_t b = 7;
    EXPECT_EQ(Adler32(&b, 0, 0x12345678u), 0x12345678u);
    // zlib answers 1 for a null buffer, so this expects a plain constant instead of calling
    // Reference.
    EXPECT_EQ(Adler32(nullptr, 100, 0x12345678u), 0x12345678u);
    EXPECT_EQ(Adler32(&b, 0, 1), 1u);
    // The low half is 1 + 97 = 98 (0x62) and the high half 0 + 98.
    EXPECT_EQ(Adler32("a", 1, 1), 0x00620062u);
}
