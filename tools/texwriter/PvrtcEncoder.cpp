/*
 * Compresses one picture level into PVRTC blocks of two 32-bit words. EncodePvrtc picks two
 * colours per block, packs them with PackPvrtcColours, then chooses a blend for each pixel;
 * LayOutPvrtcBlocks puts the finished blocks into stored order. PackPvrtc2BitInterpolated isn't on
 * that path and serves hand-built blocks. Each block is fitted on its own, while a PVRTC decoder
 * blends colours across neighbouring blocks, so detailed pictures come back only roughly.
 */
#include "texwriter/PvrtcEncoder.h"

#include <algorithm>

#include "Utils/ByteOrder.h"
#include "baselib/PvrtcDecoder.h"

namespace texwriter {

namespace {

// Rounds to the nearest step: 200 in 4 bits gives (3000 + 127) / 255 = 12.
uint32_t Quantise(uint8_t v, int bits)
{
    const uint32_t top = (1u << bits) - 1;
    return (static_cast<uint32_t>(v) * top + 127) / 255;
}

// Sum of the squared differences of the four channels, at most 4 x 255 x 255 = 260100, well below
// the start value of the search in EncodePvrtc.
int Distance(const uint8_t* x, const uint8_t* y)
{
    int d = 0;
    for (int i = 0; i < 4; ++i)
        d += (x[i] - y[i]) * (x[i] - y[i]);
    return d;
}

} // namespace

uint32_t PackPvrtcColours(SColour a, SColour b, bool modeBit)
{
    // One test picks the form of both colours: a single translucent one puts both into the form
    // with 3 bits of alpha and fewer bits of colour.
    const bool opaque = a.a == 255 && b.a == 255;
    uint32_t wa = 0;
    uint32_t wb = 0;
    if (opaque) {
        // Blue of A has one bit less than blue of B, because bit 0 of the word is kept free for
        // the mode bit. Bit 15 of each half marks the opaque form.
        wa = 0x8000 | Quantise(a.r, 5) << 10 | Quantise(a.g, 5) << 5 | Quantise(a.b, 4) << 1;
        wb = 0x8000 | Quantise(b.r, 5) << 10 | Quantise(b.g, 5) << 5 | Quantise(b.b, 5);
    } else {
        // Alpha fills bits 12 to 14 and bit 15 stays 0, which marks the translucent form.
        wa = Quantise(a.a, 3) << 12 | Quantise(a.r, 4) << 8 | Quantise(a.g, 4) << 4 | Quantise(a.b, 3) << 1;
        wb = Quantise(b.a, 3) << 12 | Quantise(b.r, 4) << 8 | Quantise(b.g, 4) << 4 | Quantise(b.b, 4);
    }
    return wa | (wb << 16) | (modeBit ? 1u : 0u);
}

uint32_t PackPvrtc2BitInterpolated(const uint8_t (&values)[32], EPvrtcNeighbours kind)
{
    uint32_t word = 0;
    int shift = 0;
    // i % 8 is x and i / 8 is y. The 16 pixels with even x + y take 2 bits each and fill the word
    // exactly; (4, 2) is the eleventh of them and so lies at bit 20.
    for (int i = 0; i < 32; ++i)
        if (((i % 8 + i / 8) & 1) == 0) {
            word |= (values[i] & 3u) << shift;
            shift += 2;
        }
    // The low bits of (0, 0) and, with one pair, of (4, 2) are the flags.
    word &= ~1u;
    if (kind != EPvrtcNeighbours::kBothPairs) {
        // Bit 0 set says that one pair counts, and bit 20 then tells which: 0 horizontal, 1
        // vertical. With both pairs bit 20 stays part of the pixel's value.
        word = (word & ~(1u << 20)) | 1u;
        if (kind == EPvrtcNeighbours::kVertical)
            word |= 1u << 20;
    }
    return word;
}

std::vector<uint8_t> LayOutPvrtcBlocks(const std::vector<SPvrtcBlock>& blocks, int blocksX, int blocksY)
{
    // Starts as zeros, so places without a given block hold zero words; blocks beyond the grid are
    // ignored.
    std::vector<uint8_t> out(static_cast<size_t>(blocksX) * blocksY * Pvrtc::kBlockBytes, 0);
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx) {
            const size_t i = static_cast<size_t>(by) * blocksX + bx;
            if (i >= blocks.size())
                continue;
            uint8_t* p = &out[static_cast<size_t>(Pvrtc::TwiddledIndex(bx, by, blocksX, blocksY)) * Pvrtc::kBlockBytes];
            ByteOrder::PutLE32(p, blocks[i].modulation);
            ByteOrder::PutLE32(p + 4, blocks[i].colours);
        }
    return out;
}

