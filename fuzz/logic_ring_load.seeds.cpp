// Seeds for logic_ring_load: chunk 132 bodies as the ring writes them (count,
// then per command its payload size and stored form), more commands than a
// small ring holds, and damaged counts and sizes.
#include <cstdint>
#include <vector>

#include "support/SeedWriter.h"

namespace {

void Word(std::vector<uint8_t>& b, uint32_t w)
{
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<uint8_t>(w >> (8 * k)));
}

// One command: payload size, tick, player, lparam, type, wparam, payload.
void Command(std::vector<uint8_t>& b, uint32_t type, std::vector<uint8_t> payload)
{
    Word(b, static_cast<uint32_t>(payload.size()));
    Word(b, 40);
    b.push_back(1);
    Word(b, 7);
    Word(b, type);
    Word(b, 9);
    b.insert(b.end(), payload.begin(), payload.end());
}

std::vector<uint8_t> Commands(uint32_t count, int written)
{
    std::vector<uint8_t> b;
    Word(b, count);
    for (int i = 0; i < written; ++i)
        Command(b, 5001 + static_cast<uint32_t>(i), i % 2 ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{});
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    w.Add("empty_ring", Commands(0, 0));
    w.Add("three", Commands(3, 3));
    w.Add("more_than_a_small_ring", Commands(10, 10));
    w.Add("count_beyond_bytes", Commands(0xFFFFFFFFu, 1));
    std::vector<uint8_t> huge = Commands(1, 0);
    Word(huge, 0x10000);
    huge.insert(huge.end(), 17, 0);
    w.Add("payload_size_above_16_bits", huge);
    std::vector<uint8_t> cut = Commands(2, 2);
    cut.erase(cut.end() - 2, cut.end());
    w.Add("payload_cut", cut);
    w.Add("nothing", std::vector<uint8_t>{});
    return w.Finish();
}
