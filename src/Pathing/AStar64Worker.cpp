/*
 * Confines a worker's local search to the eco-sector it starts in. InitFindPath reads the start
 * element, so that must be set first, and it stores the sector that IsNotBlocked compares against.
 */
#include "Pathing/AStar64.h"
#include "Pathing/Tiles.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

CAStar64Worker g_cAStar64Worker;
int32_t CAStar64Worker::m_iEcoSectorId = 0;

namespace {

// The eco-sector of the element's tile in layer 0, 0 outside every tile.
int EcoSectorAt(int index)
{
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)];
    return CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uEcoSector : 0;
}

} // namespace

bool CAStar64Worker::InitFindPath()
{
    AStar64::s_pIsNotBlocked = &IsNotBlocked;
    AStar64::s_pMoveCost = &MoveCosts;
    m_iEcoSectorId = EcoSectorAt(AStar64::s_iStartWorldIdx);
    // Sector 0 refuses the search, since it would otherwise match the elements outside every tile.
    return m_iEcoSectorId != 0;
}

bool CAStar64Worker::IsNotBlocked(int index)
{
    return EcoSectorAt(index) == m_iEcoSectorId;
}

int CAStar64Worker::MoveCosts(int index, int steps)
{
    // Unlike the normal rule, class 0 stays 0 here and costs 8 instead of 16.
    const int cls = MoveCost(g_cWorld.WalkWearByte(index));
    return (cls + 2) * 4 + UnitSurcharge(index, steps);
}
