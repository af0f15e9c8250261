// Random PVRTC blocks through the decoder: two bytes give the sides (as
// powers of two), one the mode, the rest is the level. Allowed outcomes: a
// refusal when the data is short, else every output pixel written, nothing
// read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "baselib/PvrtcDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int width = 1 << (data[0] % 9);
    const int height = 1 << (data[1] % 9);
    const bool twoBit = data[2] & 1;
    const bool alpha = data[2] & 2;
    // The level in a block of its own, so any over-read is seen.
    std::vector<uint8_t> level(data + 3, data + size);
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0xA5);
    const bool ok = Pvrtc::Decode(level.data(), level.size(), width, height, twoBit, alpha, out.data());
    if (ok != (level.size() >= Pvrtc::LevelBytes(width, height, twoBit))) {
        std::fprintf(stderr, "pvrtc_decode: wrong refusal\n");
        std::abort();
    }
    if (ok && !alpha)
        for (size_t i = 3; i < out.size(); i += 4)
            if (out[i] != 255) {
                std::fprintf(stderr, "pvrtc_decode: alpha without the flag\n");
                std::abort();
            }
    return 0;
}
