// Seeds for gfx_cell_layer: a side, the heights and ground types of a
// small layer (flat grass, rugged, water and sand with roads), a triangle
// size and scroll, then operations (two 16-bit coordinates and a kind);
// and the sides 1, 1024 and 1025 with no layer bytes.
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

void Put16(std::vector<uint8_t>& b, int v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& b, int v)
{
    Put16(b, v);
    Put16(b, v >> 16);
}

std::vector<uint8_t> Layer(int side, int kind, int size)
{
    std::vector<uint8_t> b;
    Put16(b, side);
    uint32_t s = static_cast<uint32_t>(kind) * 7919u + 1u;
    for (int i = 0; i < side * side && side <= 128; ++i) {
        s = s * 1664525u + 1013904223u;
        const int height = kind == 1 ? static_cast<int>(s >> 24) : kind == 2 ? i % 23 : 0;
        const int ground = kind == 2 ? (i % 5 == 0 ? 28 : i % 7 == 0 ? 3 : 48) : 16;
        b.push_back(static_cast<uint8_t>(height));
        b.push_back(static_cast<uint8_t>(ground));
    }
    Put32(b, size);
    Put16(b, 20);
    Put16(b, 10);
    for (int op = 0; op < 40; ++op) {
        Put16(b, (op * 37) % (side + 4) - 2);
        Put16(b, (op * 53) % (side + 4) - 2);
        b.push_back(static_cast<uint8_t>(op));
        b.push_back(static_cast<uint8_t>(op * 11));
        Put32(b, 0x100000 + op * 0x10000);
    }
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("flat", Layer(16, 0, 0x100000));
    w.Add("rugged", Layer(64, 1, 0x80000));
    w.Add("coast", Layer(32, 2, 0x200000));
    w.Add("one", Layer(1, 0, 0x100000));
    w.Add("big", Layer(1024, 0, 0x100000));
    w.Add("refused", Layer(1025, 0, 0x100000));
    w.Add("tiny_triangles", Layer(48, 1, 0x20000));
    return w.Finish();
}
