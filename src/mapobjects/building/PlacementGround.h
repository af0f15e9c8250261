#pragma once
// What the placement check reads of an element: flags, height, landscape
// group, owner, neighbours, and the footprint tests over the flags layer.
// Internal to the BuildingPlacement*.cpp files.
#include <cstdint>
#include <vector>

#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/building/BuildingFlagsWalk.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

namespace placement {

constexpr uint8_t kCheckMask = 0x5F;     // every flag but 0x20 and 0x80
constexpr uint8_t kBlocked = 0x01;
constexpr uint8_t kDarkLand = 0x04;
constexpr uint8_t kBuildingGround = 0x08;
constexpr uint8_t kLevelMark = 0x10;     // in another site's digging plan
constexpr uint8_t kFixedMask = 0x49;     // blocked, building, 0x40
constexpr int kWindow = 31;              // the levelling window's side
constexpr int kHalf = 15;
constexpr int kFixed = 100;
constexpr int kChanged = 1;
constexpr int kFree = 0;
constexpr int kRaceDark = 3;

inline int Width() { return static_cast<int>(g_cWorld.m_uWidth); }
inline int Height() { return static_cast<int>(g_cWorld.m_uHeight); }
inline bool OnMap(int x, int y) { return g_cWorld.IsOnMap(x, y); }
inline uint8_t Flags(int idx) { return g_cWorld.m_pFlags->m_pData[idx]; }
inline int GroundHeight(int idx) { return g_cWorld.m_pLandscape->m_pData[idx].m_uGfx0; }
inline int GroundType(int idx) { return g_cWorld.m_pLandscape->m_pData[idx].m_uLandscapeType; }
inline int Group(int idx) { return GroundType(idx) >> 4; }
inline int Owner(int idx) { return g_cWorld.OwnerId(idx); }

inline int RaceOf(int player)
{
    return player >= 0 && player < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[player].m_iRace : 0;
}

inline const SBuildingInfos* Record(int race, int type)
{
    return g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(race, type) : nullptr;
}

// True when none of the six neighbours carries a flag of the mask; a
// neighbour off the map fails.
inline bool NeighboursFree(int x, int y, uint8_t mask)
{
    for (const SNeighborPoint& d : g_sNeighborPoints) {
        const int nx = x + d.dx, ny = y + d.dy;
        if (!OnMap(nx, ny) || (Flags(g_cWorld.WorldIdx(nx, ny)) & mask))
            return false;
    }
    return true;
}

// True when no element of the rows carries a flag of the mask (through the
// tiling when there is one); an element off the map fails.
inline bool RowsFree(int x, int y, const SBuildingInfos& info, const std::vector<uint32_t>& rows, uint8_t mask)
{
    if (rows.empty())
        return true;
    if (g_pTiling)
        return g_pTiling->CheckFlagBits(x - info.m_iAnchorX, y - info.m_iAnchorY, static_cast<unsigned int>(rows.size()),
                                        rows.data(), mask) != 0;
    CBuildingFlagsWalk walk(x, y, info.m_iAnchorX, info.m_iAnchorY, rows);
    int ex, ey;
    while (walk.NextPosition(ex, ey))
        if (!OnMap(ex, ey) || (Flags(g_cWorld.WorldIdx(ex, ey)) & mask))
            return false;
    return true;
}

// Inside the levelling window around (x, y).
inline bool InWindow(int x, int y, int ex, int ey)
{
    return ex - x >= -kHalf && ex - x <= kHalf && ey - y >= -kHalf && ey - y <= kHalf;
}

// The rounded mean height of the levelling rows' elements and their count:
// 0 for none, -1 when one lies outside the window or the map.
inline int MeanHeight(int x, int y, const SBuildingInfos& info, int& count)
{
    CBuildingFlagsWalk walk(x, y, info.m_iAnchorX, info.m_iAnchorY, info.m_vLevelRows);
    unsigned int n = 0, sum = 0;
    int ex, ey;
    while (walk.NextPosition(ex, ey)) {
        if (!InWindow(x, y, ex, ey) || !OnMap(ex, ey)) {
            count = -1;
            return 0;
        }
        ++n;
        sum += static_cast<unsigned int>(GroundHeight(g_cWorld.WorldIdx(ex, ey)));
    }
    count = static_cast<int>(n);
    return n ? static_cast<int>((sum + n / 2) / n) : 0;
}

} // namespace placement
