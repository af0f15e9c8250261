/*
 * Holds the argument checks, map size queries and event sending that the script table functions
 * share, on top of the world, player and alliance data.
 */
#include "Script/ScriptTableSupport.h"

#include "main/PlayerManager.h"
#include "main/States/GameEvents.h"
#include "world/Alliances.h"
#include "world/WorldManager.h"

namespace ScriptArgs {

bool PlayerInGame(int player)
{
    return CAlliances::TeamOf(player) >= 1;
}

bool PlayerInRange(int player)
{
    // Both limits apply: in a game of 4 players, 5 is refused although it is below 8.
    return player >= 1 && player <= 8 && player <= CPlayerManager::m_iNumberOfPlayer;
}

bool ValidPosition(int x, int y)
{
    return g_cWorld.IsOnMap(x, y);
}

void Send(uint32_t type, int wparam, int lparam)
{
    GameEvents::Send(type, static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam));
}

int MapWidth()
{
    return static_cast<int>(g_cWorld.Width());
}

int MapHeight()
{
    return static_cast<int>(g_cWorld.Height());
}

} // namespace ScriptArgs
