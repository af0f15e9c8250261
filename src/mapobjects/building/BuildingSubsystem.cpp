#include "mapobjects/building/BuildingSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

bool LoadBuildingInfo()
{
    return g_cBuildingInfoMgr.LoadInfo(false);
}

void LoadBuildingData(J6::CMapFile& file, int chunk)
{
    g_cBuildingMgr.LoadBuildingData(file, chunk);
}

IJ6ChunkObject* BuildingObject()
{
    return &g_cBuildingMgr;
}

uint64_t BuildingHash()
{
    return g_cBuildingMgr.StateHash();
}

} // namespace

void InstallBuildingSubsystem()
{
    g_pBuildingInfoTable = &g_cBuildingInfoMgr;
    SGameRunHooks& h = GameRunHooks();
    h.LoadBuildingInfo = &LoadBuildingInfo;
    h.LoadBuildingData = &LoadBuildingData;
    SSaveGameParticipant& buildings = SaveGameParticipants()[ChunkType::kBuildings];
    buildings.Object = &BuildingObject;
    buildings.StateHash = &BuildingHash;
}
