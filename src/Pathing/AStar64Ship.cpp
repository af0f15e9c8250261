#include "Pathing/AStar64.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"

CAStar64Ship g_cAStar64Ship;

bool CAStar64Ship::InitFindPath()
{
    AStar64::s_pIsNotBlocked = &IsNotBlocked;
    AStar64::s_pMoveCost = &MoveCosts;
    return true;
}

bool CAStar64Ship::IsNotBlocked(int index)
{
    return CWaterFlags::IsOpenShipWater((*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)]);
}

int CAStar64Ship::MoveCosts(int index, int steps)
{
    const int closeness = (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)] & WATER_FLAG_NEAREST_MASK;
    const int near = 4 << closeness;
    return 16 + (steps == 7 ? near >> 1 : near);
}
