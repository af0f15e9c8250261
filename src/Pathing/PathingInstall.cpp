#include "Pathing/PathingInstall.h"

#include "Pathing/Fogging.h"
#include "Pathing/Tiling.h"
#include "Pathing/TilingTables.h"
#include "baselib/ChunkTypes.h"
#include "main/GameStateHooks.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "world/WorldManager.h"

namespace {

void (*s_pNextDestroyWorld)() = nullptr;

void StartFogOfWar()
{
    if (g_pFogging)
        g_pFogging->Start();
}

IJ6ChunkObject* FogObject()
{
    return g_pFogging;
}

// A won game (or any end of a network game) shows the whole map.
void RevealMap()
{
    s_cFogging.SetRWM(true);
}

void FogDone()
{
    if (g_pFogging)
        g_pFogging->Done();
}

void TilingDone()
{
    s_cTiling.Done();
}

void TilingUpdate()
{
    s_cTiling.Update();
}

// The tiling ends before the world whose layers it reads.
void DestroyWorld()
{
    s_cTiling.Done();
    if (s_pNextDestroyWorld)
        s_pNextDestroyWorld();
    else
        g_cWorld.Destruct();
}

} // namespace

void InstallPathing()
{
    g_pTiling = &s_cTiling;
    g_pFogging = &s_cFogging;
    GameStateHooks().StartFogOfWar = &StartFogOfWar;
    GameStateHooks().RevealMap = &RevealMap;
    SGameRunHooks& hooks = GameRunHooks();
    hooks.TilingUpdate = &TilingUpdate;
    hooks.FogDone = &FogDone;
    hooks.TilingDone = &TilingDone;
    // Trading and the units ask the fog what is visible, so what its chunk
    // keeps is logic state: the state hash takes those bytes.
    SaveGameParticipants()[ChunkType::kFogMap].Object = &FogObject;
    // Tile ids follow the history of the map, so a load takes the saved
    // tables rather than the rebuild, and the hash takes the tiling.
    SSaveGameParticipant& tiling = SaveGameParticipants()[ChunkType::kWorldTiling];
    tiling.Save = &TilingTables::Save;
    tiling.Load = &TilingTables::Load;
    tiling.StateHash = &CTiling::StateHash;
    if (hooks.DestroyWorld != &DestroyWorld) {
        s_pNextDestroyWorld = hooks.DestroyWorld;
        hooks.DestroyWorld = &DestroyWorld;
    }
}
