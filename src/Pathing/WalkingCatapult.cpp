/*
 * Lets a catapult test ground, step aside when idle and search paths. Its ground, sector and tile
 * answers come from the catapult layer, while occupancy comes from the map objects on all seven
 * elements it covers. IdleWalk moves it only off or away from building ground and keeps a target
 * between calls. FindPathAStar64 takes the catapult's own marks off the map, asks the route memo
 * or the search, and puts the marks back.
 */
#include "Pathing/WalkingCatapult.h"

#include <cstddef>

#include "Pathing/AStar64.h"
#include "Pathing/Tiles.h"
#include "world/HexPoints.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint8_t kBuildingArea = 0x08;

unsigned int CatapultLayer(int index)
{
    return (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)];
}

bool BuildingGround(int index)
{
    return (g_cWorld.Flags(index) & kBuildingArea) && CWalkingBase::CostClass(index) == MOVE_COST_PILE_OR_BUILDING;
}

} // namespace

CWalkingCatapult::CWalkingCatapult() : CWalkingBase(kFixedCatapult, WALKING_TYPE_CATAPULT) {}

bool CWalkingCatapult::IsNotBlocked(int index)
{
    if (index < 0)
        return false;
    // 0 and values from 0xC000 are blocked. 0x8000 to 0xBFFF pass here, though SectorId and TileId
    // answer 0 for them.
    const unsigned int v = CatapultLayer(index);
    return v >= 1 && v <= 0xBFFF;
}

bool CWalkingCatapult::IsNotOccupied(int index)
{
    if (index < 0)
        return false;
    const int w = static_cast<int>(g_cWorld.Width());
    const int x = index % w, y = index / w;
    // -1 stands for the element itself. One part off the map is enough to refuse the place, and an
    // object id on a blocked element does not count.
    for (int d = -1; d < 6; ++d) {
        const int ex = d < 0 ? x : x + g_sNeighborPoints[d].dx, ey = d < 0 ? y : y + g_sNeighborPoints[d].dy;
        if (!g_cWorld.IsOnMap(ex, ey))
            return false;
        const int e = g_cWorld.WorldIdx(ex, ey);
        if (!(g_cWorld.Flags(e) & WORLD_FLAG_BLOCKED) && g_cWorld.MapObjectId(e) != 0)
            return false;
    }
    return true;
}

int CWalkingCatapult::SectorId(int index)
{
    if (index < 0)
        return 0;
    const unsigned int t = CatapultLayer(index);
    return t < 0x8000 && CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uSector : 0;
}

int CWalkingCatapult::TileId(int index)
{
    if (index < 0)
        return 0;
    const unsigned int t = CatapultLayer(index);
    return (t & 0x8000) ? 0 : static_cast<int>(t);
}

bool CWalkingCatapult::NearBuildingGround(int x, int y, int firstEntry, int lastEntry) const
{
    for (int k = firstEntry; k <= lastEntry; ++k) {
        const SHexPoint8& p = g_sSurroundingHexPoints8[static_cast<size_t>(k)];
        if (g_cWorld.IsOnMap(x + p.dx, y + p.dy) && BuildingGround(g_cWorld.WorldIdx(x + p.dx, y + p.dy)))
            return true;
    }
    return false;
}

int CWalkingCatapult::IdleWalk(int position, int)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    // On the border some neighbours would lie off the map, so no step is tried there.
    if (x == 0 || x >= w - 1 || y == 0 || y >= h - 1)
        return WalkResult::kNoStep;
    const int here = g_cWorld.WorldIdx(x, y);
    if (CostClass(here) != MOVE_COST_PILE_OR_BUILDING && !NearBuildingGround(x, y, 1, 6)) {
        m_iIdleTarget = -1;
        return WalkResult::kNoStep;
    }
    const int s = SectorId(here);
    if (!(m_uWalkFlags & WalkFlag::kIdleUnderWay))
        m_iIdleTarget = -1;
    m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
    const int stored = m_iIdleTarget == -1 ? -1 : IndexOf(m_iIdleTarget);
    // A kept target is checked for ground and sector alone; occupancy and the building ground
    // around it are tested when it is chosen.
    const bool valid = stored >= 0 && CostClass(stored) != MOVE_COST_PILE_OR_BUILDING && s > 0 && SectorId(stored) == s;
    if (!valid) {
        m_iIdleTarget = -1;
        for (int k = 0; k < kHexPoints8Count; ++k) {
            const SHexPoint8& p = g_sSurroundingHexPoints8[static_cast<size_t>(k)];
            const int tx = x + p.dx, ty = y + p.dy;
            if (!g_cWorld.IsOnMap(tx, ty))
                continue;
            const int e = g_cWorld.WorldIdx(tx, ty);
            // A new target needs both rings, entries 1 to 18, free of building ground. That is
            // wider than the single ring that sets off an idle step, so the catapult does not come
            // to rest beside a building.
            if (SectorId(e) == s && CostClass(e) != MOVE_COST_PILE_OR_BUILDING && IsNotOccupied(e) &&
                !NearBuildingGround(tx, ty, 1, 18)) {
                m_iIdleTarget = Y16X16::Pack(tx, ty);
                break;
            }
        }
        if (m_iIdleTarget == -1)
            return WalkResult::kNoStep;
    }
    const int d = Y16X16::DirectionFast(position, m_iIdleTarget);
    return IsNotBlocked(IndexOf(position + Y16X16::g_iNeighborY16X16Modifiers[d])) ? d : WalkResult::kNoStep;
}

int CWalkingCatapult::FindPathAStar64(int from, int to, CDirCache& cache)
{
    int lifted[6] = {-1, -1, -1, -1, -1, -1};
    for (int d = 0; d < 6; ++d) {
        const int n = IndexOf(from + Y16X16::g_iNeighborY16X16Modifiers[d]);
        // Only a mark that fits its direction is taken as the catapult's own: direction 2 must
        // hold 3, and another value there stays. lifted keeps the indices for the restore.
        if (n >= 0 && g_cWorld.MapObjectId(n) == d + 1) {
            g_cWorld.SetMapObjectId(n, 0);
            lifted[d] = n;
        }
    }
    int found = 0;
    // Asked while the marks are lifted, so that the recorded search and the later question see the
    // map in the same state.
    if (s_bReuseSearches && m_cRouteMemo.Replay(from, to, cache, found)) {
        ++AStar64::s_sTally.replays;
    } else {
        found = g_cAStar64Catapult.FindPath(from, to, cache);
        m_cRouteMemo.Record(from, to, found, cache);
    }
    for (int d = 0; d < 6; ++d) {
        if (lifted[d] >= 0)
            g_cWorld.SetMapObjectId(lifted[d], d + 1);
    }
    return found;
}
