// Script fog calls from the bytes: reveal and hide areas at any place with
// any radius, switch the whole map and owner notices, each followed by fog
// ticks. Nothing may read or write outside the layers.
#include <cstddef>
#include <cstdint>

#include "fog_fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FogFuzzWorld();
    s_cFogging.UnrevealAll();
    s_cFogging.Start();
    for (size_t i = 0; i + 4 <= size && i < 4096; i += 4) {
        const int x = static_cast<int8_t>(data[i + 1]), y = static_cast<int8_t>(data[i + 2]);
        const int radius = static_cast<int8_t>(data[i + 3]) * 3;
        switch (data[i] % 6) {
        case 0: s_cFogging.RevealArea(x, y, radius); break;
        case 1: s_cFogging.UnrevealArea(x, y); break;
        case 2: s_cFogging.SetRWM(radius & 1); break;
        case 3: s_cFogging.UpdateOwnerFogging(x, y, data[i + 3] % 10); break;
        case 4: s_cFogging.UpdateEntityFogging(x, y, radius); break;
        default: s_cFogging.EnableOrDisableLandExploredCheck(true); break;
        }
        for (int t = 0; t < (data[i] >> 3) % 60; ++t)
            s_cFogging.Update();
        (void)s_cFogging.IsPositionVisible(x, y);
    }
    return 0;
}
