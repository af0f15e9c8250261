// Seeds for eco_sector_chunk_load: chunks the manager writes, empty, with
// sectors of both players (orders, requests, counts), with beds and strike
// lists, and damaged variants (version, counters, a duplicate id, a cut).
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "eco_sector_chunk_world.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Saved()
{
    return SavedBytes([](IJ6Chunk& c) { g_cESMgr.Save(c); });
}

std::vector<uint8_t> Patched(std::vector<uint8_t> b, size_t at, uint32_t v)
{
    ByteOrder::PutLE32(&b[at], v);
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EcoSectorChunkFuzzWorld();
    g_cESMgr.Clear();
    w.Add("empty", Saved());
    for (int id : {1, 4, 9}) {
        CEcoSector* s = new CEcoSector(1 + id % 2, id);
        s->ChangeNrOfHomling(1, 10 * id);
        s->TakeSoldierOrder(29, 3 * id);
        s->RequestGood(40 + id, GOOD_BOARD);
    }
    g_cESMgr.m_aInitialFreeBeds[1] = 40;
    g_cESMgr.m_aStrikers[1] = {{70, 0}, {71, 0}};
    g_cESMgr.m_aStrikers[2] = {{80, 0}};
    g_cESMgr.m_iUpdateCounter = 9;
    const std::vector<uint8_t> good = Saved();
    w.Add("three_sectors", good);
    w.Add("version_2", Patched(good, 0, 2));
    w.Add("hint_0", Patched(good, 8, 0));
    w.Add("count_16384", Patched(good, 24, CEcoSectorMgr::kSlots));
    // The second sector stored with the first one's element.
    std::vector<size_t> sectors;
    for (size_t i = 0; i + 4 <= good.size(); ++i)
        if (ByteOrder::GetLE32(&good[i]) == CEcoSector::kSignature)
            sectors.push_back(i);
    if (sectors.size() >= 2)
        w.Add("duplicate_id", Patched(good, sectors[1] + 32, ByteOrder::GetLE32(&good[sectors[0] + 32])));
    w.Add("cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3)));
    // The good seed loads back whole.
    g_cESMgr.Clear();
    CJ6MemChunk in;
    in.InitLoadData(good.data(), static_cast<unsigned int>(good.size()));
    g_cESMgr.Load(in);
    const bool whole = g_cESMgr.GetEcoSector(1) && g_cESMgr.GetEcoSector(4) && g_cESMgr.GetEcoSector(9) && Saved() == good;
    g_cESMgr.Clear();
    return whole ? w.Finish() : 1;
}
