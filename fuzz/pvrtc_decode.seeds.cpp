// Seeds for pvrtc_decode: levels of the project's PVRTC encoder.
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "texwriter/PvrtcEncoder.h"

// Writes inputs in the target's own format: a byte each for the powers of two of width and height,
// a mode byte, then the level data. Pictures of four sizes go through the encoder in both bit
// depths, and hand-packed blocks add interpolation kinds.
int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    for (int twoBit = 0; twoBit < 2; ++twoBit)
        for (int sides : {0x22, 0x43, 0x55, 0x34}) {
            // The high digit is the width's power and the low digit the height's: 0x43 gives 4 and
            // 3, a picture of 16 x 8.
            const int lw = sides >> 4;
            const int lh = sides & 15;
            texwriter::CRgbaPicture p(1 << lw, 1 << lh, {30, 60, 90, 255});
            p.Fill(0, 0, (1 << lw) / 2, (1 << lh) / 2, {250, 10, 10, 100});
            // Bit 1 of the height's power doubles as the alpha flag, so 0x22 and 0x43 set it while
            // 0x55 and 0x34 do not.
            std::vector<uint8_t> seed{static_cast<uint8_t>(lw), static_cast<uint8_t>(lh),
                                      static_cast<uint8_t>(twoBit | (sides & 2))};
            const std::vector<uint8_t> level = texwriter::EncodePvrtc(p, twoBit != 0);
            seed.insert(seed.end(), level.begin(), level.end());
            w.Add("level_" + std::to_string(twoBit) + "_" + std::to_string(sides), seed);
        }
    // 2-bit interpolated blocks of each kind beside a direct one.
    uint8_t values[32];
    // The values repeat 0, 3, 2, 1, so all four codes occur.
    for (int i = 0; i < 32; ++i)
        values[i] = static_cast<uint8_t>((i * 7) % 4);
    const texwriter::SColour dark{10, 20, 30, 255};
    const texwriter::SColour light{240, 200, 160, 120};
    const std::vector<texwriter::SPvrtcBlock> blocks = {
        {texwriter::PackPvrtc2BitInterpolated(values, texwriter::EPvrtcNeighbours::kBothPairs),
         texwriter::PackPvrtcColours(dark, light, true)},
        {texwriter::PackPvrtc2BitInterpolated(values, texwriter::EPvrtcNeighbours::kHorizontal),
         texwriter::PackPvrtcColours(light, dark, true)},
        {texwriter::PackPvrtc2BitInterpolated(values, texwriter::EPvrtcNeighbours::kVertical),
         texwriter::PackPvrtcColours(dark, light, true)},
        {0x5A5A5A5Au, texwriter::PackPvrtcColours(dark, light, false)}};
    // 16 x 8 pixels, 2-bit with alpha, which is two by two blocks of 8 x 4.
    std::vector<uint8_t> mixed{4, 3, 3};
    const std::vector<uint8_t> level = texwriter::LayOutPvrtcBlocks(blocks, 2, 2);
    mixed.insert(mixed.end(), level.begin(), level.end());
    w.Add("interpolated_kinds", mixed);
    // Three level bytes are less than one 8-byte block, so the decoder has to refuse.
    w.Add("short", std::vector<uint8_t>{3, 3, 1, 0, 0, 0});
    return w.Finish();
}
