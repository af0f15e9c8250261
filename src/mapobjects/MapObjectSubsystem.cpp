/*
 * Ties the map object managers to the game run by filling function pointers in the run hooks and
 * in the table of save game participants. The game run then reaches the managers only through the
 * small functions here, which create, update, hash and delete them or hand out the object to be
 * saved. The job list manager and the map object manager are made anew for a game, while the
 * vehicle manager and the groups are standing objects that are emptied instead.
 */
#include "mapobjects/MapObjectSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/EntityToDoListMgr.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/MapObjectLinks.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"

namespace {

// The job lists are read once per game, from the data folder's job files.
void CreateManagers()
{
    // The old manager has to go before the new one is made: its destructor clears the global
    // pointer and would otherwise wipe out the new one. Deleting null does nothing, so the first
    // game takes the same path.
    delete g_pEntityToDoListMgr;  // clears g_pEntityToDoListMgr
    g_pEntityToDoListMgr = new CEntityToDoListMgr();
    delete g_pMapObjectMgr;  // clears g_pMapObjectMgr
    new CMapObjectMgr();     // makes itself g_pMapObjectMgr
    g_cVehicleMgr.Clear();
}

void DeleteManagers()
{
    delete g_pEntityToDoListMgr;
    delete g_pMapObjectMgr;
    g_cVehicleMgr.Clear();
}

void LoadVehicleInfo()
{
    g_cVehicleMgr.LoadInfo();
}

void ClearGroups()
{
    s_cGroupMgr.Clear();
}

void UpdateMapObjects()
{
    // Without a manager the tick passes with nothing to do.
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->LogicUpdate();
}

IJ6ChunkObject* ManagerObject()
{
    return g_pMapObjectMgr;
}

uint64_t ManagerHash()
{
    // 0 stands for no manager.
    return g_pMapObjectMgr ? g_pMapObjectMgr->StateHash() : 0;
}

IJ6ChunkObject* VehicleObject()
{
    return &g_cVehicleMgr;
}

uint64_t VehicleHash()
{
    return g_cVehicleMgr.StateHash();
}

IJ6ChunkObject* GroupObject()
{
    return &s_cGroupMgr;
}

uint64_t GroupHash()
{
    return s_cGroupMgr.StateHash();
}

// Only beside the manager: the links name its entities.
IJ6ChunkObject* LinksObject()
{
    return g_pMapObjectMgr ? &g_cMapObjectLinks : nullptr;
}

} // namespace

// Only stores pointers and makes no manager, so it can run before any game exists.
void InstallMapObjectSubsystem()
{
    SGameRunHooks& h = GameRunHooks();
    h.CreateMapObjectManagers = &CreateManagers;
    h.DeleteMapObjectManagers = &DeleteManagers;
    h.LogicUpdate = &UpdateMapObjects;
    SSaveGameParticipant& manager = SaveGameParticipants()[ChunkType::kMapObjectMgr];
    manager.Object = &ManagerObject;
    manager.StateHash = &ManagerHash;
    h.LoadVehicleInfo = &LoadVehicleInfo;
    h.ClearGroups = &ClearGroups;
    // Emptied before a new map's objects and before a save's world layers.
    h.WarMapInit = &CWarMap::Init;
    SSaveGameParticipant& vehicles = SaveGameParticipants()[ChunkType::kVehicles];
    vehicles.Object = &VehicleObject;
    vehicles.StateHash = &VehicleHash;
    // The links get an object but no state hash here, unlike the three other participants.
    SaveGameParticipants()[ChunkType::kMapObjectLinks].Object = &LinksObject;
    SSaveGameParticipant& groups = SaveGameParticipants()[ChunkType::kGroups];
    groups.Object = &GroupObject;
    groups.StateHash = &GroupHash;
}
