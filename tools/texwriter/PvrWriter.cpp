/*
 * Turns pictures into texture files in memory and stores bytes on disk. BuildPvrTexture encodes
 * the picture with EncodeLevel, halves it for each further level and hands the joined bytes to
 * BuildPvrFile, which puts the tag and header in front. BuildPvrFile also works alone on raw
 * bytes; it writes the options as given and doesn't compare them with the bytes, which is how
 * headers that contradict their data are made.
 */
#include "texwriter/PvrWriter.h"

#include <cerrno>
#include <cstring>

#include "Utils/ByteOrder.h"
#include "baselib/PvrHeader.h"
#include "baselib/ReplaceFile.h"
#include "texwriter/PvrtcEncoder.h"

namespace texwriter {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    uint8_t b[2];
    ByteOrder::PutLE16(b, static_cast<uint16_t>(v));
    out.insert(out.end(), b, b + 2);
}

// Scales 0-255 to the range of the given bits, rounded to nearest by the 127, about half of 255.
// With 5 bits 128 gives 4095 / 255 = 16, and 255 gives the full 31.
uint32_t Bits(uint8_t v, int bits)
{
    return (static_cast<uint32_t>(v) * ((1u << bits) - 1) + 127) / 255;
}

} // namespace

std::vector<uint8_t> BuildPvrFile(const SPvrFileOptions& o, const std::vector<uint8_t>& levels)
{
    // Starts as zeros up to the data offset, so header fields not set below read as 0.
    std::vector<uint8_t> out(PvrFormat::kDataOffset, 0);
    std::memcpy(out.data(), PvrFormat::kTag, PvrFormat::kTagSize);
    if (o.badTag)
        out[3] = 'Y';
    uint8_t* h = out.data() + PvrFormat::kTagSize;
    // Only a negative value means "not forced"; a forced 0 is written as 0.
    const int bpp = o.bitsPerPixel >= 0 ? static_cast<int>(o.bitsPerPixel) : PvrFormat::NaturalBitsPerPixel(o.type);
    ByteOrder::PutLE32(h + 0, o.headerSize);
    ByteOrder::PutLE32(h + 4, o.height);
    ByteOrder::PutLE32(h + 8, o.width);
    ByteOrder::PutLE32(h + 12, o.mipCount);
    // The type is cut to its low byte, so it can't spill into the flag bits above.
    ByteOrder::PutLE32(h + 16, static_cast<uint32_t>(o.type & 0xFF) | (o.alphaFlag ? PvrFormat::kAlphaFlag : 0u));
    // The option has 64 bits so that -1 stays apart from every 32-bit size that can be forced.
    ByteOrder::PutLE32(h + 20, static_cast<uint32_t>(o.dataSize >= 0 ? o.dataSize : static_cast<int64_t>(levels.size())));
    ByteOrder::PutLE32(h + 24, static_cast<uint32_t>(bpp));
    std::memcpy(h + 44, o.badPvrTag ? "PVR?" : "PVR!", 4);
    ByteOrder::PutLE32(h + 48, 1);
    out.insert(out.end(), levels.begin(), levels.end());
    return out;
}

std::vector<uint8_t> EncodeLevel(int type, const CRgbaPicture& p)
{
    // PVRTC stores blocks, not single pixels, so these types can't go through the loop below.
    if (type == PvrFormat::kPVRTC2 || type == PvrFormat::kPVRTC4)
        return EncodePvrtc(p, type == PvrFormat::kPVRTC2);
    std::vector<uint8_t> out;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const SColour c = p.At(x, y);
            // The added 1 rounds the mean to nearest: 10, 10 and 12 give 33 / 3 = 11.
            const auto luminance = static_cast<uint8_t>((c.r + c.g + c.b + 1) / 3);
            switch (type) {
            case PvrFormat::kARGB1555:
                // Alpha has a single bit here, set from 128 up; RGBA5551 below cuts at the same
                // value but keeps the bit at the bottom.
                Put16(out, (c.a >= 128 ? 0x8000u : 0u) | Bits(c.r, 5) << 10 | Bits(c.g, 5) << 5 | Bits(c.b, 5));
                break;
            case PvrFormat::kRGBA4444:
                Put16(out, Bits(c.r, 4) << 12 | Bits(c.g, 4) << 8 | Bits(c.b, 4) << 4 | Bits(c.a, 4));
                break;
            case PvrFormat::kRGBA5551:
                Put16(out, Bits(c.r, 5) << 11 | Bits(c.g, 5) << 6 | Bits(c.b, 5) << 1 | (c.a >= 128 ? 1u : 0u));
                break;
            case PvrFormat::kRGBA8888:
                out.insert(out.end(), {c.r, c.g, c.b, c.a});
                break;
            case PvrFormat::kRGB565:
                Put16(out, Bits(c.r, 5) << 11 | Bits(c.g, 6) << 5 | Bits(c.b, 5));
                break;
            case PvrFormat::kRGB888:
                out.insert(out.end(), {c.r, c.g, c.b});
                break;
            case PvrFormat::kLuminance8:
                out.push_back(luminance);
                break;
            case PvrFormat::kLuminanceAlpha88:
                out.insert(out.end(), {luminance, c.a});
                break;
            default:
                return {};
            }
        }
    return out;
}

std::vector<uint8_t> BuildPvrTexture(int type, const CRgbaPicture& picture, uint32_t mipCount, bool alphaFlag)
{
    SPvrFileOptions o;
    o.type = type;
    o.width = static_cast<uint32_t>(picture.Width());
    o.height = static_cast<uint32_t>(picture.Height());
    o.mipCount = mipCount;
    o.alphaFlag = alphaFlag;
    std::vector<uint8_t> levels;
    CRgbaPicture level = picture;
    // The count excludes level 0, so the loop runs once more than it says: an 8 x 8 picture with
    // mipCount 2 stores 8 x 8, 4 x 4 and 2 x 2.
    for (uint32_t i = 0; i <= mipCount; ++i) {
        const std::vector<uint8_t> bytes = EncodeLevel(type, level);
        levels.insert(levels.end(), bytes.begin(), bytes.end());
        // Each level comes from the one before, not from the original, so the rounding of the
        // means adds up slightly.
        level = level.Halved();
    }
    return BuildPvrFile(o, levels);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error)
{
    if (ReplaceFileContents(path.c_str(), bytes.data(), bytes.size()))
        return true;
    if (error)
        *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
}

} // namespace texwriter
