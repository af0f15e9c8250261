#include <gtest/gtest.h>

#include "swfwriter/SwfBitWriter.h"
#include "swfwriter/SwfMovieWriter.h"

namespace {

TEST(SwfWriter, RecordsMatchHandWorkedBytes)
{
    struct Row {
        const char* what;
        SwfBytes (*write)();
        SwfBytes expected;
    };
    const Row rows[] = {
        // 5-bit size 15, then 0, 9600, 0, 6400 in 15 bits each.
        {"rect 480x320",
         [] {
             CSwfBitWriter w;
             w.Rect(0, 9600, 0, 6400);
             return w.Data();
         },
         {0x78, 0x00, 0x04, 0xB0, 0x00, 0x00, 0x0C, 0x80, 0x00}},
        // No scale, no rotation, 6-bit translation of (20, -20).
        {"matrix translate",
         [] {
             CSwfBitWriter w;
             w.Matrix(SwfMatrix::Translation(20, -20));
             return w.Data();
         },
         {0x0C, 0xA5, 0x80}},
        // Scale 2 x 0.5 in 19-bit 16.16 fields, no rotation, a 0-bit translation.
        {"matrix scale",
         [] {
             CSwfBitWriter w;
             w.Matrix(SwfMatrix::Scale(2.0f, 0.5f));
             return w.Data();
         },
         {0xCD, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00}},
        // Tag 39 with a 3-byte body in the long form: 39 << 6 | 0x3F, then 3.
        {"long tag header", [] { return SwfTag(39, {1, 2, 3}, true); },
         {0xFF, 0x09, 0x03, 0x00, 0x00, 0x00, 1, 2, 3}},
        {"short tag header", [] { return SwfTag(1, {}); }, {0x40, 0x00}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.write(), r.expected) << r.what;
}

TEST(SwfWriter, HeaderOfPlainAndCompressedMovies)
{
    CSwfMovieWriter movie;
    movie.Version(8).Size(480, 320).Rate(24.0f).ShowFrame().End();
    const SwfBytes plain = movie.Build();
    ASSERT_GE(plain.size(), 8u);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 3), "FWS");
    EXPECT_EQ(plain[3], 8);
    EXPECT_EQ(plain[4] | plain[5] << 8, static_cast<int>(plain.size()));
    movie.Compressed();
    const SwfBytes packed = movie.Build();
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
    EXPECT_EQ(packed[4] | packed[5] << 8, static_cast<int>(plain.size()));  // the inflated length
}

} // namespace
