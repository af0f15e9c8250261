#include "mapobjects/MapObjectSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

void CreateManagers()
{
    delete g_pMapObjectMgr;  // clears g_pMapObjectMgr
    new CMapObjectMgr();     // makes itself g_pMapObjectMgr
}

void DeleteManagers()
{
    delete g_pMapObjectMgr;
}

void UpdateMapObjects()
{
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->LogicUpdate();
}

IJ6ChunkObject* ManagerObject()
{
    return g_pMapObjectMgr;
}

uint64_t ManagerHash()
{
    return g_pMapObjectMgr ? g_pMapObjectMgr->StateHash() : 0;
}

} // namespace

void InstallMapObjectSubsystem()
{
    SGameRunHooks& h = GameRunHooks();
    h.CreateMapObjectManagers = &CreateManagers;
    h.DeleteMapObjectManagers = &DeleteManagers;
    h.LogicUpdate = &UpdateMapObjects;
    SSaveGameParticipant& manager = SaveGameParticipants()[ChunkType::kMapObjectMgr];
    manager.Object = &ManagerObject;
    manager.StateHash = &ManagerHash;
}
