#pragma once
// The building fuzz world with the construction site as role kind 0: a
// game whose buildings chunk may hold sites with their material piles.
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "support/BuildingFuzzWorld.h"

class CSiteFuzzGame : public CBuildingFuzzGame {
public:
    CSiteFuzzGame()
    {
        InstallBuildingRoles();
        for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
            SBuildingInfos& i = FuzzBuildingTable().m_aInfos[race][3];
            i.m_iBoardCost = 3;
            i.m_iStoneCost = 2;
            i.m_iGoldCost = 1;
            i.m_iBuilderPlaceCount = 2;
            i.m_iEnsignDY = 2;
        }
        g_cPileMgr.Clear();
    }
    ~CSiteFuzzGame() { g_cPileMgr.Clear(); }
};
