#pragma once
// What the building fuzz targets and their seed writers share: a 48 x 48
// land world with the real tiling, three players (1 Roman, 2 Viking,
// 3 Zovi Vurud), a building table of footprints of every shape (types 70
// to 79 have a role kind without a class, types 60 to 69 reach far off
// their anchor), a plain role in the kind table, and the invariant check
// of the manager's lists.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Pathing/Tiling.h"
#include "baselib/ClassRegistry.h"
#include "buildinginfo/BuildingTableFixture.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "logic/EcoSectorMgr.h"
#include "logic/Statistic.h"
#include "baselib/Persistence.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "support/KeptTiling.h"
#include "world/WorldManager.h"

using CFuzzBuildingTable = CBuildingTableFixture;

// The common role behaviour and nothing else.
class CFuzzBuildingRole : public CPlainBuildingRole {
public:
    CFuzzBuildingRole() = default;
    explicit CFuzzBuildingRole(IJ6Chunk& c) : CPlainBuildingRole(c) {}
    static CPersistence* New(IJ6Chunk& c) { return new CFuzzBuildingRole(c); }
    static IBuildingRole* Create(int, int, bool) { return new CFuzzBuildingRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    static inline uint32_t s_uClassID = 0;
};

inline CFuzzBuildingTable& FuzzBuildingTable()
{
    static CFuzzBuildingTable s_cTable;
    return s_cTable;
}

constexpr int kBuildingFuzzSide = 48;

inline void EnsureBuildingFuzzWorld()
{
    constexpr uint32_t kSide = kBuildingFuzzSide;
    RegisterClasses();
    if (!CFuzzBuildingRole::s_uClassID)
        CPersistence::RegisterClassWhithId(CFuzzBuildingRole::s_uClassID, &CFuzzBuildingRole::New, 0);
    CBuildingMgr::SetRoleKind(1, {&CFuzzBuildingRole::Create, &CFuzzBuildingRole::s_uClassID});
    CBuildingMgr::SetRoleKind(15, {&CFuzzBuildingRole::Create, &CFuzzBuildingRole::s_uClassID});
    // The game only reads the table: filled once.
    static bool s_bFilled = false;
    CFuzzBuildingTable& t = FuzzBuildingTable();
    for (int race = 0; race < IBuildingInfoTable::kRaces && !s_bFilled; ++race)
        for (int type = 1; type < IBuildingInfoTable::kBuildingTypes; ++type) {
            SBuildingInfos& i = t.m_aInfos[race][type];
            i.m_uRoleKind = type >= 70 ? 4 : (type >= 46 && type <= 48) ? 15 : 1;
            i.m_uHitPoints = static_cast<uint8_t>(5 + type % 9);
            i.m_iAnchorX = type >= 60 ? 20 + type % 7 : 1 + type % 3;
            i.m_iAnchorY = type % 2;
            i.m_vBuildingRows = {0xE0000000u, 0xF0000000u >> (type % 2), 0xE0000000u};
            i.m_vObjectRows = {0, 0x40000000u};
            i.m_vBlockRows = {0x40000000u, 0xE0000000u, 0x80000000u};
            i.m_bWaterRows = CBuildingMgr::IsPortEx(type) || CBuildingMgr::IsShipyardEx(type);
            if (i.m_bWaterRows)
                i.m_vWaterRows = {0, 0, 0, 0x20000000u};
        }
    s_bFilled = true;
    g_pBuildingInfoTable = &t;
    for (CPlayerInfo& p : CPlayerManager::m_cPlayerInfos)
        p.Clear();
    CPlayerManager::m_cPlayerInfos[1].m_iRace = 0;
    CPlayerManager::m_cPlayerInfos[2].m_iRace = 1;
    CPlayerManager::m_cPlayerInfos[3].m_iRace = 3;
    CPlayerManager::m_iNumberOfPlayer = 3;
    if (!g_cWorld.HasLayers()) {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
    }
}

// A fresh game on the fuzz world: empty layers on grass (owned as given,
// else nobody's), the tiling as a new build makes it, an empty entity table
// and manager. The table goes with it, and what its entities left in the
// sectors and statistics.
class CBuildingFuzzGame {
public:
    explicit CBuildingFuzzGame(const std::vector<unsigned short>* owners = nullptr)
    {
        EnsureBuildingFuzzWorld();
        const size_t n = static_cast<size_t>(g_cWorld.Width()) * g_cWorld.Height();
        T_GFX_MAP_ELEMENT grass{};
        grass.m_uLandscapeType = 16;
        std::fill_n(g_cWorld.m_pLandscape->m_pData, n, grass);
        std::memset(g_cWorld.m_pFlags->m_pData, 0, n * sizeof *g_cWorld.m_pFlags->m_pData);
        std::memset(g_cWorld.m_pWalkWear->m_pData, 0, n * sizeof *g_cWorld.m_pWalkWear->m_pData);
        std::memset(g_cWorld.m_pMapObjectIds->m_pData, 0, n * sizeof *g_cWorld.m_pMapObjectIds->m_pData);
        std::memset(g_cWorld.m_pPileIds->m_pData, 0, n * sizeof *g_cWorld.m_pPileIds->m_pData);
        Tiling().Ready(false, owners);
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        // The manager is empty: the last game cleared it (its tables are
        // some 280 KB, cleared once per input).
    }
    ~CBuildingFuzzGame()
    {
        m_pMapObjects.reset();
        g_cBuildingMgr.Clear();
        g_cESMgr.Clear();
        g_cStatistic.Clear();
        g_pTiling = nullptr;
    }
    CBuildingFuzzGame(const CBuildingFuzzGame&) = delete;
    CBuildingFuzzGame& operator=(const CBuildingFuzzGame&) = delete;

protected:
    // The tiling of the grass world, built again only after an input that
    // changed it.
    static CKeptTiling& Tiling()
    {
        static CKeptTiling s_cKept;
        return s_cKept;
    }

private:

    std::unique_ptr<CMapObjectMgr> m_pMapObjects;
};

// Every list is well formed (links in range, each member a building of its
// list, back links match, no cycle), cursors name members, every building
// is listed once, and every observer id lies in the entity table. Aborts
// otherwise.
inline void CheckBuildingInvariants()
{
    CBuildingMgr& m = g_cBuildingMgr;
    int listed = 0;
    for (int p = 0; p < CBuildingMgr::kPlayers; ++p)
        for (int t = 0; t < CBuildingMgr::kTypes; ++t) {
            int n = 0, prev = 0;
            bool cursorFound = m.m_aIterator[p][t] == 0;
            for (int id = m.m_aFirstBuilding[p][t]; id; ++n) {
                const CBuilding* b = CBuildingMgr::GetBuilding(id);
                if (!b || b->Player() != p || b->m_uType != t || b->m_uPrevBuilding != prev || n > m.BuildingCount())
                    std::abort();
                for (uint16_t o : b->Observers().Ids())
                    if (o == 0 || o > CMapObjectMgr::kLastId)
                        std::abort();
                cursorFound = cursorFound || id == m.m_aIterator[p][t];
                prev = id;
                id = b->m_uNextBuilding;
            }
            if (!cursorFound)
                std::abort();
            listed += n;
        }
    if (listed != m.BuildingCount())
        std::abort();
}
