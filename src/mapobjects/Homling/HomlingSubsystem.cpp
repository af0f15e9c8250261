#include "mapobjects/Homling/HomlingSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"

namespace {

void LoadHomlingInfo()
{
    g_cHomlingMgr.LoadInfo();
}

void LoadHomlingData(J6::CMapFile& file, int chunk)
{
    g_cHomlingMgr.LoadHomlingData(file, chunk);
}

IJ6ChunkObject* HomlingObject()
{
    return &g_cHomlingMgr;
}

uint64_t HomlingHash()
{
    return g_cHomlingMgr.StateHash();
}

} // namespace

void InstallHomlingSubsystem()
{
    InstallHomlingRoles();
    SGameRunHooks& h = GameRunHooks();
    h.LoadHomlingInfo = &LoadHomlingInfo;
    h.LoadHomlingData = &LoadHomlingData;
    SSaveGameParticipant& units = SaveGameParticipants()[ChunkType::kHomlings];
    units.Object = &HomlingObject;
    units.StateHash = &HomlingHash;
    g_pHomlingMgr = &g_cHomlingMgr;
}
