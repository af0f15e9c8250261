/*
 * Answers the ground questions for walks on tile layer 0 from world flags, map object ids and tile
 * sectors; a negative index is refused or given sector 0.
 */
#include "Pathing/WalkingNormal.h"

#include <cstddef>

#include "Pathing/Tiles.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

CWalkingNormal::CWalkingNormal(int player) : CWalkingBase(static_cast<uint32_t>(player) & 0x0F, WALKING_TYPE_NORMAL) {}

bool CWalkingNormal::IsNotBlocked(int index)
{
    return index >= 0 && !(g_cWorld.Flags(index) & WORLD_FLAG_BLOCKED);
}

bool CWalkingNormal::IsNotOccupied(int index)
{
    // An object id on a blocked element does not count as an occupant.
    return index >= 0 && ((g_cWorld.Flags(index) & WORLD_FLAG_BLOCKED) || g_cWorld.MapObjectId(index) == 0);
}

int CWalkingNormal::SectorId(int index)
{
    if (index < 0)
        return 0;
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)];
    return CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uSector : 0;
}
