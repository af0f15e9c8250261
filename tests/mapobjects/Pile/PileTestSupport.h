#pragma once
// The pile tests' world: the building tests' world with land for the piles.
// Player 1 (Roman) owns eco-sector 1 on the left half, player 2 (Viking)
// eco-sector 2 on the right half, the bottom rows lie in no sector; tiles
// go through the real tiling's tile table and the sectors are real sectors.
// PileTest adds an observer that keeps what it is told in every target
// slot, a building role that counts arriving goods and pile helpers.
#include <gtest/gtest.h>

#include <vector>

#include "Pathing/Tiles.h"
#include "Pathing/Tiling.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "logic/Statistic.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/IPileRole.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/building/BuildingTestSupport.h"
#include "world/ITiling.h"

class PileMgrTest : public BuildingTest {
protected:
    static constexpr unsigned int kRomanTile = 100, kVikingTile = 101;
    // Walkable land of nobody's economy (the tests lay it out themselves).
    static constexpr unsigned int kWildTile = 102;
    static constexpr int kNoSectorRows = 4;

    void SetUp() override
    {
        BuildingTest::SetUp();
        CGoodTransportPriority::Install();
        CBuildingSupplyPriority::Install();
        CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;
        m_pSavedTiling = g_pTiling;
        g_pTiling = &m_cTiling;
        m_aSavedTiles[0] = CTiles::m_cTiles[kRomanTile];
        m_aSavedTiles[1] = CTiles::m_cTiles[kVikingTile];
        m_aSavedTiles[2] = CTiles::m_cTiles[kWildTile];
        // One walkable land sector; the owners' parts are eco-sectors 1 and 2.
        CTiles::m_cTiles[kRomanTile].m_uType = 1;  // the owner
        CTiles::m_cTiles[kRomanTile].m_uSector = 1;
        CTiles::m_cTiles[kRomanTile].m_uEcoSector = 1;
        CTiles::m_cTiles[kVikingTile].m_uType = 2;
        CTiles::m_cTiles[kVikingTile].m_uSector = 1;
        CTiles::m_cTiles[kVikingTile].m_uEcoSector = 2;
        CTiles::m_cTiles[kWildTile].m_uType = 0;
        CTiles::m_cTiles[kWildTile].m_uSector = 1;
        CTiles::m_cTiles[kWildTile].m_uEcoSector = 0;
        MakeLand();
        new CEcoSector(1, 1);
        new CEcoSector(2, 2);
    }
    void TearDown() override
    {
        m_pMapObjects.reset();
        g_cESMgr.Clear();
        g_cPileMgr.Clear();
        ITiling::m_pTileIds[0] = nullptr;
        CTiles::m_cTiles[kRomanTile] = m_aSavedTiles[0];
        CTiles::m_cTiles[kVikingTile] = m_aSavedTiles[1];
        CTiles::m_cTiles[kWildTile] = m_aSavedTiles[2];
        g_pTiling = m_pSavedTiling;
        BuildingTest::TearDown();
    }
    // A new world of the side with the land laid out as above.
    void MakeWorld(unsigned int side)
    {
        ITiling::m_pTileIds[0] = nullptr;
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = side;
        g_cWorld.Construct();
        MakeLand();
    }
    void MakeLand()
    {
        const int side = static_cast<int>(g_cWorld.m_uWidth);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                g_cWorld.m_pTileIds->m_pData[g_cWorld.WorldIdx(x, y)] = static_cast<unsigned short>(
                    y >= side - kNoSectorRows ? 0 : x < side / 2 ? kRomanTile : kVikingTile);
        ITiling::m_pTileIds[0] = g_cWorld.m_pTileIds->m_pData;
    }

    static CPile* Pile(int id) { return CPileMgr::PileAt(id); }
    static CPile* PileOn(int x, int y) { return Pile(g_cWorld.PileId(x, y)); }
    static CEcoSector* Sector(int id) { return g_cESMgr.GetEcoSector(id); }

    CTiling m_cTiling;
    ITiling* m_pSavedTiling = nullptr;
    STile m_aSavedTiles[3];
};

// A carrier, donkey or loader bound to a pile.
class CPileObserver : public IAnimatedEntity {
public:
    CPileObserver() : IAnimatedEntity(CMapObjectMgr::GetFreeSlot()) { m_uKind = 1; }
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    void SetEvent(const CEntityEvent& e) override { m_vEvents.push_back(e); }
    void SetObserverTarget(T_OBSERVER_TARGET t, int id) override { m_aTargets[t & 3] = id; }
    int GetObserverTarget(T_OBSERVER_TARGET t) const override { return m_aTargets[t & 3]; }
    std::vector<CEntityEvent> m_vEvents;
    int m_aTargets[4] = {};
    SGfxObjectInfo m_sGfx;
};

// The building role counts the goods that arrive.
class CCountingRole : public CTestRole {
public:
    static IBuildingRole* Create(int, int, bool) { return new CCountingRole(); }
    void GoodArrive(int good) override { m_vArrived.push_back(good); }
    std::vector<int> m_vArrived;
};

class PileTest : public PileMgrTest {
protected:
    static constexpr int kSector = 1;
    static constexpr int kIn = 10;    // x of an element in the sector (at y 10)
    static constexpr int kOutY = 62;  // y of a row without a sector

    void SetUp() override
    {
        PileMgrTest::SetUp();
        CBuildingMgr::SetRoleKind(1, {&CCountingRole::Create, &CTestRole::s_uClassID});
        m_pSector = Sector(kSector);
    }
    // A pile as the manager makes it; null when its role deleted it at once.
    static CPile* Make(int x, int good, int amount, int kind, int y = 10)
    {
        const int id = CMapObjectMgr::GetFreeSlot();
        new CPile(x, y, good, amount, CPileMgr::CreatePileRole(kind), id, 0, 0, 0, 0);
        return Alive(id);
    }
    static CPile* Alive(int id)
    {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->m_uKind != CPile::kKind || (e->m_uUniqueId & UNIQUE_ID_KILLED))
            return nullptr;
        return static_cast<CPile*>(e);
    }
    int SectorCount(int good) const { return m_pSector->GetNumberOfGoods(good, STATISTIC_GOOD_PILE); }
    static int Statistic(int good) { return g_cStatistic.GetGood(1, good); }
    int Offered(int good) const { return m_pSector->GetGoodOffer(good); }
    size_t Requests(int good) const { return m_pSector->m_cRequests.Size(good); }
    int Booked31() const { return (m_pMapObjects->CurrentSlot() + 31) & 31; }
    static CCountingRole* CountingRoleOf(CBuilding* b) { return static_cast<CCountingRole*>(b->Role()); }

    CEcoSector* m_pSector = nullptr;
};
