/*
 * Reads a PVR texture header from raw bytes and decides whether its levels may be loaded.
 * ParseHeader only copies fields; CheckHeader then tests them in an order where later steps rely
 * on earlier ones, and returns the text of the first failure. BlockRuleOf is the single table
 * behind both the known-type test and the level sizes, so a type missing from it is refused.
 */
#include "baselib/PvrHeader.h"

#include <cstring>

#include "Utils/ByteOrder.h"

namespace PvrFormat {

bool IsTag(const uint8_t* bytes)
{
    return std::memcmp(bytes, kTag, sizeof kTag) == 0;
}

SHeader ParseHeader(const uint8_t* b)
{
    SHeader h;
    h.headerSize = ByteOrder::GetLE32(b + 0);
    h.height = ByteOrder::GetLE32(b + 4);
    h.width = ByteOrder::GetLE32(b + 8);
    h.mipCount = ByteOrder::GetLE32(b + 12);
    h.flags = ByteOrder::GetLE32(b + 16);
    h.dataSize = ByteOrder::GetLE32(b + 20);
    h.bitsPerPixel = ByteOrder::GetLE32(b + 24);
    for (int i = 0; i < 4; ++i)
        h.masks[i] = ByteOrder::GetLE32(b + 28 + 4 * i);
    h.pvrTag = ByteOrder::GetLE32(b + 44);
    h.surfaces = ByteOrder::GetLE32(b + 48);
    return h;
}

bool HasValidMarks(const SHeader& header)
{
    const uint8_t tag[4] = {'P', 'V', 'R', '!'};
    return (header.headerSize & 0xFF) == static_cast<uint32_t>(kHeaderSize) &&
           header.pvrTag == ByteOrder::GetLE32(tag);
}

bool BlockRuleOf(int type, SBlockRule& rule)
{
    switch (type) {
    case kARGB1555:
    case kRGBA4444:
    case kRGBA5551:
    case kRGBA8888:
    case kRGB565:
    case kRGB888:
    case kLuminance8:
    case kLuminanceAlpha88:
        rule = {1, 1, 1, 1};
        return true;
    case kPVRTC2:
        rule = {8, 4, 2, 32};
        return true;
    case kPVRTC4:
        rule = {4, 4, 2, 16};
        return true;
    default:
        return false;
    }
}

bool IsKnownType(int type)
{
    SBlockRule rule;
    return BlockRuleOf(type, rule);
}

bool IsPvrtc(int type)
{
    return type == kPVRTC2 || type == kPVRTC4;
}

int NaturalBitsPerPixel(int type)
{
    switch (type) {
    case kRGBA8888:
        return 32;
    case kRGB888:
        return 24;
    case kLuminance8:
        return 8;
    case kPVRTC2:
        return 2;
    case kPVRTC4:
        return 4;
    default:
        // Known types without a case above have 16 bits, so a new type of another depth needs its
        // own case.
        return IsKnownType(type) ? 16 : 0;
    }
}

uint64_t LevelSize(int type, uint32_t width, uint32_t height, uint32_t bitsPerPixel)
{
    SBlockRule r;
    if (!BlockRuleOf(type, r))
        return 0;
    uint64_t bx = width / static_cast<uint32_t>(r.width);
    uint64_t by = height / static_cast<uint32_t>(r.height);
    if (bx < static_cast<uint64_t>(r.least))
        bx = static_cast<uint64_t>(r.least);
    if (by < static_cast<uint64_t>(r.least))
        by = static_cast<uint64_t>(r.least);
    // The product is 64-bit, and division by 8 turns bits into bytes. An 8 x 8 kPVRTC2 level has 1
    // x 2 blocks, raised to 2 x 2: 4 * 32 * 2 / 8 = 32 bytes.
    return bx * by * static_cast<uint64_t>(r.factor) * bitsPerPixel / 8;
}

namespace {

bool IsPowerOfTwo(uint32_t v)
{
    // v - 1 flips the lowest set bit and those below it, so only a single-bit value gives 0: 8 & 7
    // is 0, but 12 & 11 is 8.
    return v != 0 && (v & (v - 1)) == 0;
}

} // namespace

const char* CheckHeader(const SHeader& h, uint64_t available, uint32_t maxSide)
{
    if (!HasValidMarks(h))
        return "bad header size or tag";
    const int type = h.PixelType();
    if (!IsKnownType(type))
        return "unknown pixel type";
    // Needs the type test first: an unknown type yields 0 here, which a header claiming 0 bits
    // would match.
    if (h.bitsPerPixel != static_cast<uint32_t>(NaturalBitsPerPixel(type)))
        return "bits per pixel do not match the pixel type";
    if (h.width < 1 || h.height < 1 || h.width > maxSide || h.height > maxSide)
        return "side outside the supported range";
    if (IsPvrtc(type) && (!IsPowerOfTwo(h.width) || !IsPowerOfTwo(h.height)))
        return "compressed side not a power of two";
    if (h.dataSize > available)
        return "data beyond the end of the input";
    // No level below 1 x 1.
    uint32_t largest = h.width > h.height ? h.width : h.height;
    uint32_t maxMips = 0;
    // Counts halvings of the longer side: 8 x 2 goes 8, 4, 2, 1 and allows 3 levels after the
    // first. This also bounds the size loop below.
    while (largest > 1) {
        largest >>= 1;
        ++maxMips;
    }
    if (h.mipCount > maxMips)
        return "more levels than the sides allow";
    uint64_t total = 0;
    uint32_t w = h.width;
    uint32_t hh = h.height;
    // Inclusive, since mipCount leaves out the first level. A side that reaches 1 stays there
    // while the other keeps halving.
    for (uint32_t level = 0; level <= h.mipCount; ++level) {
        total += LevelSize(type, w, hh, h.bitsPerPixel);
        w = w / 2 > 0 ? w / 2 : 1;
        hh = hh / 2 > 0 ? hh / 2 : 1;
    }
    // Data left over after the last level is accepted.
    if (total > h.dataSize)
        return "levels beyond the data";
    return nullptr;
}

} // namespace PvrFormat
