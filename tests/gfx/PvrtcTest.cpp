// The PVRTC decoder on known blocks (colours, modulation, punch-through,
// the bilinear spread with wrap-around, the 2-bit direct mode and the three
// kinds of interpolated pixels across block and picture edges, small levels,
// the twiddled order), the encoder on uniform pictures, and both upload
// paths of the loader: compressed when GL has the extension (pretended
// through the call table), decoded on Mesa.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "Utils/GameAlloc.h"
#include "baselib/PvrtcDecoder.h"
#include "platform/GLCallRecorder.h"
#include "texwriter/PvrWriter.h"
#include "texwriter/PvrtcEncoder.h"

using platform::CGLCallRecorder;
using texwriter::SColour;
using texwriter::SPvrtcBlock;

namespace {

// A decoded level as tightly packed RGBA rows. At does not check its coordinates, so callers must
// stay inside width and height.
struct SPixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    SColour At(int x, int y) const
    {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Takes the blocks in plain row order, block (bx, by) at by * nx + bx, and lets LayOutPvrtcBlocks
// put them into the order the decoder reads. The block counts are given apart from the pixel size
// because a small level still stores 2 x 2 blocks.
SPixels DecodeBlocks(const std::vector<SPvrtcBlock>& blocks, int nx, int ny, int width, int height, bool twoBit,
                     bool alpha = true)
{
    const std::vector<uint8_t> data = texwriter::LayOutPvrtcBlocks(blocks, nx, ny);
    SPixels p;
    p.width = width;
    p.height = height;
    // The filler is neither 0 nor 255, so a pixel the decoder failed to write does not pass for
    // black or white.
    p.rgba.assign(static_cast<size_t>(width) * height * 4, 0xCD);
    // An EXPECT, since gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(Pvrtc::Decode(data.data(), data.size(), width, height, twoBit, alpha, p.rgba.data()));
    return p;
}

// With every block the same, blending and wrap-around change nothing in the two colours, so a test
// sees the effect of the modulation alone. The mode flag means punch-through in 4-bit blocks and
// interpolated pixels in 2-bit ones.
std::vector<SPvrtcBlock> Uniform(int n, SColour a, SColour b, uint32_t modulation, bool mode = false)
{
    return std::vector<SPvrtcBlock>(static_cast<size_t>(n), {modulation, texwriter::PackPvrtcColours(a, b, mode)});
}

// The channels are promoted to int before subtracting, so a difference below zero does not wrap.
// The default of 1 allows for rounding.
bool Near(SColour x, SColour y, int tolerance = 1)
{
    return std::abs(x.r - y.r) <= tolerance && std::abs(x.g - y.g) <= tolerance && std::abs(x.b - y.b) <= tolerance &&
           std::abs(x.a - y.a) <= tolerance;
}

std::string Text(SColour c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

const SColour kBlack{0, 0, 0, 255};
const SColour kWhite{255, 255, 255, 255};

// Distinct colours that the opaque colour A holds exactly (5, 5, 4 bits).
SColour Distinct(int i)
{
    // Widens five bits to eight by repeating the top three below them, so 31 becomes 255 and 7
    // becomes 57. Blue gets the same effect for four bits from the factor 17. As 7 has no common
    // factor with 32, red alone differs for i from 0 to 31; Distinct(1) is (57, 148, 85).
    auto five = [](int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
    return {five((i * 7) % 32), five((i * 13 + 5) % 32), static_cast<uint8_t>(((i * 5) % 16) * 17), 255};
}

TEST(PvrtcDecoder, UniformBlocksAndTheFourModulationWeights)
{
    struct SCase {
        uint32_t value;  // the modulation of every pixel
        bool punchThrough;
        SColour want;
    };
    // Expected greys are 255 times the weight: 3/8 gives 95.6, so 96, and 5/8 gives 159.4, so 159.
    // Under punch-through both middle values mean one half, and only value 2 clears alpha.
    const SCase cases[] = {
        {0, false, kBlack},
        {3, false, kWhite},
        {1, false, {96, 96, 96, 255}},    // 3/8
        {2, false, {159, 159, 159, 255}}, // 5/8
        {0, true, kBlack},
        {1, true, {128, 128, 128, 255}},  // 1/2
        {2, true, {128, 128, 128, 0}},    // 1/2, punched through
        {3, true, kWhite},
    };
    for (const SCase& c : cases) {
        uint32_t modulation = 0;
        // Copies the 2-bit value into all 16 pixels of the word; value 2 becomes 0xAAAAAAAA.
        for (int i = 0; i < 16; ++i)
            modulation |= c.value << (2 * i);
        const SPixels p = DecodeBlocks(Uniform(4, kBlack, kWhite, modulation, c.punchThrough), 2, 2, 8, 8, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_TRUE(Near(p.At(x, y), c.want)) << "value " << c.value << (c.punchThrough ? " punch" : "")
                                                      << " at " << x << ", " << y << ": " << Text(p.At(x, y));
    }
    const SColour red{255, 0, 0, 255};
    // Modulation 0 selects colour A alone, and full red fits its bits without loss, so an exact
    // comparison is right here.
    const SPixels exact = DecodeBlocks(Uniform(4, red, kWhite, 0), 2, 2, 8, 8, false);
    EXPECT_EQ(exact.At(5, 3), red) << "uniform blocks decode exactly";
    // Every pixel has value 2 in punch-through mode, which gives alpha 0 in the case above. The
    // last argument turns alpha off and must keep it at 255.
    const SPixels opaque = DecodeBlocks(Uniform(4, kBlack, kWhite, 0xAAAAAAAAu, true), 2, 2, 8, 8, false, false);
    EXPECT_EQ(opaque.At(1, 1).a, 255) << "without the alpha flag nothing is punched through";
}

TEST(PvrtcDecoder, TranslucentColoursKeepTheirAlpha)
{
    const SColour a{0, 0, 0, 0};
    const SColour b{255, 255, 255, 146};
    const SPixels p0 = DecodeBlocks(Uniform(4, a, b, 0), 2, 2, 8, 8, false);
    EXPECT_EQ(p0.At(2, 2).a, 0);
    const SPixels p3 = DecodeBlocks(Uniform(4, a, b, 0xFFFFFFFFu), 2, 2, 8, 8, false);
    // A translucent colour has three bits of alpha: 146 is stored as 4 of 7 and widens to 8 of 15,
    // which is 136. The tolerance of 12 accepts both 136 and 146.
    EXPECT_TRUE(Near(p3.At(2, 2), {255, 255, 255, 136}, 12)) << Text(p3.At(2, 2));
}

TEST(PvrtcDecoder, BlockColoursSitAtTheCentresAndBlendBetweenWrappingAtTheEdges)
{
    // Modulation 0 shows only colour A, so all differences between pixels come from the blending
    // of block colours.
    std::vector<SPvrtcBlock> blocks;
    for (int i = 0; i < 16; ++i)
        blocks.push_back({0, texwriter::PackPvrtcColours(Distinct(i), kWhite, false)});
    const SPixels p = DecodeBlocks(blocks, 4, 4, 16, 16, false);
    // Adding 1 before halving rounds up, as in (0 + 57 + 1) / 2 = 29.
    auto mean = [](SColour x, SColour y) {
        return SColour{static_cast<uint8_t>((x.r + y.r + 1) / 2), static_cast<uint8_t>((x.g + y.g + 1) / 2),
                       static_cast<uint8_t>((x.b + y.b + 1) / 2), 255};
    };
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 4; ++bx) {
            // Pixel 2 of a block's four in each direction is where its own colour has the full
            // weight, so no tolerance is needed.
            const SColour c = Distinct(by * 4 + bx);
            EXPECT_EQ(p.At(4 * bx + 2, 4 * by + 2), c) << "block " << bx << ", " << by;
            // Halfway to the right-hand neighbour, which wraps at the edge.
            const SColour right = Distinct(by * 4 + (bx + 1) % 4);
            // For the last column x = 16 becomes 0, and the pixel there must be the mean of blocks
            // 3 and 0 of that row.
            EXPECT_TRUE(Near(p.At((4 * bx + 4) % 16, 4 * by + 2), mean(c, right)))
                << "between " << bx << " and its right: " << Text(p.At((4 * bx + 4) % 16, 4 * by + 2));
            // The same downward: under block row 3 the sample is at y = 0 and blends with block
            // row 0.
            const SColour below = Distinct(((by + 1) % 4) * 4 + bx);
            EXPECT_TRUE(Near(p.At(4 * bx + 2, (4 * by + 4) % 16), mean(c, below)));
        }
    // A quarter of the way: weights 3/4 and 1/4.
    const SColour c0 = Distinct(0);
    const SColour c1 = Distinct(1);
    // Pixel 3 is one step of four past the centre at 2. For red this is (3 * 0 + 57 + 2) / 4 = 14.
    const SColour quarter{static_cast<uint8_t>((3 * c0.r + c1.r + 2) / 4), static_cast<uint8_t>((3 * c0.g + c1.g + 2) / 4),
                          static_cast<uint8_t>((3 * c0.b + c1.b + 2) / 4), 255};
    EXPECT_TRUE(Near(p.At(3, 2), quarter)) << Text(p.At(3, 2));
}

TEST(PvrtcDecoder, TwoBitBlocksCentreAt8x4AndDecodeBothModes)
{
    std::vector<SPvrtcBlock> blocks;
    for (int i = 0; i < 8; ++i)
        blocks.push_back({0, texwriter::PackPvrtcColours(Distinct(i), kWhite, false)});
    // Eight blocks of 8 x 4 pixels, four across and two down, make a 32 x 8 level with modulation
    // 0, so each centre shows its block's colour A.
    const SPixels centres = DecodeBlocks(blocks, 4, 2, 32, 8, true);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
            EXPECT_EQ(centres.At(8 * bx + 4, 4 * by + 2), Distinct(by * 4 + bx)) << bx << ", " << by;

    // Direct mode: one bit per pixel, A or B.
    const SPixels direct = DecodeBlocks(Uniform(4, kBlack, kWhite, 0x55555555u), 2, 2, 16, 8, true);
    // Bit y * 8 + x within the block belongs to pixel (x, y), and a set bit takes B. 0x55555555
    // sets the even bits, hence the even columns; (8, 1) is column 0 of the second block and reads
    // bit 8.
    EXPECT_EQ(direct.At(0, 0), kWhite);
    EXPECT_EQ(direct.At(1, 0), kBlack);
    EXPECT_EQ(direct.At(8, 1), kWhite);

    // Interpolated mode: the pixels with even x + y hold 2 bits; the others
    // take the mean of their four neighbours.
    struct SCase {
        uint32_t modulation;
        int x, y;
        SColour want;
    };
    // Stored pixels of row 0 are 3, the rest 0; bit 0 clear: all four
    // neighbours count.
    const uint32_t firstRowB = 0xFE;
    // Each row stores four pixels of two bits, so row 0 fills bits 0 to 7. In 0xFE bit 0 is the
    // clear flag, and the first pixel reads as 3 from bit 1. At (0, 1) the weights give (8 + 0 + 0
    // + 0 + 2) / 4 = 2 eighths, a grey of 64. A stored pixel such as (2, 2) keeps its own value
    // whatever the flag says.
    const SCase cases[] = {
        {0xFFFFFFFFu, 1, 0, kWhite},
        {0x00000000u, 1, 0, kBlack},
        {0x55555555u, 2, 2, {96, 96, 96, 255}},
        {firstRowB, 0, 0, kWhite},
        {firstRowB, 0, 1, {64, 64, 64, 255}},   // neighbours 8 (above), 0, 0, 0
        {firstRowB, 1, 0, {128, 128, 128, 255}}, // left, right 8; above (row 3 of the block above) 0; below 0
    };
    for (const SCase& c : cases) {
        const SPixels p = DecodeBlocks(Uniform(4, kBlack, kWhite, c.modulation, true), 2, 2, 16, 8, true);
        EXPECT_TRUE(Near(p.At(c.x, c.y), c.want)) << std::hex << c.modulation << std::dec << " at " << c.x << ", "
                                                  << c.y << ": " << Text(p.At(c.x, c.y));
    }
}

// Weight of B in eighths at a pixel of a black-to-white level.
int WeightAt(const SPixels& p, int x, int y)
{
    // A weight w shows as a grey of about w * 255 / 8, and this undoes it with rounding: 96 gives
    // (768 + 127) / 255 = 3. Unequal channels would mean the pixel is no mix of black and white,
    // so they are reported first.
    const SColour c = p.At(x, y);
    EXPECT_TRUE(c.r == c.g && c.g == c.b) << x << ", " << y << ": " << Text(c);
    return (c.r * 8 + 127) / 255;
}

TEST(PvrtcDecoder, TwoBitInterpolatedFlagBitsChooseTheNeighbours)
{
    // Uniform 2 x 2 blocks of one modulation word. Bit 0 clear: all four
    // neighbours; set: one pair, bit 20 choosing vertical or horizontal.
    // The pixels whose low bit is a flag read their high bit as 0 or 3.
    struct SCase {
        uint32_t modulation;
        int x, y;
        int weight;
    };
    // Row 2 starts at bit 16, so pixel (4, 2) owns bits 20 and 21. Its low bit becomes the axis
    // flag only when bit 0 is set. In 0x00300001 bit 20 chooses vertical, and (4, 2) reads 3 from
    // bit 21; (4, 1) then averages above and below, (0 + 8 + 1) / 2 = 4, while (3, 2) no longer
    // sees it and stays 0.
    const SCase cases[] = {
        {0x00000002u, 0, 0, 8},  // both pairs; (0, 0) is 3 from bit 1 alone
        {0x00000002u, 1, 0, 2},  // (8 + 0 + 0 + 0 + 2) / 4
        {0x00000002u, 0, 1, 2},
        {0x00000003u, 0, 0, 8},  // horizontal
        {0x00000003u, 1, 0, 4},  // (8 + 0 + 1) / 2
        {0x00000003u, 0, 1, 0},  // (0, 0) above does not count
        {0x00000001u, 0, 0, 0},
        {0x00200001u, 4, 2, 8},  // horizontal; (4, 2) is 3 from bit 21 alone
        {0x00200001u, 3, 2, 4},
        {0x00200001u, 4, 1, 0},
        {0x00300001u, 4, 2, 8},  // vertical
        {0x00300001u, 4, 1, 4},
        {0x00300001u, 3, 2, 0},
        {0x00100001u, 4, 2, 0},
        {0x00200000u, 4, 2, 5},  // both pairs: (4, 2) keeps both bits, value 2
        {0x00200000u, 3, 2, 1},  // (0 + 5 + 0 + 0 + 2) / 4
    };
    for (const SCase& c : cases) {
        const SPixels p = DecodeBlocks(Uniform(4, kBlack, kWhite, c.modulation, true), 2, 2, 16, 8, true);
        EXPECT_EQ(WeightAt(p, c.x, c.y), c.weight) << std::hex << c.modulation << std::dec << " at " << c.x << ", "
                                                   << c.y;
    }
}

// A 2-bit level of black A and white B drawn as text: one string per data
// row with the modulation value (0-3) of each pixel, '.' where an
// interpolated block stores none; one letter per block: 'D' direct (values
// 0 or 3), 'B' both neighbour pairs, 'H' horizontal, 'V' vertical.
std::vector<SPvrtcBlock> TwoBitLevel(const std::vector<std::string>& rows, const std::vector<std::string>& kinds)
{
    // The letters fix the size: nx by ny blocks need 4 * ny rows of 8 * nx characters. Nothing
    // checks this, so a short string would be read past its end.
    const int nx = static_cast<int>(kinds[0].size());
    const int ny = static_cast<int>(kinds.size());
    std::vector<SPvrtcBlock> blocks;
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            uint8_t values[32] = {};
            for (int i = 0; i < 32; ++i) {
                // i runs through the block row by row. For block (2, 1), i = 11 is its row 1,
                // column 3, which is character 19 of string 5.
                const char v = rows[static_cast<size_t>(by * 4 + i / 8)][static_cast<size_t>(bx * 8 + i % 8)];
                values[i] = static_cast<uint8_t>(v == '.' ? 0 : v - '0');
            }
            const char kind = kinds[static_cast<size_t>(by)][static_cast<size_t>(bx)];
            SPvrtcBlock b;
            // The mode bit travels with the colours and tells the decoder how to read the
            // modulation word, so it has to agree with the packing chosen below.
            b.colours = texwriter::PackPvrtcColours(kBlack, kWhite, kind != 'D');
            if (kind == 'D') {
                // Direct blocks have one bit per pixel and can express only 0 or 3; a 1 or 2 in
                // the text would silently become 0.
                for (int i = 0; i < 32; ++i)
                    b.modulation |= (values[i] == 3 ? 1u : 0u) << i;
            } else {
                // Letters other than H and V end up as both pairs, so a mistyped kind raises no
                // error.
                const texwriter::EPvrtcNeighbours n = kind == 'H'   ? texwriter::EPvrtcNeighbours::kHorizontal
                                                      : kind == 'V' ? texwriter::EPvrtcNeighbours::kVertical
                                                                    : texwriter::EPvrtcNeighbours::kBothPairs;
                // The packer puts the flags in the low bits of pixel (0, 0) and, for one pair, of
                // (4, 2). The text must have 0 or 3 at those places for the decoded value to match
                // it.
                b.modulation = texwriter::PackPvrtc2BitInterpolated(values, n);
            }
            blocks.push_back(b);
        }
    return blocks;
}

TEST(PvrtcDecoder, TwoBitUnstoredPixelsTakeTheirBlocksNeighboursAcrossBlockAndPictureEdges)
{
    // 32 x 8: 4 x 2 blocks, so the wrap goes from block column 3 to 0.
    const std::vector<std::string> kinds = {"BHVD", "DVBH"};
    // Dots stand where x + y is odd inside interpolated blocks. The two direct blocks, top right
    // and bottom left, give a value for every pixel.
    const std::vector<std::string> rows = {
        "0.2.3.1.0.0.0.1.0.1.3.0.33333030",
        ".3.1.0.2.3.3.3.0.2.0.0.330030030",
        "1.0.0.3.1.1.3.3.2.2.3.1.00333030",
        ".2.2.0.1.2.1.0.2.2.1.2.033333030",
        "000030033.1.3.1.0.3.3.3.3.0.0.2.",
        "00003030.0.1.0.1.2.3.0.2.2.2.2.0",
        "300000333.0.0.1.1.3.3.1.3.0.0.3.",
        "03033330.0.1.0.3.0.0.1.0.0.2.3.0",
    };
    // Weights are 0, 3, 5, 8 for the values; the other two kinds would give
    // other weights at every pixel below.
    struct SCase {
        int x, y;
        int weight;
        const char* what;
    };
    // The pixel's own block decides which neighbours count, but their values come from whichever
    // block they lie in. At (8, 1) block H averages (7, 1), value 2 in block B, with (9, 1), value
    // 3: (5 + 8 + 1) / 2 = 7. Four neighbours add 2 and divide by 4.
    const SCase cases[] = {
        {3, 2, 2, "both, inside"},                    // (0 + 0 + 3 + 5 + 2) / 4
        {12, 1, 8, "horizontal, inside"},             // (8 + 8 + 1) / 2
        {13, 2, 8, "horizontal, beside (4, 2)"},      // (8 + 8 + 1) / 2
        {20, 1, 8, "vertical, above (4, 2)"},         // (8 + 8 + 1) / 2
        {8, 1, 7, "horizontal, left in block B"},     // (5 + 8 + 1) / 2
        {15, 2, 7, "horizontal, right in block V"},   // (8 + 5 + 1) / 2
        {7, 2, 5, "both, right in block H"},          // (8 + 3 + 5 + 3 + 2) / 4
        {2, 3, 3, "both, below in block D"},          // (5 + 5 + 0 + 0 + 2) / 4
        {9, 4, 3, "vertical, above in block H"},      // (5 + 0 + 1) / 2
        {18, 3, 7, "vertical, below in block B"},     // (5 + 8 + 1) / 2
        {16, 5, 3, "both, left in block V"},          // (3 + 5 + 0 + 3 + 2) / 4
        {21, 4, 5, "both, above in block V"},         // (8 + 8 + 5 + 0 + 2) / 4
        {0, 1, 3, "both, left wraps to x 31"},        // (0 + 8 + 0 + 3 + 2) / 4
        {5, 0, 5, "both, above wraps to y 7"},        // (8 + 3 + 8 + 0 + 2) / 4
        {17, 0, 3, "vertical, above wraps to y 7"},   // (0 + 5 + 1) / 2
        {8, 7, 4, "vertical, below wraps to y 0"},    // (8 + 0 + 1) / 2
        {31, 4, 3, "horizontal, right wraps to x 0"}, // (5 + 0 + 1) / 2
        {18, 7, 3, "both, below wraps to y 0"},       // (0 + 0 + 8 + 3 + 2) / 4
    };
    const SPixels p = DecodeBlocks(TwoBitLevel(rows, kinds), 4, 2, 32, 8, true);
    // Weight of white in eighths for modulation values 0 to 3.
    static const int kWeights[4] = {0, 3, 5, 8};
    for (const SCase& c : cases)
        EXPECT_EQ(WeightAt(p, c.x, c.y), c.weight) << c.what << " at " << c.x << ", " << c.y;
    // Stored and direct pixels keep their own values.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const char v = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // A dot has no value to compare with; the cases above cover a choice of these pixels.
            if (v == '.')
                continue;
            ASSERT_EQ(WeightAt(p, x, y), kWeights[v - '0']) << x << ", " << y;
        }
}

TEST(PvrtcEncoder, PacksTwoBitInterpolatedBlocks)
{
    uint8_t values[32] = {};
    // Filling the unstored places too shows that the packer skips them.
    for (int i = 0; i < 32; ++i)
        values[i] = 2;  // binary 10: flag pixels keep the high bit
    struct SCase {
        texwriter::EPvrtcNeighbours kind;
        uint32_t word;
    };
    // Sixteen stored pixels of binary 10 give 0xAAAAAAAA, whose bit 0 is already clear for both
    // pairs. One pair sets bit 0, turning the last digit into B, and vertical also sets bit 20,
    // turning the third digit into B.
    const SCase cases[] = {{texwriter::EPvrtcNeighbours::kBothPairs, 0xAAAAAAAAu},
                           {texwriter::EPvrtcNeighbours::kHorizontal, 0xAAAAAAABu},
                           {texwriter::EPvrtcNeighbours::kVertical, 0xAABAAAABu}};
    for (const SCase& c : cases)
        EXPECT_EQ(texwriter::PackPvrtc2BitInterpolated(values, c.kind), c.word) << static_cast<int>(c.kind);
    values[1] = 1;  // not stored: ignored
    // Index 20 is pixel (4, 2), now binary 01. With both pairs it keeps its two bits and the digit
    // A becomes 9. In a horizontal block its low bit gives way to the flag 0, which leaves 8.
    values[20] = 1;
    EXPECT_EQ(texwriter::PackPvrtc2BitInterpolated(values, texwriter::EPvrtcNeighbours::kBothPairs), 0xAA9AAAAAu);
    EXPECT_EQ(texwriter::PackPvrtc2BitInterpolated(values, texwriter::EPvrtcNeighbours::kHorizontal), 0xAA8AAAABu);
}

TEST(PvrtcDecoder, TheTwiddledOrderInterleavesTheSmallerSideAndAppendsTheRest)
{
    struct SCase {
        uint32_t bx, by, nx, ny, index;
    };
    // Bits of by and bx alternate, by lowest, for as many bits as the smaller side has; what is
    // left of the larger coordinate goes above them. For (5, 2) of 8 x 4, x = 01 and y = 10
    // interleave to 6, and the remaining x bit adds 16, giving 22.
    const SCase cases[] = {{1, 0, 4, 4, 2}, {0, 1, 4, 4, 1}, {1, 1, 4, 4, 3}, {2, 0, 4, 4, 8}, {3, 3, 4, 4, 15},
                           {4, 0, 8, 4, 16}, {5, 2, 8, 4, 22}, {7, 3, 8, 4, 31}, {0, 2, 2, 4, 4}, {1, 3, 2, 4, 7}};
    for (const SCase& c : cases)
        EXPECT_EQ(Pvrtc::TwiddledIndex(c.bx, c.by, c.nx, c.ny), c.index) << c.bx << ", " << c.by << " of " << c.nx
                                                                         << " x " << c.ny;
    // A 32 x 16 level: 8 x 4 blocks, each found at its own centre.
    std::vector<SPvrtcBlock> blocks;
    // The level test goes through LayOutPvrtcBlocks as well as the decoder. An error common to
    // both would cancel out, which the fixed indices above would still catch.
    for (int i = 0; i < 32; ++i)
        blocks.push_back({0, texwriter::PackPvrtcColours(Distinct(i), kWhite, false)});
    const SPixels p = DecodeBlocks(blocks, 8, 4, 32, 16, false);
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 8; ++bx)
            EXPECT_EQ(p.At(4 * bx + 2, 4 * by + 2), Distinct(by * 8 + bx)) << bx << ", " << by;
}

TEST(PvrtcDecoder, LevelsUnderTwoBlocksAreCutFromTheTwoBlockArea)
{
    std::vector<SPvrtcBlock> blocks;
    for (int i = 0; i < 4; ++i)
        blocks.push_back({0, texwriter::PackPvrtcColours(Distinct(i), kWhite, false)});
    // The 4 x 4 picture is the top-left part of the 8 x 8 pixels that the four blocks cover, so
    // (2, 2) is still the centre of block 0.
    const SPixels four = DecodeBlocks(blocks, 2, 2, 4, 4, false);
    EXPECT_EQ(four.At(2, 2), Distinct(0));
    const SPixels one = DecodeBlocks(blocks, 2, 2, 1, 1, false);
    EXPECT_EQ(one.rgba.size(), 4u);
    // Two blocks each way at 8 bytes make 32, even for a single pixel.
    EXPECT_EQ(Pvrtc::LevelBytes(1, 1, false), 32u);
    // 8 x 8 pixels are just one 2-bit block wide, and the width is raised to two: 2 x 2 x 8 bytes.
    EXPECT_EQ(Pvrtc::LevelBytes(8, 8, true), 32u);
    std::vector<uint8_t> out(64, 0);
    // One byte less than the 32 a 4 x 4 level needs, so Decode has to compare the size it is
    // given.
    const std::vector<uint8_t> shortData(31, 0);
    EXPECT_FALSE(Pvrtc::Decode(shortData.data(), shortData.size(), 4, 4, false, true, out.data()));
    // 64 bytes are more than enough for this size, which leaves the width of 3 as the reason to
    // refuse.
    EXPECT_FALSE(Pvrtc::Decode(out.data(), out.size(), 3, 4, false, true, out.data())) << "not a power of two";
}

TEST(PvrtcEncoder, KeepsUniformPictures)
{
    // All channels are 0 or 255, values that survive the reduction to five or four bits, so the
    // round trip can be compared exactly.
    const SColour colours[] = {{255, 0, 0, 255}, kWhite, kBlack, {0, 0, 255, 255}, {0, 255, 0, 255}};
    for (bool twoBit : {false, true})
        for (const SColour& c : colours) {
            const texwriter::CRgbaPicture picture(32, 16, c);
            const std::vector<uint8_t> level = texwriter::EncodePvrtc(picture, twoBit);
            std::vector<uint8_t> out(32 * 16 * 4);
            ASSERT_TRUE(Pvrtc::Decode(level.data(), level.size(), 32, 16, twoBit, true, out.data()));
            for (size_t i = 0; i < out.size(); i += 4)
                ASSERT_EQ((SColour{out[i], out[i + 1], out[i + 2], out[i + 3]}), c)
                    << Text(c) << (twoBit ? " 2-bit" : " 4-bit") << " pixel " << i / 4;
        }
}

TEST_F(GfxTest, CompressedLevelsGoUpAtTheirSizesWhenGLHasTheExtension)
{
    struct SCase {
        int type;
        int width, height, mips;
        bool alpha;
        std::vector<int> sizes;
        GLenum format;
    };
    // Sizes are blocks of 8 bytes, at least 2 x 2. A 16 x 8 level in 4-bit has 4 x 2 blocks, 64
    // bytes; its 8 x 4 mip would have 2 x 1 and takes 32. An 8 x 8 level in 2-bit is raised from 1
    // x 2 blocks to 32 bytes. The mips field counts the levels after the first.
    const SCase cases[] = {{25, 16, 8, 1, true, {64, 32}, kGL_COMPRESSED_RGBA_PVRTC_4BPPV1},
                           {24, 8, 8, 0, false, {32}, kGL_COMPRESSED_RGB_PVRTC_2BPPV1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The recorder has to exist before the texture is loaded, so that the loader finds the
        // pretended extension. A new one for each case keeps the recorded uploads apart.
        CGLCallRecorder gl(true);
        const texwriter::CRgbaPicture picture(c.width, c.height, {255, 0, 0, 255});
        CGLTexture* t = Load(texwriter::BuildPvrTexture(c.type, picture, static_cast<uint32_t>(c.mips), c.alpha), true);
        EXPECT_NE(t->getGLTexture(), 0u);
        std::vector<int> sizes;
        for (const auto& u : gl.CompressedImages()) {
            sizes.push_back(u.imageSize);
            EXPECT_EQ(u.internalFormat, c.format);
        }
        EXPECT_EQ(sizes, c.sizes);
        // No level may also go up in decoded form.
        EXPECT_TRUE(gl.TexImages().empty());
        // This texture was not handed to the driver with Own, so the reference from Load is
        // released here.
        t->drop();
    }
}

TEST_F(GfxTest, OnMesaCompressedLevelsAreDecodedAndDrawn)
{
    // The counter may already include other textures, so only its growth is compared.
    const int before = GetTextureMemoryUsage();
    CGLCallRecorder gl;
    texwriter::CRgbaPicture picture(16, 16, {0, 0, 255, 255});
    picture.Fill(0, 8, 16, 16, {255, 0, 0, 255});  // the top half of the picture
    // Own leaves the driver with the only reference, so the test must not drop the texture itself.
    CGLTexture* t = Own(Load(texwriter::BuildPvrTexture(25, picture, 1), false));
    ASSERT_NE(t->getGLTexture(), 0u);
    EXPECT_EQ(gl.Count(CGLCallRecorder::kCompressedTexImage2D), 0);
    // One upload for the 16 x 16 level and one for its 8 x 8 mip.
    ASSERT_EQ(gl.TexImages().size(), 2u);
    EXPECT_EQ(gl.TexImages()[0].format, static_cast<GLenum>(GL_RGBA));
    EXPECT_EQ(gl.TexImages()[0].type, static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // The growth expected is 256 bytes, the size of the 8 x 8 level in RGBA.
    EXPECT_EQ(GetTextureMemoryUsage() - before, 8 * 8 * 4) << "registered as it went up";
    BeginFrame();
    // Sixteen texels over 160 pixels make each one 10 pixels wide and high.
    Draw(t, rect<float>(0, 0, 160, 160));
    EndFrame();
    // Texels of data rows 14 and 2-3, where no neighbouring block blends in.
    EXPECT_EQ(At(85, 15), (platform::SRgba{255, 0, 0, 255}));
    // The picture's top row is the last data row: y = 15 is 1.5 texels from the top, data row 14,
    // and y = 134 is 13.4 down, between rows 2 and 3. The colours change between rows 7 and 8 and
    // at the wrap, and both samples keep clear of these.
    EXPECT_EQ(At(85, 134), (platform::SRgba{0, 0, 255, 255}));
}

} // namespace
