#pragma once
// The world of the building and pile tick benchmarks: a 512 x 512 map in 50
// economic sectors of two players, the logic, and 4000 buildings of one
// type (its role kind the caller enters) with 20000 piles with goods on the
// free elements around them. CBenchRole is the yardstick role: it asks its
// sector for a worker on every visit and, none coming, asks again 31 ticks
// later.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "../logic/BenchWorld.h"
#include "Pathing/Tiles.h"
#include "Pathing/Tiling.h"
#include "baselib/ClassRegistry.h"
#include "baselib/Persistence.h"
#include "buildinginfo/BuildingTableFixture.h"
#include "buildinginfo/PlainBuildingRole.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/IEffects.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/ITiling.h"

namespace BuildingBench {

constexpr int kSide = 512;
constexpr int kSectors = 50;
constexpr int kBuildings = 4000;
constexpr int kPiles = 20000;
constexpr int kType = 3;
constexpr unsigned int kFirstTile = 100;

class CBenchTable : public CBuildingTableFixture {
public:
    CBenchTable()
    {
        for (auto& race : m_aInfos) {
            race[kType].m_uRoleKind = 1;
            race[kType].m_uHitPoints = 10;
        }
    }
};

// Asks for a worker on every visit; the sector has none, so the role
// books itself 31 ticks ahead.
class CBenchRole : public CPlainBuildingRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CBenchRole(); }
    uint32_t ClassID() const override { return s_uClassID; }
    void LogicUpdate(CBuilding* b) override
    {
        ++s_iVisits;
        OrderInhabitant(b);
    }
    void Init(CBuilding* b) override
    {
        InitCommon(b);
        b->RegisterForLogicUpdate(1 + static_cast<int>(b->m_uId % 31));
    }
    static inline uint32_t s_uClassID = 0;
    static inline int64_t s_iVisits = 0;
};

inline CPersistence* NewBenchRole(IJ6Chunk&)
{
    return new CBenchRole();
}

// The map, players and logic every variant shares.
struct SBenchGame {
    SBenchGame() : game(BenchWorld(kSide))
    {
        RegisterClasses();
        CPersistence::RegisterClassWhithId(CBenchRole::s_uClassID, &NewBenchRole, 0);
        CBuildingMgr::SetRoleKind(1, {&CBenchRole::Create, &CBenchRole::s_uClassID});
        g_pBuildingInfoTable = &table;
        g_pTiling = &tiling;
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        CPlayerManager::m_cPlayerInfos[1].m_iRace = 0;
        CPlayerManager::m_cPlayerInfos[2].m_iRace = 0;
        CPlayerManager::m_iNumberOfPlayer = 2;
        CPlayerManager::m_iLocalPlayer = 1;
        // Sector s + 1 holds rows of band s, of player 1 or 2.
        for (int s = 0; s < kSectors; ++s) {
            CTiles::m_cTiles[kFirstTile + s].m_uType = static_cast<uint32_t>(1 + s % 2);
            CTiles::m_cTiles[kFirstTile + s].m_uEcoSector = static_cast<uint16_t>(s + 1);
        }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] =
                    static_cast<unsigned short>(kFirstTile + y * kSectors / kSide);
        ITiling::m_pTileIds[0] = g_cWorld.m_pTileIds->m_pData;
        Managers();
    }
    // Empty managers, entity table and layers, the sectors and the logic.
    void Managers()
    {
        logic.reset();
        g_cESMgr.Clear();
        g_cBuildingMgr.Clear();
        g_cPileMgr.Clear();
        // The table is static: the old one goes first.
        objects.reset();
        objects = std::make_unique<CMapObjectMgr>();
        const size_t elements = static_cast<size_t>(kSide) * kSide;
        std::fill(g_cWorld.m_pPileIds->m_pData, g_cWorld.m_pPileIds->m_pData + elements, 0);
        std::fill(g_cWorld.m_pMapObjectIds->m_pData, g_cWorld.m_pMapObjectIds->m_pData + elements, 0);
        std::fill(g_cWorld.m_pFlags->m_pData, g_cWorld.m_pFlags->m_pData + elements, 0);
        logic = std::make_unique<CLogic>();
        g_pLogic = logic.get();
        g_cStatistic.Init();
        for (int s = 0; s < kSectors; ++s)
            new CEcoSector(1 + s % 2, s + 1);
        buildings = piles = 0;
    }
    // Buildings on a grid of 8 x 7 cells (the n-th of the type typeOf(n)),
    // piles on the free elements around them.
    void Populate(int (*typeOf)(int n) = nullptr)
    {
        int made = 0;
        for (int y = 4; y < kSide - 4 && made < kBuildings; y += 7)
            for (int x = 4; x < kSide - 4 && made < kBuildings; x += 8)
                if (g_cBuildingMgr.AddBuilding(x, y, 1 + (y * kSectors / kSide) % 2, typeOf ? typeOf(made) : kType,
                                               false))
                    ++made;
        buildings = made;
        int piles = 0;
        for (int y = 2; y < kSide - 2 && piles < kPiles; y += 2)
            for (int x = 1 + (y / 2) % 2; x < kSide - 2 && piles < kPiles; x += 3)
                if ((x & 7) != 4 && g_cWorld.PileId(x, y) == 0 &&
                    g_cPileMgr.AddPile(x, y, 1 + (x + y) % 37, 1 + (x * 7 + y) % 8, (x + y) % 4 ? CPileMgr::kRoleStorage : 0))
                    ++piles;
        this->piles = g_cPileMgr.NumPiles();
    }

    CGameData& game;
    CBenchTable table;
    CTiling tiling;
    std::unique_ptr<CMapObjectMgr> objects;
    std::unique_ptr<CLogic> logic;
    int buildings = 0;
    int piles = 0;
};

} // namespace BuildingBench
