// Seeds for fog_reveal: reveal areas with small, large and negative radii,
// owner notices and the whole-map switch.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("reveal", std::vector<uint8_t>{0xF8, 10, 10, 5, 0x08, 20, 20, 100, 0xF8, 0, 0, 0});
    w.Add("huge_radius", std::vector<uint8_t>{0xF8, 16, 16, 127, 0xF8, 31, 31, 126});
    w.Add("edges", std::vector<uint8_t>{0xF8, 0xFF, 0xFF, 20, 0xF8, 31, 0, 20, 0x04, 0x80, 0x7F, 127});
    w.Add("owners", std::vector<uint8_t>{3, 5, 5, 1, 3, 6, 6, 2, 0xFB, 5, 5, 0});
    w.Add("rwm", std::vector<uint8_t>{2, 0, 0, 1, 0xFA, 0, 0, 1, 0xFA, 0, 0, 1, 0xFA, 0, 0, 1});
    w.Add("explore", std::vector<uint8_t>{5, 0, 0, 0, 0xFD, 0, 0, 0});
    return w.Finish();
}
