#pragma once
// The building fuzz world with the piles and the real roles: every role kind
// as the game installs it, the trade pile kind, and for the working types
// the records the building writer writes, read by the game's own reader
// (the generated data folder's set with the working role records,
// buildinginfo::WorkingBuildingInfo). A saved game's piles come before
// its buildings, whose roles check the piles they name when loaded:
// LoadPilesThenBuildings reads chunk 163 and then chunk 162 from one
// stream. Player 1's block of land is his eco-sector, made for each game
// as a build that tells the sector manager makes it.
// CheckRoleInvariants aborts on a loaded role outside its rules.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "buildinginfo/BuildingInfoWriter.h"
#include "buildinginfo/WrittenBuildingTable.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "Pathing/Tiling.h"
#include "define_store.h"
#include "logic/EcoSectorMgr.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CMineRole.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkUpBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "support/BuildingFuzzWorld.h"

// The working types, one of each role kind, with the records' worker sort.
inline const std::vector<int>& WorkingFuzzTypes()
{
    static const std::vector<int> s_v = {
        BUILDING_FORESTERHUT,    BUILDING_SAWMILL,     BUILDING_ANIMALRANCH, BUILDING_TOOLSMITH,
        BUILDING_VEHICLEHALL,    BUILDING_WOODCUTTERHUT, BUILDING_COALMINE,  BUILDING_GRAINFARM,
        BUILDING_STORAGEAREA,    BUILDING_RESIDENCESMALL, BUILDING_EYECATCHER01};
    return s_v;
}

// Once per process: the roles installed, and the working types' records of
// every race taken from the writer's file as the reader stores them.
inline void EnsureRoleFuzzWorld()
{
    EnsureBuildingFuzzWorld();
    InstallBuildingRoles();
    SetEcoSectorNotices(&g_cESMgr);
    CPileMgr::SetRoleKind(IPileRole::TRADE, {&CTradePileRole::Create, &CTradePileRole::m_iClassID});
    static bool s_bRead = false;
    if (s_bRead)
        return;
    s_bRead = true;
    UseDefineStore();
    buildinginfo::ReadWithGameReader(buildinginfo::WorkingBuildingInfo());
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
        for (int type : WorkingFuzzTypes())
            FuzzBuildingTable().m_aInfos[race][type] = CBuildingInfoMgr::m_vBuildingInfos[race][type];
    g_cBuildingInfoMgr.ClearInfo();
}

// Player 1 owns a block of land, his eco-sector; the rest is nobody's, in
// no sector. Small: the sector manager hears of each element per input.
constexpr int kOwnedX0 = 8, kOwnedY0 = 6, kOwnedX1 = 23, kOwnedY1 = 15;
inline const std::vector<unsigned short>& RoleFuzzOwners()
{
    static const std::vector<unsigned short> s_v = [] {
        std::vector<unsigned short> v(static_cast<size_t>(kBuildingFuzzSide) * kBuildingFuzzSide, 0);
        for (int y = kOwnedY0; y <= kOwnedY1; ++y)
            for (int x = kOwnedX0; x <= kOwnedX1; ++x)
                v[static_cast<size_t>(y * kBuildingFuzzSide + x)] = 1;
        return v;
    }();
    return s_v;
}

