#pragma once
// The hot kinds' element rules, inline so that the local search runs them
// without a call per element. Cost takes the element's coordinates beside
// its index: the search knows them, and the catapult's rule needs them.
#include <cstddef>

#include "Pathing/AStar64.h"
#include "world/HexPoints.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"

struct SAStar64CatapultRules {
    // The catapult's walking object keeps its answers with what they read.
    static constexpr bool kTracksReads = true;
    static bool Free(int index)
    {
        const unsigned int v = (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)];
        return v >= 1 && v <= 0xBFFF;
    }
    static int Cost(int index, int x, int y, int steps)
    {
        if (steps >= 7)
            return 16;
        // Small ids 1 to 7 on the element and around it: other vehicles' marks.
        int n = 0;
        for (int d = -1; d < 6; ++d) {
            const int ex = d < 0 ? x : x + g_sNeighborPoints[d].dx, ey = d < 0 ? y : y + g_sNeighborPoints[d].dy;
            if (!g_cWorld.IsOnMap(ex, ey))
                continue;
            const int id = g_cWorld.MapObjectId(d < 0 ? index : g_cWorld.WorldIdx(ex, ey));
            if (id >= 1 && id <= 7)
                ++n;
        }
        if (n == 0)
            return 16;
        const int cost = n <= 2 ? (n + 3) * 8 : 48;
        return steps <= 4 ? cost + 16 : cost;
    }
};

struct SAStar64ShipRules {
    static constexpr bool kTracksReads = false;
    static bool Free(int index)
    {
        return CWaterFlags::IsOpenShipWater((*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)]);
    }
    static int Cost(int index, int, int, int steps)
    {
        const int closeness = (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)] & WATER_FLAG_NEAREST_MASK;
        const int near = 4 << closeness;
        return 16 + (steps == 7 ? near >> 1 : near);
    }
};
