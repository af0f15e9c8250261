// Seeds for building_chunk_load: the piles' chunk 163 followed by the
// buildings' chunk 162, as the managers write them, behind the flag byte
// (support/BuildingGridTail.h): zero grid tables left out, filled ones and
// two whole streams kept. A finished building of
// every working role kind with the piles its record gives (each alone and
// all together, a storage area with marks, a workshop with orders), a town
// of three players (a port variant, a Viking big tower, a building that
// changed owner, a moved cursor, digging plans), the Zovi Vurud's dark
// temple and mushroom farm, an empty game, and damaged variants (buildings
// without their piles, cut, versions, counts, a race, a list head, dark
// records out of range).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"
#include "support/BuildingGridTail.h"
#include "support/DarkRolesFuzz.h"
#include "support/PileInvariants.h"
#include "support/RoleFuzzWorld.h"
#include "world/SpiralOffsets.h"
#include "support/SeedWriter.h"

namespace {

struct SSaved {
    std::vector<uint8_t> piles;
    std::vector<uint8_t> buildings;
    std::vector<uint8_t> Joined() const
    {
        std::vector<uint8_t> v = piles;
        v.insert(v.end(), buildings.begin(), buildings.end());
        return v;
    }
    // The seed: the flag byte and the stream, its zero grid tables left
    // for the target to append.
    std::vector<uint8_t> Seed() const { return BuildingSeed(Joined(), 1); }
    // The whole stream behind a clear flag byte.
    std::vector<uint8_t> Whole() const
    {
        std::vector<uint8_t> v{0};
        const std::vector<uint8_t> j = Joined();
        v.insert(v.end(), j.begin(), j.end());
        return v;
    }
    // The seed with the buildings' chunk cut to the share of its part
    // before the grid tables.
    std::vector<uint8_t> CutSeed(size_t num, size_t den) const
    {
        std::vector<uint8_t> v = Seed();
        const size_t before = buildings.size() - kBuildingGridTail;
        v.resize(1 + piles.size() + before * num / den);
        return v;
    }
};

SSaved Save()
{
    return {SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); }),
            SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); })};
}

IBuildingRole* RoleAt(int id)
{
    CBuilding* b = CBuildingMgr::GetBuilding(id);
    return b ? b->Role() : nullptr;
}

// Finished buildings of player 1 of the types, in a row of rows; false
// unless each has the role of its record's kind and the piles it names.
bool Working(const std::vector<int>& types)
{
    int n = 0;
    for (int type : types) {
        const int id = g_cBuildingMgr.AddBuilding(8 + n % 4 * 10, 8 + n / 4 * 10, 1, type, false);
        ++n;
        IBuildingRole* r = RoleAt(id);
        const SBuildingInfos* info = g_pBuildingInfoTable->GetBuildingInfo(0, type);
        int piles = 0;
        for (int p = CMapObjectMgr::kFirstId; p <= CMapObjectMgr::m_iLastUsedId; ++p)
            if (const CPile* pile = CPileMgr::PileAt(p); pile && pile->m_uBuildingId == id)
                ++piles;
        if (!r || !info || r->GetBuildingRole() != info->m_uRoleKind || piles != info->m_iPileCount)
            return false;
        if (auto* s = dynamic_cast<CStorageBuildingRole*>(r)) {
            s->SwitchGood(GOOD_BOARD, 1);
            s->SwitchGood(GOOD_FISH, 1);
        } else if (auto* w = dynamic_cast<CWorkshopBuildingRole*>(r)) {
            w->m_aOrders[1] = 3;
            w->m_aOrders[3] = 100;
        }
    }
    return true;
}

SSaved Town(bool plans)
{
    CRoleFuzzGame game;
    CBuildingMgr& m = g_cBuildingMgr;
    m.AddBuilding(18, 18, 1, 3, false);
    m.AddBuilding(24, 18, 1, 3, false);
    const int taken = m.AddBuilding(30, 18, 1, BUILDING_GUARDTOWERSMALL, false);
    m.AddBuilding(18, 26, 2, BUILDING_GUARDTOWERSMALL, false);
    m.AddBuilding(24, 26, 2, BUILDING_GUARDTOWERBIG, false);
    m.AddBuilding(30, 26, 3, BUILDING_PORTE, false);
    m.ChangeOwnerIdOfBuilding(taken, 2);
    m.GetNextBuilding(1, 3);
    if (plans) {
        m.m_aDiggingPlans[1][0][0] = 1;
        m.m_aDiggingPlans[1][0][100] = 12;
        m.m_aLevelState[15 * CBuildingMgr::kGridSide + 15] = 100;
    }
    return Save();
}

