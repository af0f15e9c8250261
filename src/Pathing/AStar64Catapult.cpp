/*
 * Plugs the catapult's rules into the local search as plain function pointers. Each call builds a
 * fresh rules object, so the world's layer pointers are read anew every time.
 */
#include "Pathing/AStar64.h"
#include "Pathing/AStar64Rules.h"
#include "world/WorldManager.h"

CAStar64Catapult g_cAStar64Catapult;

bool CAStar64Catapult::InitFindPath()
{
    AStar64::s_pIsNotBlocked = &IsNotBlocked;
    AStar64::s_pMoveCost = &MoveCosts;
    return true;
}

bool CAStar64Catapult::IsNotBlocked(int index)
{
    return SAStar64CatapultRules().Free(index);
}

int CAStar64Catapult::MoveCosts(int index, int steps)
{
    // This rule looks at neighbours, so it needs coordinates: at width 100, index 250 becomes x
    // 50, y 2.
    const int w = static_cast<int>(g_cWorld.Width());
    return SAStar64CatapultRules().Cost(index, index % w, index / w, steps);
}
