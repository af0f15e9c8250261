#pragma once
// The economy's surroundings for its fuzz targets and seed writers: the
// logic's 64 x 64 world, a map object manager, the class registry, two
// players (Roman and Viking) and smith records with three and four weapons,
// and a tiling layer whose every element lies in eco-sector 1.
#include <vector>

#include "Pathing/Tiles.h"
#include "baselib/ClassRegistry.h"
#include "logic/BuildingSupplyPriority.h"
#include "logic/GoodTransportPriority.h"
#include "logic_fuzz_world.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/PileTypes.h"
#include "mapobjects/RaceTypes.h"
#include "world/ITiling.h"

class CFuzzBuildingTable : public IBuildingInfoTable {
public:
    CFuzzBuildingTable()
    {
        Outputs(RACE_ROMAN, BUILDING_WEAPONSMITH, {GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE});
        Outputs(RACE_VIKING, BUILDING_WEAPONSMITH, {GOOD_SWORD, GOOD_BOW, GOOD_BATTLEAXE, GOOD_BLOWGUN});
        Outputs(RACE_ROMAN, BUILDING_TOOLSMITH, {GOOD_AXE, GOOD_HAMMER});
        Outputs(RACE_VIKING, BUILDING_TOOLSMITH, {GOOD_AXE, GOOD_SAW, GOOD_HAMMER});
    }
    const SBuildingInfos* GetBuildingInfo(int race, int type) const override
    {
        return race >= 0 && race < kRaces && type >= 0 && type < kBuildingTypes ? &m_aInfos[race][type] : nullptr;
    }
    const STriggerInfo* GetTriggerInfo(int, int) const override { return nullptr; }

private:
    void Outputs(int race, int type, std::initializer_list<int> goods)
    {
        SBuildingInfos& i = m_aInfos[race][type];
        for (int g : goods) {
            i.m_aPiles[i.m_iPileCount].m_uGood = static_cast<uint8_t>(g);
            ++i.m_iPileCount;
        }
    }
    SBuildingInfos m_aInfos[kRaces][kBuildingTypes];
};

// Once per process: the persistent classes, the sector priorities, two
// players (1 Roman, 2 Viking) and tile 100, a land tile of sector 1.
inline constexpr unsigned int kEconomyFuzzTile = 100;
inline void EconomyFuzzPlayersOnce()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    RegisterClasses();
    CGoodTransportPriority::Install();
    CBuildingSupplyPriority::Install();
    CPlayerManager::m_iNumberOfPlayer = 2;
    CPlayerManager::m_cPlayerInfos[1].m_iRace = RACE_ROMAN;
    CPlayerManager::m_cPlayerInfos[2].m_iRace = RACE_VIKING;
    CTiles::m_cTiles[kEconomyFuzzTile].m_uType = 0;
    CTiles::m_cTiles[kEconomyFuzzTile].m_uEcoSector = 1;
    s_bDone = true;
}

inline void EconomyFuzzWorld()
{
    LogicFuzzWorld();
    static CFuzzBuildingTable s_cTable;
    static CMapObjectMgr* s_pObjects = new CMapObjectMgr();
    static std::vector<unsigned short> s_vTileIds(64 * 64, kEconomyFuzzTile);
    EconomyFuzzPlayersOnce();
    (void)s_pObjects;
    g_pBuildingInfoTable = &s_cTable;
    ITiling::m_pTileIds[0] = s_vTileIds.data();
}
