// Seeds for group_chunk_load: the chunk the group manager writes, empty
// and with members, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "mapobjects/GroupMgr.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    CGroupMgr groups;
    const std::vector<uint8_t> empty = SavedBytes([&](IJ6Chunk& c) { groups.Save(c); });
    w.Add("empty_groups", empty);
    // A chunk with members, patched in from the written layout: player 0,
    // group 1 holds three ids.
    std::vector<uint8_t> members(empty.begin(), empty.begin() + 16 + 8 + 4);
    const uint32_t tail[] = {3, 100, 200, 300};
    for (uint32_t v : tail)
        for (int i = 0; i < 4; ++i)
            members.push_back(static_cast<uint8_t>(v >> (8 * i)));
    members.insert(members.end(), empty.begin() + 16 + 8 + 8, empty.end());
    w.Add("members", members);
    std::vector<uint8_t> bad = empty;
    bad[0] ^= 1;
    w.Add("bad_signature", bad);
    w.Add("short", std::vector<uint8_t>(empty.begin(), empty.begin() + 40));
    return w.Finish();
}
