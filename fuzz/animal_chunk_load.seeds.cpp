// Seeds for animal_chunk_load: chunk 165 of a world whose animals grazed and
// walked a while (deer, rabbits, a killed deer, a fox without die job),
// version 2 and 1 records from the fixture writer, an empty chunk and
// damaged variants.
#include <cstdint>
#include <vector>

#include "animal_fuzz_world.h"
#include "animalchunk/AnimalChunkWriter.h"
#include "baselib/ChunkBytes.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Saved()
{
    return SavedBytes([](IJ6Chunk& c) { g_cAnimalMgr.Save(c); });
}

// A deer at (30, 30) in a land-animal record of the version.
std::vector<uint8_t> Fixture(uint32_t version)
{
    animalchunk::SLandAnimal r;
    r.version = version;
    r.id = 40;
    r.type = 4;
    r.x = r.y = 30;
    r.jobIndex = 1;
    return animalchunk::AnimalChunk({r}, CLandAnimal::m_iClassID);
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
    {
        CAnimalFuzzWorld world;
        w.Add("one_deer_version_2", Fixture(2));
        w.Add("one_deer_version_1", Fixture(1));
    }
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
