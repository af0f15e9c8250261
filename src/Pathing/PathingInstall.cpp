#include "Pathing/PathingInstall.h"

#include "Pathing/Tiling.h"
#include "main/GameRunHooks.h"
#include "world/WorldManager.h"

namespace {

void (*s_pNextDestroyWorld)() = nullptr;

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
    SGameRunHooks& hooks = GameRunHooks();
    hooks.TilingUpdate = &TilingUpdate;
    if (hooks.DestroyWorld != &DestroyWorld) {
        s_pNextDestroyWorld = hooks.DestroyWorld;
        hooks.DestroyWorld = &DestroyWorld;
    }
}
