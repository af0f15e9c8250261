/*
 * Keeps the influence counters and spreads each change over a square and its neighbours, using the
 * alliance table for the team.
 */
#include "world/InfluMap.h"

#include <cstring>

#include "world/Alliances.h"

int32_t CInfluMap::m_iInitialized = 0;
uint16_t CInfluMap::m_uValues[CInfluMap::kRows][CInfluMap::kColumns][CInfluMap::kValues] = {};

void CInfluMap::Init()
{
    std::memset(m_uValues, 0, sizeof m_uValues);
    m_iInitialized = 1;
}

void CInfluMap::ModifyInfluenceMapVW(int sx, int sy, int player, int amount)
{
    // Square rows end at 63, so sy + 1 + dy stays within rows 0 to 65.
    if (sx < 0 || sx >= kColumns || sy < 0 || sy > kRows - 3)
        return;
    const int team = CAlliances::TeamOf(player);
    // Amount 3 adds 24 here and 3 around it.
    const int centre = (amount > -2 && amount < 2) ? amount : amount * 8;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = sx + dx;
            if ((dx < 0 && sx == 0) || (dx > 0 && sx > 62))
                continue;
            uint16_t* v = m_uValues[sy + 1 + dy][x];
            const int add = (dx == 0 && dy == 0) ? centre : amount;
            // Arithmetic wraps at 16 bits, so adding the negated amount undoes an earlier change.
            v[0] = static_cast<uint16_t>(v[0] + add);
            if (team >= 1 && team <= 8)
                v[team] = static_cast<uint16_t>(v[team] + add);
        }
}