// A dark temple with orders and waiting gardeners and a mushroom farm on
// its way, of player 3; the change makes a damaged variant.
SSaved DarkTown(void (*change)(CDarkTempleRole&, CDarkMushroomFarmRole&))
{
    CRoleFuzzGame game;
    CBuildingMgr& m = g_cBuildingMgr;
    auto* t = dynamic_cast<CDarkTempleRole*>(RoleAt(m.AddBuilding(18, 34, 3, CDarkTribe::kTempleType, false)));
    auto* f = dynamic_cast<CDarkMushroomFarmRole*>(RoleAt(m.AddBuilding(28, 34, 3, CDarkTribe::kFarmType, false)));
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

// The seed loads into a fresh game, keeps every invariant and saves the same.
bool LoadsBack(const SSaved& saved, int count)
{
    CRoleFuzzGame game;
    const std::vector<uint8_t> bytes = saved.Joined();
    CJ6MemChunk in;
    in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
    CRoleFuzzGame::LoadPilesThenBuildings(in);
    if (CheckPileInvariants())
        return false;
    CheckBuildingInvariants();
    CheckDarkRoleInvariants();
    CheckRoleInvariants();
    const SSaved again = Save();
    return g_cBuildingMgr.BuildingCount() == count && again.piles == saved.piles && again.buildings == saved.buildings;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EnsureDarkRoles();
    SSaved empty;
    {
        CRoleFuzzGame game;
        empty = Save();
    }
    w.Add("empty", empty.Seed());
    const std::vector<int>& types = WorkingFuzzTypes();
    for (int type : types) {
        SSaved one;
        {
            CRoleFuzzGame game;
            if (!Working({type}))
                return 1;
            one = Save();
        }
        if (!LoadsBack(one, 1)) {
            std::fprintf(stderr, "building type %d does not load back\n", type);
            return 1;
        }
        w.Add("working_type_" + std::to_string(type), one.Seed());
        one.piles = empty.piles;
        w.Add("working_type_" + std::to_string(type) + "_without_piles", one.Seed());
    }
    SSaved all;
    {
        CRoleFuzzGame game;
        if (!Working(types))
            return 1;
        all = Save();
    }
    if (!LoadsBack(all, static_cast<int>(types.size())))
        return 1;
    w.Add("every_working_role", all.Seed());
    SSaved bare = all;
    bare.piles = empty.piles;
    w.Add("working_without_piles", bare.Seed());
    w.Add("working_cut", all.CutSeed(1, 2));
    w.Add("every_working_role_whole", all.Whole());

    const SSaved good = Town(false);
    if (!LoadsBack(good, 6))
        return 1;
    w.Add("six_buildings", good.Seed());
    const SSaved planned = Town(true);
    if (!LoadsBack(planned, 6))
        return 1;
    w.Add("six_buildings_with_plans", planned.Whole());
    auto variant = [&](const char* name, auto change) {
        SSaved v = good;
        change(v.buildings);
        w.Add(name, v.Seed());
    };
    w.Add("cut", good.CutSeed(1, 2));
    w.Add("cut_in_the_tables", [&] {
        std::vector<uint8_t> v = planned.Whole();
        v.resize(v.size() - kBuildingGridTail / 2);
        return v;
    }());
    variant("version", [](std::vector<uint8_t>& b) { b[0] = 2; });
    variant("count", [](std::vector<uint8_t>& b) { b[4] = 7; });
    // The first building's owner byte: player 1 race 0 becomes race 4.
    constexpr size_t kFirstEntity = 8 + 720 * 16 + 4;
    variant("race", [](std::vector<uint8_t>& b) { b[kFirstEntity + 17] = 0x14; });
    variant("head", [](std::vector<uint8_t>& b) { ByteOrder::PutLE32(&b[8 + (1 * 80 + 3) * 4], 0); });
    const SSaved dark = DarkTown(nullptr);
    if (dark.buildings.empty() || !LoadsBack(dark, 2))
        return 1;
    w.Add("dark_town", dark.Seed());
    w.Add("dark_cursor_outside_ring", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iHarvestCursor = CSpiralOffsets::Last(4) + 1; }).Seed());
    w.Add("dark_cursor_past_spiral", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iPlantCursor = 40000; }).Seed());
    w.Add("dark_stage_above_capacity", DarkTown([](CDarkTempleRole&, CDarkMushroomFarmRole& f) { f.m_iStage = 7; }).Seed());
    w.Add("dark_waiting_id_zero", DarkTown([](CDarkTempleRole& t, CDarkMushroomFarmRole&) { t.m_vWaitingGardeners = {0}; }).Seed());
    w.Add("dark_order_above_endless", DarkTown([](CDarkTempleRole& t, CDarkMushroomFarmRole&) { t.m_aOrders[2] = 101; }).Seed());
    w.Add("dark_cut", dark.CutSeed(3, 4));
    return w.Finish();
}
