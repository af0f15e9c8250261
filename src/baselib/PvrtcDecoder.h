#pragma once
// Decoder of PVRTC levels (2 and 4 bits per pixel) into RGBA8888, for GL
// drivers without the compressed formats. Each 64-bit block holds two
// colours (A, B) and per-pixel modulation; colours are spread bilinearly
// between block centres (wrapping at the edges) and every pixel blends its
// two spread colours by its modulation weight. Blocks are stored in the
// twiddled (interleaved-bit) order. Free of GL.
//
// 4-bit blocks are 4 x 4 pixels: 2 modulation bits per pixel, weights
// 0, 3/8, 5/8, 1; with the block's punch-through bit 0, 1/2, 1/2 with alpha
// 0, 1. 2-bit blocks are 8 x 4 pixels: the mode bit chooses 1 bit per pixel
// (A or B) or 2 bits for the pixels with even x + y, the others taking the
// rounded mean weight of their neighbours: all four, or (as flag bits in
// the stored values choose) only left and right, or only above and below.
// Neighbours across a block edge come from the adjacent block, wrapping at
// the edges of the level.
#include <cstddef>
#include <cstdint>

namespace Pvrtc {

constexpr int kBlockBytes = 8;

// Blocks along each side of a level (at least 2).
int BlocksAcross(int width, bool twoBit);
int BlocksDown(int height);
// Bytes of a level of w x h.
size_t LevelBytes(int width, int height, bool twoBit);
// Position of block (bx, by) in the data of a level of blocksX x blocksY
// blocks (powers of two).
uint32_t TwiddledIndex(uint32_t bx, uint32_t by, uint32_t blocksX, uint32_t blocksY);

// The two colours of a block's colour word, RGBA bytes each.
struct SBlockColours {
    uint8_t a[4];
    uint8_t b[4];
};
SBlockColours UnpackColours(uint32_t colourWord);

// Decodes one level of width x height from `data` (`size` bytes, at least
// LevelBytes) into rgba (width * height * 4 bytes), rows in data order.
// Without alpha the result is opaque. False (and rgba untouched) when the
// sides are not powers of two or the data is short.
bool Decode(const uint8_t* data, size_t size, int width, int height, bool twoBit, bool alpha, uint8_t* rgba);

} // namespace Pvrtc
