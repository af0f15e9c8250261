#include "world/WorldSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "world/WorldManager.h"

namespace {

void LoadEditorWorld(J6::CMapFile& file, int landscapeChunk, unsigned int side)
{
    g_cWorld.LoadGfxData(file, landscapeChunk, side);
}

void DestroyWorld()
{
    g_cWorld.Destruct();
}

void SaveLayers(J6::CMapFile& file)
{
    g_cWorld.SaveMap(file);
}

// Every layer chunk is required, whatever the order says.
void LoadLayers(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS, unsigned int side)
{
    g_cWorld.LoadMap(file, side);
}

uint64_t LayersHash()
{
    return g_cWorld.StateHash();
}

} // namespace

void InstallWorldSubsystem()
{
    SGameRunHooks& h = GameRunHooks();
    h.LoadEditorWorld = &LoadEditorWorld;
    h.DestroyWorld = &DestroyWorld;
    SSaveGameParticipant& layers = SaveGameParticipants()[ChunkType::kWorldFirst];
    layers.Save = &SaveLayers;
    layers.Load = &LoadLayers;
    layers.StateHash = &LayersHash;
}
