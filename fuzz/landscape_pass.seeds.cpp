// Seeds for landscape_pass: flat and rugged layers at the smallest, the
// usual and the largest triangles, scrolls off the map and dark, fogged and
// crossing elements.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Layer(std::vector<uint8_t> head, int cells, uint32_t seed)
{
    uint32_t s = seed;
    for (int i = 0; i < cells; ++i) {
        s = s * 1664525u + 1013904223u;
        head.push_back(static_cast<uint8_t>(s >> 24));
        head.push_back(static_cast<uint8_t>(s >> 16));
        head.push_back(static_cast<uint8_t>(s >> 8));
        head.push_back(static_cast<uint8_t>(s));
    }
    return head;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("flat16", std::vector<uint8_t>{60, 14, 0, 0, 1, 0, 10, 0});
    w.Add("rugged16", Layer({28, 14, 4, 4, 3, 2, 8, 0}, 32 * 32, 1));
    w.Add("tiny", Layer({60, 0, 0, 0, 1, 1, 30, 0}, 64 * 64, 2));
    w.Add("huge", Layer({12, 188, 0x80, 0x80, 0x7F, 0x81, 3, 0}, 16 * 16, 3));
    w.Add("off_map", Layer({20, 30, 0x7F, 0x7F, 0, 0, 1, 0}, 24 * 24, 4));
    return w.Finish();
}
