/*
 * Keeps walks on tiles of the worker's own player by comparing the tile's owner with OwnerId, and
 * reports the tile's eco-sector as its sector; the occupancy test is the inherited one.
 */
#include "Pathing/WalkingWorker.h"

#include <cstddef>

#include "Pathing/AStar64.h"
#include "Pathing/Tiles.h"
#include "world/WorldManager.h"

CWalkingWorker::CWalkingWorker(int player)
    : CWalkingNormal((static_cast<uint32_t>(player) & 0x0F) | kFixedWorker, WALKING_TYPE_NORMAL)
{
}

bool CWalkingWorker::IsNotBlocked(int index)
{
    if (index < 0)
        return false;
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)];
    // InUse comes first, so that only a tile in use is looked up in the tile table.
    return CTiles::InUse(t) && TileType::Owner(CTiles::m_cTiles[t].m_uType) == OwnerId();
}

int CWalkingWorker::SectorId(int index)
{
    if (index < 0)
        return 0;
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)];
    return CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uEcoSector : 0;
}

int CWalkingWorker::FindPathAStar64(int from, int to, CDirCache& cache)
{
    return g_cAStar64Worker.FindPath(from, to, cache);
}
