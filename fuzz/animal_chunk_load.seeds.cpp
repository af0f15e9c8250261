// Seeds for animal_chunk_load: chunk 165 of a world whose animals grazed and
// walked a while (deer, rabbits, a killed deer, a fox without die job), its
// records rewritten as versions 2 and 1, an empty chunk and damaged variants.
#include <cstdint>
#include <vector>

#include "animal_fuzz_world.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Saved()
{
    return SavedBytes([](IJ6Chunk& c) { g_cAnimalMgr.Save(c); });
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A chunk of one animal with its land-animal part of an older version: 2
// lacks the last two counters, 1 also the previous position and job index.
std::vector<uint8_t> Older(std::vector<uint8_t> b, int version)
{
    b.resize(b.size() - 8);
    if (version == 1)
        b.erase(b.end() - 5, b.end());
    Put32(b, b.size() - (version == 1 ? 28 : 33), static_cast<uint32_t>(version));
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> full, one;
    {
        CAnimalFuzzWorld world;
        g_cAnimalMgr.AddAnimal(20, 20, 6);
        for (int t = 0; t < 400; ++t)
            world.Tick();
        const int deer = g_cAnimalMgr.AddAnimal(40, 40, 4);
        if (CAnimal* a = CAnimalMgr::AnimalAt(deer))
            a->Decrease(1);
        full = Saved();
    }
    w.Add("grazing", full);
    {
        CAnimalFuzzWorld world;
        g_cAnimalMgr.AddAnimal(30, 30, 4);
        one = Saved();
        w.Add("one_deer", one);
    }
    w.Add("one_deer_version_2", Older(one, 2));
    w.Add("one_deer_version_1", Older(one, 1));
    {
        CAnimalFuzzWorld world;
        w.Add("empty", Saved());
    }
    std::vector<uint8_t> version = full;
    version[0] = 2;
    w.Add("version_2", version);
    std::vector<uint8_t> index = one;
    index[index.size() - 9] = 7;
    w.Add("job_index_7", index);
    std::vector<uint8_t> count = full;
    count[5] = 0xFF;
    w.Add("count_too_large", count);
    w.Add("cut", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(full.size() / 2)));
    return w.Finish();
}
