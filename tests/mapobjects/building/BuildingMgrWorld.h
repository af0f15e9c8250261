#pragma once
// The building test world on land with the real tiling, four players
// (1 Roman, 2 Maya, 3 Viking, 4 Zovi Vurud), a 3 x 3 footprint for every
// record and military records of kind 15 for the guard towers and castle.
#include "BuildingTestSupport.h"

#include "Pathing/Tiling.h"
#include "mapobjects/BuildingTypes.h"
#include "world/WorldFlags.h"

class BuildingMgrTest : public BuildingTest {
protected:
    static constexpr int kGrass = 16;
    static constexpr int kMilitaryKind = 15;
    void SetUp() override
    {
        BuildingTest::SetUp();
        CPlayerManager::m_cPlayerInfos[3].m_iRace = 1;
        CPlayerManager::m_cPlayerInfos[4].m_iRace = 3;
        CPlayerManager::m_iNumberOfPlayer = 4;
        m_cSavedMilitary = CBuildingMgr::SetRoleKind(kMilitaryKind, {&CTestRole::Create, &CTestRole::s_uClassID});
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race)
            for (int type = 1; type < IBuildingInfoTable::kBuildingTypes; ++type) {
                SBuildingInfos& i = m_cTable.m_aInfos[race][type];
                i.m_iAnchorX = 2;
                i.m_iAnchorY = 1;
                // Columns x - 2 .. x, rows y - 1 .. y + 1.
                i.m_vBuildingRows = {0xE0000000u, 0xE0000000u, 0xE0000000u};
                i.m_vObjectRows = {0, 0x40000000u};
                i.m_vBlockRows = {0x40000000u, 0xE0000000u, 0x80000000u};
                i.m_iBoardCost = static_cast<int8_t>(type % 7);
                i.m_iStoneCost = static_cast<int8_t>(type % 5);
                i.m_iGoldCost = static_cast<int8_t>(race);
            }
        for (int type : {BUILDING_GUARDTOWERSMALL, BUILDING_GUARDTOWERBIG, BUILDING_CASTLE})
            m_cTable.m_aInfos[0][type].m_uRoleKind = kMilitaryKind;
        for (int i = 0; i < 64 * 64; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = kGrass;
        s_cTiling.Init(64, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), false);
        g_pTiling = &s_cTiling;
    }
    void TearDown() override
    {
        // Buildings go first: their destructors still read the layers.
        m_pMapObjects.reset();
        s_cTiling.Done();
        g_pTiling = nullptr;
        CBuildingMgr::SetRoleKind(kMilitaryKind, m_cSavedMilitary);
        BuildingTest::TearDown();
    }
    static int Idx(int x, int y) { return x + y * 64; }
    static uint8_t Flags(int x, int y) { return g_cWorld.Flags(Idx(x, y)); }
    static bool Blocked(int x, int y) { return Flags(x, y) & WORLD_FLAG_BLOCKED; }
    static int Owner(int x, int y) { return s_cTiling.TileOwner(CTiling::m_pTileIds[0][Idx(x, y)]); }
    CBuildingMgr::SRoleKind m_cSavedMilitary;
};
