#include "mapobjects/building/BuildingSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "logic/IBuildingMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldServices.h"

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

void AttachToBuilding(int building, int observer)
{
    if (CBuilding* b = CBuildingMgr::GetBuilding(building))
        b->Attach(observer);
}

void DestroyBuildingOnElement(int x, int y, int mode)
{
    g_cBuildingMgr.DestroyBuilding(x, y, mode);
}

// The logic's view of the manager: demolition by a future event and the
// clean-up at the end of a game.
class CLogicBuildingMgr : public IBuildingMgr {
public:
    void CrushBuilding(IEntity& building) override
    {
        if (CBuilding* b = CBuildingMgr::GetBuilding(building.m_uId); b == &building)
            b->CrushBuilding();
    }
    void Clear() override { g_cBuildingMgr.Clear(); }
};

CLogicBuildingMgr s_cLogicBuildingMgr;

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
    WorldServices().DestroyBuilding = &DestroyBuildingOnElement;
    VehicleServices().BuildingAttach = &AttachToBuilding;
    g_pBuildingMgr = &s_cLogicBuildingMgr;
}
