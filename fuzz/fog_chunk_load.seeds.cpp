// Seeds for fog_chunk_load: the chunk of a started fog, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "fog_fuzz_world.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    FogFuzzWorld();
    s_cFogging.Start();
    const std::vector<uint8_t> good = SavedBytes([](IJ6Chunk& c) { s_cFogging.Save(c); });
    w.Add("good", good);
    std::vector<uint8_t> bad = good;
    bad.back() ^= 0x40;
    w.Add("bad_signature", bad);
    w.Add("short", std::vector<uint8_t>(good.begin(), good.begin() + 100));
    w.Add("empty", std::vector<uint8_t>());
    return w.Finish();
}
