// Seeds for building_chunk_load: chunks the building manager writes, empty
// and with buildings of three players (a port variant, a Viking big tower,
// a building that changed owner, a moved cursor, digging plans), the Zovi
// Vurud's dark temple and mushroom farm, and damaged variants.
#include <cstdint>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingTypes.h"
#include "support/BuildingFuzzWorld.h"
#include "support/DarkRolesFuzz.h"
#include "world/SpiralOffsets.h"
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

// A dark temple with orders and waiting gardeners and a mushroom farm on
// its way, of player 3; the change makes a damaged variant.
std::vector<uint8_t> DarkTown(void (*change)(CDarkTempleRole&, CDarkMushroomFarmRole&))
{
    CBuildingFuzzGame game;
    CBuildingMgr& m = g_cBuildingMgr;
    CBuilding* temple = CBuildingMgr::GetBuilding(m.AddBuilding(18, 34, 3, CDarkTribe::kTempleType, false));
    CBuilding* farm = CBuildingMgr::GetBuilding(m.AddBuilding(28, 34, 3, CDarkTribe::kFarmType, false));
    auto* t = temple ? dynamic_cast<CDarkTempleRole*>(temple->Role()) : nullptr;
    auto* f = farm ? dynamic_cast<CDarkMushroomFarmRole*>(farm->Role()) : nullptr;
    if (!t || !f)
        return {};
    t->m_aOrders[1] = 2;
    t->m_aOrders[3] = 100;
    t->m_iNextKind = 4;
    t->m_vWaitingGardeners = {200, 201};
    f->m_iHarvestCursor = 9;
    f->m_iPlantCursor = 30;
    f->m_iStage = 5;
    f->m_iServants = 2;
    f->m_iLastHarvestTick = 1200;
    if (change)
        change(*t, *f);
    return Save();
}

// The seed loads into a fresh game and saves the same.
bool LoadsBack(const std::vector<uint8_t>& bytes, int count = 6)
{
    CBuildingFuzzGame game;
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    g_cBuildingMgr.Load(in);
    CheckBuildingInvariants();
    CheckDarkRoleInvariants();
    return g_cBuildingMgr.BuildingCount() == count && Save() == bytes;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EnsureDarkRoles();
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
    const std::vector<uint8_t> dark = DarkTown(nullptr);
    if (dark.empty() || !LoadsBack(dark, 2))
        return 1;
    w.Add("dark_town", dark);
    w.Add("dark_cursor_outside_ring", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iHarvestCursor = CSpiralOffsets::Last(4) + 1; }));
    w.Add("dark_cursor_past_spiral", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iPlantCursor = 40000; }));
    w.Add("dark_stage_above_capacity", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iStage = 7; }));
    w.Add("dark_waiting_id_zero", DarkTown([](CDarkTempleRole& t, CDarkMushroomFarmRole&) { t.m_vWaitingGardeners = {0}; }));
    w.Add("dark_order_above_endless", DarkTown([](CDarkTempleRole& t, CDarkMushroomFarmRole&) { t.m_aOrders[2] = 101; }));
    std::vector<uint8_t> cutDark(dark.begin(), dark.begin() + static_cast<long>(dark.size() * 3 / 4));
    w.Add("dark_cut", cutDark);
    return w.Finish();
}
