// Seeds for building_chunk_load: chunks the building manager writes, empty
// and with buildings of three players (a port variant, a Viking big tower,
// a building that changed owner, a moved cursor, digging plans), and
// damaged variants.
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingTypes.h"
#include "support/BuildingFuzzWorld.h"
#include "support/SeedWriter.h"

namespace {

std::vector<uint8_t> Save()
{
    return SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); });
}

std::vector<uint8_t> Town()
{
    CBuildingFuzzGame game;
    CBuildingMgr& m = g_cBuildingMgr;
    m.AddBuilding(18, 18, 1, 3, false);
    m.AddBuilding(24, 18, 1, 3, false);
    const int taken = m.AddBuilding(30, 18, 1, BUILDING_GUARDTOWERSMALL, false);
    m.AddBuilding(18, 26, 2, BUILDING_GUARDTOWERSMALL, false);
    m.AddBuilding(24, 26, 2, BUILDING_GUARDTOWERBIG, false);
    m.AddBuilding(30, 26, 3, BUILDING_PORTE, false);
    m.ChangeOwnerIdOfBuilding(taken, 2);
    m.GetNextBuilding(1, 3);
    m.m_aDiggingPlans[1][0][0] = 1;
    m.m_aDiggingPlans[1][0][100] = 12;
    m.m_aLevelState[15 * CBuildingMgr::kGridSide + 15] = 100;
    return Save();
}

// The seed loads into a fresh game and saves the same.
bool LoadsBack(const std::vector<uint8_t>& bytes)
{
    CBuildingFuzzGame game;
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    g_cBuildingMgr.Load(in);
    CheckBuildingInvariants();
    return g_cBuildingMgr.BuildingCount() == 6 && Save() == bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    {
        CBuildingFuzzGame game;
        w.Add("empty", Save());
    }
    const std::vector<uint8_t> good = Town();
    if (!LoadsBack(good))
        return 1;
    w.Add("six_buildings", good);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    w.Add("cut", cut);
    std::vector<uint8_t> version = good;
    version[0] = 2;
    w.Add("version", version);
    std::vector<uint8_t> count = good;
    count[4] = 7;
    w.Add("count", count);
    // The first building's owner byte: player 1 race 0 becomes race 4.
    constexpr size_t kFirstEntity = 8 + 720 * 16 + 4;
    std::vector<uint8_t> race = good;
    race[kFirstEntity + 17] = 0x14;
    w.Add("race", race);
    std::vector<uint8_t> head = good;
    ByteOrder::PutLE32(&head[8 + (1 * 80 + 3) * 4], 0);
    w.Add("head", head);
    return w.Finish();
}
