// Seeds: "BTEXpvr" blocks of every pixel type, with mipmaps, PVRTC-typed,
// and with damaged headers (sizes, tags, bits per pixel, data size).
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "texwriter/PvrWriter.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    texwriter::CRgbaPicture picture(16, 8, {200, 100, 50, 255});
    // One quarter gets another colour and half alpha, so formats with and without alpha bits give
    // different results.
    picture.Fill(0, 0, 8, 4, {10, 20, 30, 128});
    for (int type : {0x01, 0x10, 0x11, 0x12, 0x13, 0x15, 0x16, 0x17})
        for (uint32_t mips : {0u, 4u})
            seeds.Add("type" + std::to_string(type) + "-mips" + std::to_string(mips),
                      texwriter::BuildPvrTexture(type, picture, mips, type == 0x12));
    for (int type : {0x18, 0x19}) {
        texwriter::SPvrFileOptions o;
        o.type = type;
        o.width = 16;
        o.height = 16;
        o.alphaFlag = true;
        // 128 bytes is 16 by 16 at 4 bits per pixel; at 2 bits 64 would be enough.
        seeds.Add("pvrtc" + std::to_string(type), texwriter::BuildPvrFile(o, std::vector<uint8_t>(128, 0x55)));
    }
    struct damage {
        const char* name;
        void (*apply)(texwriter::SPvrFileOptions&);
    } damages[] = {
        {"header-size", [](texwriter::SPvrFileOptions& o) { o.headerSize = 44; }},
        {"tag", [](texwriter::SPvrFileOptions& o) { o.badTag = true; }},
        {"pvr-tag", [](texwriter::SPvrFileOptions& o) { o.badPvrTag = true; }},
        {"data-size-short", [](texwriter::SPvrFileOptions& o) { o.dataSize = 511; }},
        {"data-size-huge", [](texwriter::SPvrFileOptions& o) { o.dataSize = 0xFFFFFFFFll; }},
        {"bpp", [](texwriter::SPvrFileOptions& o) { o.bitsPerPixel = 1; }},
        {"huge", [](texwriter::SPvrFileOptions& o) { o.width = 0x40000000; o.height = 0x40000000; }},
        {"zero", [](texwriter::SPvrFileOptions& o) { o.width = 0; }},
        {"mips", [](texwriter::SPvrFileOptions& o) { o.mipCount = 0xFFFFFFFF; }},
        {"type14", [](texwriter::SPvrFileOptions& o) { o.type = 0x14; }},
    };
    // Options are made anew for each entry, so damages do not add up. The data is 512 bytes, 16 by
    // 8 at 4 bytes per pixel, which makes 511 one byte short. In "huge", the width 0x40000000
    // times 4 is already 2^32, which wraps to 0 in 32 bits.
    for (const damage& d : damages) {
        texwriter::SPvrFileOptions o;
        o.type = 0x12;
        o.width = 16;
        o.height = 8;
        d.apply(o);
        seeds.Add(std::string("damaged-") + d.name, texwriter::BuildPvrFile(o, std::vector<uint8_t>(512, 7)));
    }
    // The input ends one byte after the eight-byte tag, before any complete header field.
    seeds.Add("short", std::vector<uint8_t>{'B', 'T', 'E', 'X', 'p', 'v', 'r', 0, 52});
    return seeds.Finish();
}
