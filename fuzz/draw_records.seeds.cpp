// Seeds for draw_records: mixed records of every kind with patches and
// effect layers, a map full of ships, one full of marked Homlings (over
// 101 markers), 1200 top effects, fog and an icon row.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Bytes(std::vector<uint8_t> head, int count, uint32_t seed)
{
    uint32_t s = seed;
    for (int i = 0; i < count; ++i) {
        s = s * 1664525u + 1013904223u;
        head.push_back(static_cast<uint8_t>(s >> 24));
    }
    return head;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("mixed", Bytes({0, 0, 60}, 6000, 1));
    w.Add("ships", Bytes({0, 3, 20}, 2000, 2));
    w.Add("markers", Bytes({0, 1, 200}, 2000, 3));
    w.Add("top_effects", Bytes({0, 4, 10}, 30000, 4));
    w.Add("fog_icons", Bytes({3 | 3 << 3, 8, 80}, 8000, 5));
    return w.Finish();
}
