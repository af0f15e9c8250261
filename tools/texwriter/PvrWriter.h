#pragma once
// Writer of texture files: the tag "BTEXpvr\0", the 52-byte PVR header and
// the levels, for every pixel type, from a picture (levels made by halving)
// or from raw level bytes; the header can be damaged on purpose for the
// loader's checks.
#include <cstdint>
#include <string>
#include <vector>

#include "texwriter/RgbaPicture.h"

namespace texwriter {

struct SPvrFileOptions {
    int type = 18;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t mipCount = 0;      // levels after the first
    bool alphaFlag = false;     // flag bit 15
    // Damage: a wrong size byte, tag or "PVR!", or forced sizes.
    uint32_t headerSize = 52;
    bool badTag = false;
    bool badPvrTag = false;
    int64_t dataSize = -1;      // -1: the bytes given
    int64_t bitsPerPixel = -1;  // -1: the type's
};

// The file with the given level bytes (all levels back to back).
std::vector<uint8_t> BuildPvrFile(const SPvrFileOptions& options, const std::vector<uint8_t>& levels);
// The bytes of one level of the picture in the type's pixel layout; the
// luminance types take the mean of red, green and blue. Empty for an
// unknown type.
std::vector<uint8_t> EncodeLevel(int type, const CRgbaPicture& picture);
// A whole texture file: level 0 is the picture, each further level half
// the one before.
std::vector<uint8_t> BuildPvrTexture(int type, const CRgbaPicture& picture, uint32_t mipCount = 0,
                                     bool alphaFlag = false);
// Writes bytes through a temporary file; false with a reason.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error = nullptr);

} // namespace texwriter
