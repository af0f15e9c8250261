#include "Pathing/AStar64.h"
#include "world/HexPoints.h"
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
    const unsigned int v = (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)];
    return v >= 1 && v <= 0xBFFF;
}

int CAStar64Catapult::MoveCosts(int index, int steps)
{
    if (steps >= 7)
        return 16;
    // Small ids 1 to 7 on the element and around it: other vehicles' marks.
    int n = 0;
    const int w = static_cast<int>(g_cWorld.Width());
    const int x = index % w, y = index / w;
    for (int d = -1; d < 6; ++d) {
        const int ex = d < 0 ? x : x + g_sNeighborPoints[d].dx, ey = d < 0 ? y : y + g_sNeighborPoints[d].dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            continue;
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(ex, ey));
        if (id >= 1 && id <= 7)
            ++n;
    }
    if (n == 0)
        return 16;
    const int cost = n <= 2 ? (n + 3) * 8 : 48;
    return steps <= 4 ? cost + 16 : cost;
}
