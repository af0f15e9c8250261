// Seeds for settings_chunk_load: chunk 100 bodies as the settings write them
// (version 5, ten fields), another version, values out of range, and bodies
// cut short.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/SeedWriter.h"

namespace {

// Little-endian words; the eighth field is the four campaign bytes.
std::vector<uint8_t> Body(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> b;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k)
            b.push_back(static_cast<uint8_t>(w >> (8 * k)));
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    const std::vector<uint8_t> defaults = Body({5, 1, 0, 50, 50, 0xFFFFFFF6u, 1, 0x00000001u, 0, 0});
    w.Add("defaults_first_run", defaults);
    w.Add("played", Body({5, 0, 2, 80, 20, 10, 3, 0x0C020306u, 1, 1}));
    w.Add("version4", Body({4, 0, 1, 90, 90, 30, 3, 0x04040404u, 1, 1}));
    w.Add("out_of_range", Body({5, 0, 9, 300, 0xFFFFFFFFu, 0x80000000u, 7, 0xFFFFFFFFu, 2, 3}));
    w.Add("trailing_bytes", Body({5, 0, 4, 10, 10, 5, 1, 0x00000101u, 0, 0, 0xDEADBEEFu}));
    std::vector<uint8_t> cut = defaults;
    cut.resize(13);
    w.Add("cut_after_language", cut);
    w.Add("version_only", Body({5}));
    w.Add("three_bytes", std::vector<uint8_t>{5, 0, 0});
    w.Add("empty", std::vector<uint8_t>{});
    return w.Finish();
}
