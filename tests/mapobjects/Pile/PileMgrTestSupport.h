#pragma once
// The building tests' world with land for the pile manager: player 1
// (Roman) owns sector 1 on the left half, player 2 (Viking) sector 2 on the
// right half, the bottom rows lie in no sector. Tiles go through the real
// tiling's tile table; the sectors are real sectors.
#include <gtest/gtest.h>

#include <vector>

#include "Pathing/Tiles.h"
#include "Pathing/Tiling.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/GoodTransportPriority.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Pile/IPileRole.h"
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
