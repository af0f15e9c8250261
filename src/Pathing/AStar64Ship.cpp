/*
 * Plugs the ship's water rules into the local search; the layer they read is fetched again on
 * every call.
 */
#include "Pathing/AStar64.h"
#include "Pathing/AStar64Rules.h"

CAStar64Ship g_cAStar64Ship;

bool CAStar64Ship::InitFindPath()
{
    AStar64::s_pIsNotBlocked = &IsNotBlocked;
    AStar64::s_pMoveCost = &MoveCosts;
    return true;
}

bool CAStar64Ship::IsNotBlocked(int index)
{
    return SAStar64ShipRules().Free(index);
}

int CAStar64Ship::MoveCosts(int index, int steps)
{
    // The rule ignores coordinates, so zeros will do.
    return SAStar64ShipRules().Cost(index, 0, 0, steps);
}