// The sector manager learns of the tiling's eco-sectors as from a build
// that tells it (the kept tiling is built without telling): each sector
// created in the build's order, then the elements of each, in the order
// CTiling::CalcNotifyAll reports them (one call per run of elements of one
// sector). What is read from the tiling is read again after each build.
// Aborts when the manager hands out other ids than the build took.
inline void TellEcoSectors(const CKeptTiling& tiling)
{
    struct SRun {
        int sector;
        std::vector<int> cells;
    };
    static int s_iBuild = -1;
    static std::vector<int> s_vOwners;  // per eco-sector id
    static std::vector<SRun> s_vRuns;
    if (s_iBuild != tiling.Builds()) {
        s_iBuild = tiling.Builds();
        s_vOwners.assign(static_cast<size_t>(std::max(CTiling::m_iInitLastEcoSectorId, 0)) + 1, 0);
        s_vRuns.clear();
        const int n = static_cast<int>(g_cWorld.Width() * g_cWorld.Height());
        const unsigned short* layer0 = ITiling::m_pTileIds[0];
        for (int i = 0; i < n; ++i) {
            const STile& t = CTiles::m_cTiles[layer0[i]];
            if (!t.m_uSector || !t.m_uEcoSector)
                continue;
            if (t.m_uEcoSector < s_vOwners.size())
                s_vOwners[t.m_uEcoSector] = TileType::Owner(t.m_uType);
            if (s_vRuns.empty() || s_vRuns.back().sector != t.m_uEcoSector || s_vRuns.back().cells.back() != i - 1)
                s_vRuns.push_back({t.m_uEcoSector, {}});
            s_vRuns.back().cells.push_back(i);
        }
    }
    for (size_t e = 1; e < s_vOwners.size(); ++e)
        if (s_vOwners[e] == 0 || EcoSectorNotices().NotifyCreateEcoSector(s_vOwners[e]) != static_cast<int>(e)) {
            std::fprintf(stderr, "role fuzz world: eco-sector %zu is not the manager's\n", e);
            std::abort();
        }
    for (const SRun& r : s_vRuns)
        EcoSectorNotices().NotifyChangeEcoSectors(r.cells.data(), static_cast<int>(r.cells.size()), 0, r.sector);
}

class CRoleFuzzGame : public CBuildingFuzzGame {
public:
    CRoleFuzzGame() : CBuildingFuzzGame(&RoleFuzzOwners())
    {
        EnsureRoleFuzzWorld();
        TellEcoSectors(Tiling());
        g_cPileMgr.Clear();
    }
    ~CRoleFuzzGame() { g_cPileMgr.Clear(); }
    CRoleFuzzGame(const CRoleFuzzGame&) = delete;
    CRoleFuzzGame& operator=(const CRoleFuzzGame&) = delete;

    // Chunk 163, then chunk 162 from where it ended.
    static void LoadPilesThenBuildings(IJ6Chunk& chunk)
    {
        g_cPileMgr.Load(chunk);
        g_cBuildingMgr.Load(chunk);
    }
};

// Each loaded working role names only piles bound to its building, stored
// goods are marked 0 or 1 and vehicle orders stay at most 100; aborts
// otherwise.
inline void CheckRoleInvariants()
{
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id) {
        const CBuilding* b = CBuildingMgr::GetBuilding(id);
        if (!b || !b->Role())
            continue;
        auto own = [b](const std::vector<uint16_t>& piles) {
            for (uint16_t p : piles) {
                const CPile* pile = p ? CPileMgr::PileAt(p) : nullptr;
                if (p && (!pile || pile->m_uBuildingId != b->m_uId))
                    std::abort();
            }
        };
        const IBuildingRole* r = b->Role();
        if (const auto* s = dynamic_cast<const CStorageBuildingRole*>(r)) {
            own(s->m_vPiles);
            for (uint8_t mark : s->m_aStoreGoods)
                if (mark > 1)
                    std::abort();
        } else if (const auto* w = dynamic_cast<const CWorkshopBuildingRole*>(r)) {
            own(w->m_vPiles);
            for (uint8_t order : w->m_aOrders)
                if (order > 100)
                    std::abort();
        } else if (const auto* p = dynamic_cast<const CProductionBuildingRole*>(r)) {
            own(p->m_vInputPiles);
            own(p->m_vOutputPiles);
        } else if (const auto* u = dynamic_cast<const CWorkUpBuildingRole*>(r)) {
            own(u->m_vInputPiles);
            own({u->m_uOutputPile});
        } else if (const auto* m = dynamic_cast<const CMineRole*>(r)) {
            own(m->m_vFoodPiles);
        }
    }
}
