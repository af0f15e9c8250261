// Seeds for decoration_chunk_load: chunk 164 of a world with every class
// of nature, static and live (grown trees, a revived and a felled tree, a
// sapling, stones, fields, mushrooms, a shadow herb, a hive, bushes), an
// empty one, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "deco_fuzz_world.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Saved()
{
    return SavedBytes([](IJ6Chunk& c) { g_cDecoObjMgr.Save(c); });
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    std::vector<uint8_t> full;
    {
        CDecoFuzzWorld world;
        CDecoObjMgr& m = g_cDecoObjMgr;
        for (int k = 0; k < 4; ++k)
            m.AddDecoObj(1 + 3 * k, 1, 1, 0, 1);
        const int grown = m.AddDecoObj(1, 4, 3, 0, 1);
        m.NewTree(grown, CMapObjectMgr::GetFreeSlot(), 1, 4);
        const int felled = m.AddDecoObj(4, 4, 5, 0, 1);
        m.NewTree(felled, CMapObjectMgr::GetFreeSlot(), 4, 4);
        CDecoObjMgr::DecoAt(CMapObjectMgr::m_iLastUsedId)->Take(1);
        m.AddDecoObj(7, 4, 1, 0, 0);
        const int stone = m.AddDecoObj(10, 4, 41, 7, 1);
        m.NewStone(stone, CMapObjectMgr::GetFreeSlot(), 10, 4);
        m.AddDecoObj(13, 4, 136, 0, 1);
        m.AddDecoObj(1, 7, 253, 2, 1);
        m.AddDecoObj(4, 7, 209, 0, 0);
        const int field = m.AddDecoObj(7, 7, 210, 0, 1);
        m.NewPlant(field, CMapObjectMgr::GetFreeSlot(), 7, 7);
        m.AddDecoObj(10, 7, 212, 0, 0);
        const int mushroom = m.AddDecoObj(13, 7, 213, 0, 1);
        m.NewMushroom(mushroom, CMapObjectMgr::GetFreeSlot(), 13, 7);
        m.AddDecoObj(1, 10, 216, 0, 0);
        m.AddDecoObj(4, 10, 217, 0, 0);
        m.AddDecoObj(7, 10, 43, 0, 1);
        m.AddDecoObj(10, 10, 123, 0, 1);
        m.AddDecoObj(13, 10, 184, 0, 1);
        full = Saved();
    }
    w.Add("every_class", full);
    {
        CDecoFuzzWorld world;
        w.Add("empty", Saved());
    }
    std::vector<uint8_t> version = full;
    version[0] = 2;
    w.Add("version_2", version);
    std::vector<uint8_t> count = full;
    count[5] = 0xFF;
    w.Add("count_too_large", count);
    w.Add("cut", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(full.size() / 2)));
    return w.Finish();
}
