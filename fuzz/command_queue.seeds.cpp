// Seeds for command_queue: every command id with each payload shape from
// valid and invalid players, GUI input between, ticks run in between.
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "support/SeedWriter.h"

namespace {

// Operation, choice and player, then P and Q little-endian.
void Record(std::vector<uint8_t>& b, int op, int choice, int player, uint32_t p = 0, uint32_t q = 0)
{
    b.insert(b.end(), {static_cast<uint8_t>(op), static_cast<uint8_t>(choice), static_cast<uint8_t>(player)});
    uint8_t words[8];
    ByteOrder::PutLE32(words, p);
    ByteOrder::PutLE32(words + 4, q);
    b.insert(b.end(), words, words + 8);
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> b;
    for (int id = 0; id < 52; ++id) {
        const int length = id % 3 == 0 ? 0 : id % 3 == 1 ? 4 : 202;
        Record(b, 0, id, 1 + id % 4, 3 | 3 << 16, 5 | 5 << 16);
        b.push_back(static_cast<uint8_t>(length));
        for (int k = 0; k < length; ++k)
            b.push_back(static_cast<uint8_t>(k % 2 ? 0 : 1 + k));
        Record(b, 2, 3, 0);
    }
    w.Add("commands", b);

    b.clear();
    for (int id = 0; id < 91; ++id) {
        Record(b, 1, id, 1, 1, 9 | 9 << 16);
        Record(b, 0, 14, 1, 9 | 9 << 16, 0);
        b.push_back(0);
        Record(b, 3, 2, 0);
        if (id % 10 == 0)
            Record(b, 4, 0, 0);
    }
    w.Add("gui", b);
    return w.Finish();
}
