#pragma once
// The hot kinds' element rules, inline so that the local search runs them
// without a call per element. A search makes one rules object and keeps the
// layers it reads in it: any store may alias the world's fields (the build
// allows aliasing), which would be read anew for every element. Cost takes
// the element's coordinates beside its index: the search knows them, and
// the catapult's rule needs them.
#include <cstddef>
#include <cstdint>

#include "Pathing/AStar64.h"
#include "world/HexPoints.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

struct SAStar64NormalRules {
    static constexpr bool kTracksReads = false;

    bool Free(int index) const { return !(flags[index] & WORLD_FLAG_BLOCKED); }
    int Cost(int index, int, int, int steps) const
    {
        const int cls = MoveCost(walkWear[index]);
        const int ground = ((cls | 2) + 2) * 4;
        // Only an element holding an object can hold a people unit.
        return steps < 7 && objectIds[index] != 0 ? ground + CAStar64Normal::UnitSurcharge(index, steps) : ground;
    }

    const uint8_t* flags = g_cWorld.m_pFlags->m_pData;
    const uint8_t* walkWear = g_cWorld.m_pWalkWear->m_pData;
    const uint16_t* objectIds = g_cWorld.m_pMapObjectIds->m_pData;
};

struct SAStar64CatapultRules {
    // The catapult's walking object keeps its answers with what they read.
    static constexpr bool kTracksReads = true;
    // From step count 7 on the costs read nothing.
    static constexpr uint32_t kCostReadSteps = 7;

    bool Free(int index) const
    {
        const unsigned int v = catapultIds[static_cast<size_t>(index)];
        return v >= 1 && v <= 0xBFFF;
    }
    int Cost(int index, int x, int y, int steps) const
    {
        if (steps >= static_cast<int>(kCostReadSteps))
            return 16;
        // Small ids 1 to 7 on the element and around it: other vehicles' marks.
        int n = 0;
        for (int d = -1; d < 6; ++d) {
            const int ex = d < 0 ? x : x + g_sNeighborPoints[d].dx, ey = d < 0 ? y : y + g_sNeighborPoints[d].dy;
            if (static_cast<unsigned int>(ex) >= width || static_cast<unsigned int>(ey) >= height)
                continue;
            if (Marked(d < 0 ? static_cast<size_t>(index) : static_cast<size_t>(ex) + static_cast<size_t>(ey) * width))
                ++n;
        }
        if (n == 0)
            return 16;
        const int cost = n <= 2 ? (n + 3) * 8 : 48;
        return steps <= 4 ? cost + 16 : cost;
    }
    // Holds a small id 1 to 7: another vehicle's mark.
    bool Marked(size_t index) const
    {
        const int id = objectIds[index];
        return id >= 1 && id <= 7;
    }

    const uint16_t* catapultIds = g_cWorld.m_pCatapultTileIds->m_pData;
    const uint16_t* objectIds = g_cWorld.m_pMapObjectIds->m_pData;
    unsigned int width = g_cWorld.Width();
    unsigned int height = g_cWorld.Height();
};

struct SAStar64ShipRules {
    static constexpr bool kTracksReads = false;

    bool Free(int index) const { return CWaterFlags::IsOpenShipWater(waterFlags[static_cast<size_t>(index)]); }
    int Cost(int index, int, int, int steps) const
    {
        const int closeness = waterFlags[static_cast<size_t>(index)] & WATER_FLAG_NEAREST_MASK;
        const int near = 4 << closeness;
        return 16 + (steps == 7 ? near >> 1 : near);
    }

    const uint16_t* waterFlags = g_cWorld.m_pCatapultTileIds->m_pData;
};
