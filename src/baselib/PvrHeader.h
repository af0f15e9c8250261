#pragma once
// The texture file: the 8-byte tag "BTEXpvr\0", a 52-byte version 2 PVR
// header and the levels (little-endian u32 fields). Free of GL and of the
// game, so that every loader (the world's textures, the menus' movies) reads
// the same layout and applies the same checks before touching the data.
#include <cstddef>
#include <cstdint>

namespace PvrFormat {

constexpr char kTag[8] = {'B', 'T', 'E', 'X', 'p', 'v', 'r', '\0'};
constexpr int kTagSize = 8;
constexpr int kHeaderSize = 52;                 // the header after the tag
constexpr int kDataOffset = kTagSize + kHeaderSize;
constexpr uint32_t kAlphaFlag = 0x8000;         // compressed data has alpha

// Pixel types (the low byte of the flags).
enum EPixelType : int {
    kARGB1555 = 1,
    kRGBA4444 = 16,
    kRGBA5551 = 17,
    kRGBA8888 = 18,
    kRGB565 = 19,
    kRGB888 = 21,
    kLuminance8 = 22,
    kLuminanceAlpha88 = 23,
    kPVRTC2 = 24,
    kPVRTC4 = 25,
};

// How one level of a type is measured: blocks of w x h pixels, at least
// `least` blocks along each side, `factor` pixels' worth of bits per block.
struct SBlockRule {
    int width;
    int height;
    int least;
    int factor;
};

struct SHeader {
    uint32_t headerSize = 0;
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t mipCount = 0;      // levels after the first
    uint32_t flags = 0;
    uint32_t dataSize = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t masks[4] = {};
    uint32_t pvrTag = 0;
    uint32_t surfaces = 0;

    int PixelType() const { return static_cast<int>(flags & 0xFF); }
    bool HasAlpha() const { return (flags & kAlphaFlag) != 0; }
    int Levels() const { return static_cast<int>(mipCount) + 1; }
};

// Whether the 8 bytes are the tag.
bool IsTag(const uint8_t* bytes);
// Takes the fields of the 52 header bytes.
SHeader ParseHeader(const uint8_t* bytes);
// The size byte is 52 and the tag at header offset 44 is "PVR!".
bool HasValidMarks(const SHeader& header);
bool IsKnownType(int type);
bool IsPvrtc(int type);
// False for an unknown type.
bool BlockRuleOf(int type, SBlockRule& rule);
// Bits per pixel that the type's pixels really have.
int NaturalBitsPerPixel(int type);
// Byte size of a level of w x h by the type's rule and the header's bits
// per pixel (the divisions truncate); 0 for an unknown type.
uint64_t LevelSize(int type, uint32_t width, uint32_t height, uint32_t bitsPerPixel);

// Why a header cannot be loaded, or null when it can: the marks, the type,
// bits per pixel that disagree with the type, sides outside 1..maxSide (and
// PVRTC sides that are not powers of two), more levels than the sides allow,
// data beyond the `available` bytes that follow the header, or levels beyond
// the data.
const char* CheckHeader(const SHeader& header, uint64_t available, uint32_t maxSide);

} // namespace PvrFormat