std::vector<uint8_t> EncodePvrtc(const CRgbaPicture& picture, bool twoBit)
{
    // A block covers 8 x 4 pixels with 2 bits per pixel and 4 x 4 with 4 bits, 8 bytes either way.
    const int bw = twoBit ? 8 : 4;
    const int nx = Pvrtc::BlocksAcross(picture.Width(), twoBit);
    const int ny = Pvrtc::BlocksDown(picture.Height());
    std::vector<SPvrtcBlock> blocks(static_cast<size_t>(nx) * ny);
    for (int by = 0; by < ny; ++by)
        for (int bx = 0; bx < nx; ++bx) {
            // Pixels beyond a small level repeat it.
            auto pixel = [&](int lx, int ly) {
                return picture.At((bx * bw + lx) % picture.Width(), (by * 4 + ly) % picture.Height());
            };
            // Least and greatest value are taken per channel, so neither need be a colour of the
            // block: a red and a blue pixel give black and magenta. The start values are reversed
            // so that the first pixel replaces both.
            SColour lo{255, 255, 255, 255};
            SColour hi{0, 0, 0, 0};
            for (int ly = 0; ly < 4; ++ly)
                for (int lx = 0; lx < bw; ++lx) {
                    const SColour c = pixel(lx, ly);
                    lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b), std::min(lo.a, c.a)};
                    hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b), std::max(hi.a, c.a)};
                }
            SPvrtcBlock& block = blocks[static_cast<size_t>(by) * nx + bx];
            block.colours = PackPvrtcColours(lo, hi, false);
            // Unpacked again so that the search below compares with the colours left after
            // quantising, not with the exact ones.
            const Pvrtc::SBlockColours q = Pvrtc::UnpackColours(block.colours);
            // Share of colour B in eighths for each stored value. The 2-bit direct form has only 0
            // and 8.
            static const int kWeights[4] = {0, 3, 5, 8};
            for (int ly = 0; ly < 4; ++ly)
                for (int lx = 0; lx < bw; ++lx) {
                    const SColour c = pixel(lx, ly);
                    const uint8_t want[4] = {c.r, c.g, c.b, c.a};
                    int best = 0;
                    int bestDistance = 1 << 30;
                    for (int v = 0; v < (twoBit ? 2 : 4); ++v) {
                        const int w = twoBit ? 8 * v : kWeights[v];
                        uint8_t blend[4];
                        // The 4 rounds to nearest: A 0, B 255 and weight 3 give (765 + 4) / 8 =
                        // 96.
                        for (int ch = 0; ch < 4; ++ch)
                            blend[ch] = static_cast<uint8_t>((q.a[ch] * (8 - w) + q.b[ch] * w + 4) / 8);
                        const int d = Distance(want, blend);
                        // On a tie the lower value stays, so a block of one colour gets 0
                        // throughout.
                        if (d < bestDistance) {
                            bestDistance = d;
                            best = v;
                        }
                    }
                    // One bit per pixel, or two: in a 4-bit block pixel (1, 2) starts at bit 2 x
                    // (2 x 4 + 1) = 18. Both forms fill the 32 bits.
                    if (twoBit)
                        block.modulation |= static_cast<uint32_t>(best) << (ly * 8 + lx);
                    else
                        block.modulation |= static_cast<uint32_t>(best) << (2 * (ly * 4 + lx));
                }
        }
    return LayOutPvrtcBlocks(blocks, nx, ny);
}

} // namespace texwriter
