#include "baselib/PvrtcDecoder.h"

#include <vector>

#include "Utils/ByteOrder.h"

namespace Pvrtc {

namespace {

bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

uint8_t Expand5(uint32_t v)
{
    return static_cast<uint8_t>((v << 3) | (v >> 2));
}

uint8_t Expand4(uint32_t v)
{
    return static_cast<uint8_t>(v * 17);
}

uint8_t Expand3(uint32_t v)
{
    return static_cast<uint8_t>((v << 5) | (v << 2) | (v >> 1));
}

// Translucent alpha: 3 bits that are the top of a 4-bit value.
uint8_t ExpandAlpha3(uint32_t v)
{
    return Expand4(v << 1);
}

int WrapIndex(int v, int n)
{
    v %= n;
    return v < 0 ? v + n : v;
}

// Modulation value (0..3) to weight of B in eighths.
constexpr uint8_t kWeights[4] = {0, 3, 5, 8};
constexpr uint8_t kPunchWeights[4] = {0, 4, 4, 8};

// How a pixel of the padded area gets its weight in the 2-bit modes.
enum : uint8_t {
    kStored = 0,      // from its own modulation bits
    kBothPairs = 1,   // rounded mean of left, right, above and below
    kHorizontal = 2,  // rounded mean of left and right
    kVertical = 3,    // rounded mean of above and below
};

// 4 x 4 pixels of two bits each, row by row from bit 0.
void UnpackFourBit(uint32_t m, bool punchThrough, uint8_t* weight, uint8_t* punch, int stride)
{
    const uint8_t* table = punchThrough ? kPunchWeights : kWeights;
    for (int ly = 0; ly < 4; ++ly, weight += stride, punch += stride)
        for (int lx = 0; lx < 4; ++lx, m >>= 2) {
            const uint32_t v = m & 3;
            weight[lx] = table[v];
            punch[lx] = punchThrough && v == 2;
        }
}

// 8 x 4 pixels of one bit each: A or B.
void UnpackTwoBitDirect(uint32_t m, uint8_t* weight, int stride)
{
    for (int ly = 0; ly < 4; ++ly, weight += stride)
        for (int lx = 0; lx < 8; ++lx, m >>= 1)
            weight[lx] = (m & 1) ? 8 : 0;
}

// 8 x 4 pixels, two bits for each pixel with even x + y, row by row from
// bit 0. Bit 0 (the low bit of pixel (0, 0)) chooses both neighbour pairs
// (0) or one pair (1); with one pair, bit 20 (the low bit of pixel (4, 2))
// chooses vertical (1) or horizontal (0). A pixel whose low bit is such a
// flag keeps only its high bit: 0 or 3.
void UnpackTwoBitInterpolated(uint32_t m, uint8_t* weight, uint8_t* pending, int stride)
{
    uint8_t kind = kBothPairs;
    if (m & 1) {
        kind = (m & (1u << 20)) ? kVertical : kHorizontal;
        m = (m & ~(1u << 20)) | ((m >> 1) & (1u << 20));
    }
    m = (m & ~1u) | ((m >> 1) & 1);
    for (int ly = 0; ly < 4; ++ly, weight += stride, pending += stride)
        for (int lx = 0; lx < 8; ++lx) {
            if (((lx + ly) & 1) == 0) {
                weight[lx] = kWeights[m & 3];
                m >>= 2;
            } else {
                pending[lx] = kind;
            }
        }
}

// Unstored pixels from their neighbours, across block edges and wrapping at
// the picture's. The neighbours of a pixel with odd x + y have even x + y,
// so they are stored (or direct) pixels of whichever block holds them.
void FillPending(const std::vector<uint8_t>& pending, int pw, int ph, std::vector<uint8_t>& weight)
{
    for (int y = 0; y < ph; ++y) {
        const uint8_t* row = &weight[static_cast<size_t>(y) * pw];
        const uint8_t* above = &weight[static_cast<size_t>(y == 0 ? ph - 1 : y - 1) * pw];
        const uint8_t* below = &weight[static_cast<size_t>(y == ph - 1 ? 0 : y + 1) * pw];
        for (int x = 0; x < pw; ++x) {
            const uint8_t kind = pending[static_cast<size_t>(y) * pw + x];
            if (kind == kStored)
                continue;
            const int left = row[x == 0 ? pw - 1 : x - 1];
            const int right = row[x == pw - 1 ? 0 : x + 1];
            int w = 0;
            if (kind == kHorizontal)
                w = (left + right + 1) / 2;
            else if (kind == kVertical)
                w = (above[x] + below[x] + 1) / 2;
            else
                w = (left + right + above[x] + below[x] + 2) / 4;
            weight[static_cast<size_t>(y) * pw + x] = static_cast<uint8_t>(w);
        }
    }
}

} // namespace

int BlocksAcross(int width, bool twoBit)
{
    const int n = width / (twoBit ? 8 : 4);
    return n < 2 ? 2 : n;
}

int BlocksDown(int height)
{
    const int n = height / 4;
    return n < 2 ? 2 : n;
}

size_t LevelBytes(int width, int height, bool twoBit)
{
    return static_cast<size_t>(BlocksAcross(width, twoBit)) * static_cast<size_t>(BlocksDown(height)) * kBlockBytes;
}

uint32_t TwiddledIndex(uint32_t bx, uint32_t by, uint32_t blocksX, uint32_t blocksY)
{
    const uint32_t smaller = blocksX < blocksY ? blocksX : blocksY;
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < smaller; bit <<= 1, ++shift) {
        if (by & bit)
            index |= 1u << (2 * shift);
        if (bx & bit)
            index |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (blocksX > blocksY ? bx : by) >> shift;
    return index | (rest << (2 * shift));
}

SBlockColours UnpackColours(uint32_t w)
{
    SBlockColours c;
    const uint32_t a = w & 0xFFFF;
    if (a & 0x8000) {  // opaque: R5 G5 B4
        c.a[0] = Expand5((a >> 10) & 31);
        c.a[1] = Expand5((a >> 5) & 31);
        c.a[2] = Expand4((a >> 1) & 15);
        c.a[3] = 255;
    } else {  // translucent: A3 R4 G4 B3
        c.a[0] = Expand4((a >> 8) & 15);
        c.a[1] = Expand4((a >> 4) & 15);
        c.a[2] = Expand3((a >> 1) & 7);
        c.a[3] = ExpandAlpha3((a >> 12) & 7);
    }
    const uint32_t b = w >> 16;
    if (b & 0x8000) {  // opaque: R5 G5 B5
        c.b[0] = Expand5((b >> 10) & 31);
        c.b[1] = Expand5((b >> 5) & 31);
        c.b[2] = Expand5(b & 31);
        c.b[3] = 255;
    } else {  // translucent: A3 R4 G4 B4
        c.b[0] = Expand4((b >> 8) & 15);
        c.b[1] = Expand4((b >> 4) & 15);
        c.b[2] = Expand4(b & 15);
        c.b[3] = ExpandAlpha3((b >> 12) & 7);
    }
    return c;
}

bool Decode(const uint8_t* data, size_t size, int width, int height, bool twoBit, bool alpha, uint8_t* rgba)
{
    if (!data || !rgba || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || size < LevelBytes(width, height, twoBit))
        return false;
    const int bw = twoBit ? 8 : 4;
    const int bh = 4;
    const int nx = BlocksAcross(width, twoBit);
    const int ny = BlocksDown(height);
    // Levels under two blocks are decoded over the whole two-block area.
    const int pw = nx * bw;
    const int ph = ny * bh;

    // Per block in picture order: colours, modulation word, mode bit.
    const size_t blocks = static_cast<size_t>(nx) * static_cast<size_t>(ny);
    std::vector<SBlockColours> colours(blocks);
    std::vector<uint32_t> modulation(blocks);
    std::vector<uint8_t> mode(blocks);
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            const uint8_t* block = data + static_cast<size_t>(TwiddledIndex(bx, by, nx, ny)) * kBlockBytes;
            const size_t i = static_cast<size_t>(by) * nx + bx;
            modulation[i] = ByteOrder::GetLE32(block);
            const uint32_t colourWord = ByteOrder::GetLE32(block + 4);
            colours[i] = UnpackColours(colourWord);
            mode[i] = static_cast<uint8_t>(colourWord & 1);
        }

