#include "mapobjects/MapObjectSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/MapObjectMgr.h"

namespace {

// The job lists are read once per game, from the data folder's job files.
void CreateManagers()
{
    delete g_pEntityToDoListMgr;  // clears g_pEntityToDoListMgr
    g_pEntityToDoListMgr = new CEntityToDoListMgr();
    delete g_pMapObjectMgr;  // clears g_pMapObjectMgr
    new CMapObjectMgr();     // makes itself g_pMapObjectMgr
}

void DeleteManagers()
{
    delete g_pEntityToDoListMgr;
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
