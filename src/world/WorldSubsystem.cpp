#include "world/WorldSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "world/Alliances.h"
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

// Whether the save carries the tiling's own tables and something reads
// them right after the layers.
bool TilingTablesFollow(J6::CMapFile& file)
{
    if (!SaveGameParticipants()[ChunkType::kWorldTiling].Load)
        return false;
    int param = 0;
    const bool present = file.LoadChunk(ChunkType::kWorldTiling, 0, param, nullptr) != nullptr;
    file.CloseChunk(ChunkType::kWorldTiling, 0);
    return present;
}

// Every layer chunk is required, whatever the order says. The tiling is
// not built when its saved tables replace the build.
void LoadLayers(J6::CMapFile& file, T_J6_MAP_CHUNK_STATUS, unsigned int side)
{
    g_cWorld.LoadMap(file, side, TilingTablesFollow(file));
}

// Teams counted from 1; a player not in the game has team 0.
void SetupAlliances(const int team[9])
{
    CAlliances::Init();
    for (int p = 1; p <= 8; ++p)
        if (team[p] > 0)
            CAlliances::AddPlayer(p, team[p]);
    CAlliances::Lock();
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
    h.SetupAlliances = &SetupAlliances;
    GameStateHooks().GetPlayerTeam = &CAlliances::TeamOf;
    SSaveGameParticipant& layers = SaveGameParticipants()[ChunkType::kWorldFirst];
    layers.Save = &SaveLayers;
    layers.Load = &LoadLayers;
    layers.StateHash = &LayersHash;
}