    // Modulation weight (0..8) and punch-through per pixel of the padded area.
    std::vector<uint8_t> weight(static_cast<size_t>(pw) * ph);
    std::vector<uint8_t> punch(static_cast<size_t>(pw) * ph, 0);
    std::vector<uint8_t> pending(twoBit ? static_cast<size_t>(pw) * ph : 0, kStored);
    bool anyPending = false;
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            const size_t bi = static_cast<size_t>(by) * nx + bx;
            const size_t origin = static_cast<size_t>(by) * bh * pw + static_cast<size_t>(bx) * bw;
            if (!twoBit)
                UnpackFourBit(modulation[bi], mode[bi] != 0, &weight[origin], &punch[origin], pw);
            else if (!mode[bi])
                UnpackTwoBitDirect(modulation[bi], &weight[origin], pw);
            else {
                UnpackTwoBitInterpolated(modulation[bi], &weight[origin], &pending[origin], pw);
                anyPending = true;
            }
        }
    if (anyPending)
        FillPending(pending, pw, ph, weight);

    // Bilinear spread between block centres, then the blend.
    const int denominator = bw * bh;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = x - bw / 2;
            const int py = y - bh / 2;
            const int bx0 = px >= 0 ? px / bw : -1;
            const int by0 = py >= 0 ? py / bh : -1;
            const int fx = px - bx0 * bw;
            const int fy = py - by0 * bh;
            const int x0 = WrapIndex(bx0, nx);
            const int x1 = WrapIndex(bx0 + 1, nx);
            const int y0 = WrapIndex(by0, ny);
            const int y1 = WrapIndex(by0 + 1, ny);
            const SBlockColours& c00 = colours[static_cast<size_t>(y0) * nx + x0];
            const SBlockColours& c10 = colours[static_cast<size_t>(y0) * nx + x1];
            const SBlockColours& c01 = colours[static_cast<size_t>(y1) * nx + x0];
            const SBlockColours& c11 = colours[static_cast<size_t>(y1) * nx + x1];
            const int w00 = (bw - fx) * (bh - fy);
            const int w10 = fx * (bh - fy);
            const int w01 = (bw - fx) * fy;
            const int w11 = fx * fy;
            const size_t pi = static_cast<size_t>(y) * pw + x;
            const int m = weight[pi];
            uint8_t* out = rgba + (static_cast<size_t>(y) * width + x) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                const int a = c00.a[ch] * w00 + c10.a[ch] * w10 + c01.a[ch] * w01 + c11.a[ch] * w11;
                const int b = c00.b[ch] * w00 + c10.b[ch] * w10 + c01.b[ch] * w01 + c11.b[ch] * w11;
                const int total = a * (8 - m) + b * m;
                out[ch] = static_cast<uint8_t>((total + 4 * denominator) / (8 * denominator));
            }
            if (!alpha)
                out[3] = 255;
            else if (punch[pi])
                out[3] = 0;
        }
    return true;
}

} // namespace Pvrtc
