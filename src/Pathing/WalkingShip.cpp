/*
 * Moves ships by the water flags and reads their sectors from tile layer 0. An idle ship picks at
 * random among the neighbours with the lowest value in the second flag field; where the values
 * show no difference it moves only from a shipyard spot, first of all towards a remembered target.
 * For a path search the ship is taken off the water at its start and put back afterwards.
 */
#include "Pathing/WalkingShip.h"

#include <cstddef>

#include "Pathing/AStar64.h"
#include "Pathing/Tiles.h"
#include "world/HexPoints.h"
#include "world/Water.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// Above 10, where min starts, so a closed direction never equals min and gets no weight.
constexpr int kClosed = 11;

uint16_t WaterFlagsAt(int index)
{
    return (*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(index)];
}

} // namespace

CWalkingShip::CWalkingShip() : CWalkingBase(kFixedShip, WALKING_TYPE_SHIP) {}

bool CWalkingShip::IsNotBlocked(int index)
{
    return index >= 0 && CWaterFlags::IsOpenShipWater(WaterFlagsAt(index));
}

bool CWalkingShip::IsNotOccupied(int index)
{
    return index >= 0 && !(WaterFlagsAt(index) & WATER_FLAG_SHIP);
}

int CWalkingShip::SectorId(int index)
{
    if (index < 0)
        return 0;
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)];
    return CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uSector : 0;
}

int CWalkingShip::IdleWalk(int position, int)
{
    int v[6] = {};
    int blocked = 0, occupied = 0, max = 0, min = 10;
    for (int d = 0; d < 6; ++d) {
        const int n = IndexOf(position + Y16X16::g_iNeighborY16X16Modifiers[d]);
        const uint16_t f = n >= 0 ? WaterFlagsAt(n) : 0;
        // Land keeps catapult tile ids in this layer: never ship water.
        if (n < 0 || !CWaterFlags::IsWater(f) || (f & (WATER_FLAG_COASTAL | WATER_FLAG_OBSTACLE))) {
            v[d] = kClosed;
            ++blocked;
            continue;
        }
        v[d] = (f & WATER_FLAG_SECOND_MASK) >> 4;
        if (f & WATER_FLAG_SHIP)
            ++occupied;
        if (v[d] > max)
            max = v[d];
        if (v[d] < min)
            min = v[d];
    }
    const int here = IndexOf(position);
    // No slope: the open neighbours hold equal values, or none is above 0. A ship that is not on a
    // shipyard spot, or has no free neighbour, stays.
    if (max == 0 || max <= min) {
        if (here < 0 || !(WaterFlagsAt(here) & WATER_FLAG_SHIPYARD_SPOT) || occupied + blocked > 5) {
            m_iIdleTarget = -1;
            return WalkResult::kNoStep;
        }
        const int s = SectorId(here);
        if (!(m_uWalkFlags & WalkFlag::kIdleUnderWay))
            m_iIdleTarget = -1;
        // The flag is used up here and set again below only when a step towards the target is
        // taken.
        m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
        const int stored = m_iIdleTarget == -1 ? -1 : IndexOf(m_iIdleTarget);
        const bool valid = stored >= 0 && !(WaterFlagsAt(stored) & WATER_FLAG_SHIPYARD_SPOT) && s > 0 && SectorId(stored) == s;
        if (!valid) {
            m_iIdleTarget = -1;
            const int x = Y16X16::X(position), y = Y16X16::Y(position);
            for (int k = 0; k < kHexPoints8Count; ++k) {
                const SHexPoint8& p = g_sSurroundingHexPoints8[static_cast<size_t>(k)];
                if (!g_cWorld.IsOnMap(x + p.dx, y + p.dy))
                    continue;
                const int e = g_cWorld.WorldIdx(x + p.dx, y + p.dy);
                const uint16_t f = WaterFlagsAt(e);
                if (SectorId(e) == s && !(f & WATER_FLAG_SHIPYARD_SPOT) && (f & WATER_FLAG_NEAREST_MASK) <= 5) {
                    m_iIdleTarget = Y16X16::Pack(x + p.dx, y + p.dy);
                    break;
                }
            }
            if (m_iIdleTarget == -1)
                return WalkResult::kNoStep;
        }
        const int d = Y16X16::DirectionFast(position, m_iIdleTarget);
        // When the way is blocked, control falls through to the weighted draw below.
        if (IsNotBlocked(IndexOf(position + Y16X16::g_iNeighborY16X16Modifiers[d]))) {
            m_uWalkFlags |= WalkFlag::kIdleUnderWay;
            return d;
        }
    } else {
        m_iIdleTarget = -1;
    }
    int weight[6] = {};
    int total = 0;
    // A lowest neighbour weighs 1, plus 1 while the run of lowest ones from direction 0 is
    // unbroken and direction 5 is lowest too, plus 1 when the next direction holds 0. For 1, 1, 3,
    // 3, 1, 1 the weights are 2, 2, 0, 0, 1, 1, so a draw of 3 out of 6 gives direction 1.
    bool run = v[5] == min;
    for (int d = 0; d < 6; ++d) {
        if (v[d] == min) {
            weight[d] = 1 + (run ? 1 : 0) + (v[(d + 1) % 6] == 0 ? 1 : 0);
        } else {
            run = false;
        }
        total += weight[d];
    }
    if (total > 0) {
        const int r = static_cast<int>(LogicRandom() % static_cast<uint32_t>(total));
        int sum = 0;
        for (int d = 0; d < 6; ++d) {
            sum += weight[d];
            if (sum > r)
                return d;
        }
    }
    m_iIdleTarget = -1;
    return WalkResult::kNoStep;
}

int CWalkingShip::FindPathAStar64(int from, int to, CDirCache& cache)
{
    // Only a ship that stood in the lists goes back into them.
    const int lifted = CWater::RemoveShip(from);
    const int found = g_cAStar64Ship.FindPath(from, to, cache);
    if (lifted)
        CWater::PlaceShip(from);
    return found;
}
