#pragma once
// A simple PVRTC encoder for fixtures and generated data: each block takes
// the darkest and brightest corner of its pixels as colours A and B and
// gives every pixel the nearest of the four (4-bit) or two (2-bit direct)
// blends of them. Good enough for flat and blocky pictures; uniform pictures
// of representable colours come back exactly. Also the parts to build
// levels of hand-picked blocks.
#include <cstdint>
#include <vector>

#include "texwriter/RgbaPicture.h"

namespace texwriter {

// Colour word of a block: A in bits 0-15 (bit 0 the mode bit), B in 16-31;
// opaque colours when both alphas are 255, else the translucent forms.
uint32_t PackPvrtcColours(SColour a, SColour b, bool modeBit);
// A block as stored: modulation word, then colour word (little-endian).
struct SPvrtcBlock {
    uint32_t modulation = 0;
    uint32_t colours = 0;
};
// Which neighbours the unstored pixels of a 2-bit interpolated block (mode
// bit set) take their weight from.
enum class EPvrtcNeighbours { kBothPairs, kHorizontal, kVertical };
// Modulation word of a 2-bit interpolated block from the values (0-3) of
// its 8 x 4 pixels, values[y * 8 + x]; those with odd x + y are not stored
// and ignored. Pixel (0, 0), and (4, 2) with one pair, hold only 0 or 3
// (1 becomes 0, 2 becomes 3): their low bit says which neighbours count.
uint32_t PackPvrtc2BitInterpolated(const uint8_t (&values)[32], EPvrtcNeighbours kind);
// Blocks given in picture order (row by row) laid out in the twiddled order.
std::vector<uint8_t> LayOutPvrtcBlocks(const std::vector<SPvrtcBlock>& blocks, int blocksX, int blocksY);
// One level of the picture (sides powers of two).
std::vector<uint8_t> EncodePvrtc(const CRgbaPicture& picture, bool twoBit);

} // namespace texwriter
