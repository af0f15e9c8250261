#include "mapobjects/building/BuildingSubsystem.h"

#include "main/GameRunHooks.h"
#include "mapobjects/building/BuildingInfoMgr.h"

namespace {

bool LoadBuildingInfo()
{
    return g_cBuildingInfoMgr.LoadInfo(false);
}

} // namespace

void InstallBuildingSubsystem()
{
    g_pBuildingInfoTable = &g_cBuildingInfoMgr;
    GameRunHooks().LoadBuildingInfo = &LoadBuildingInfo;
}
