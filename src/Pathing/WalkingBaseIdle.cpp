/*
 * Picks the direction of an idle step, 0 to 5, or kNoStep. IdleWalk rates the six neighbours; on
 * pile or building ground that is not crowded it hands over to LeaveClass7Ground, which heads for
 * a remembered target off that ground, and otherwise it draws a random direction weighted towards
 * open room. The blocked, occupied and sector tests are virtual, so a derived walk is judged by
 * its own rules. kIdleUnderWay and m_iIdleTarget carry state from one call to the next.
 */
#include <cstddef>

#include "Pathing/WalkingBase.h"
#include "world/HexPoints.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

using Y16X16::g_iNeighborY16X16Modifiers;

constexpr int kRing2First = 7;
constexpr int kRing2Count = 12;

int32_t HexPoint(int32_t position, int entry)
{
    const SHexPoint8& p = g_sSurroundingHexPoints8[static_cast<size_t>(entry)];
    return Y16X16::Pack(Y16X16::X(position) + p.dx, Y16X16::Y(position) + p.dy);
}

} // namespace

int CWalkingBase::IdleWalk(int position, int flags)
{
    int score[6] = {};
    int blocked = 0, occupied = 0, free = 0, clear = 0;
    for (int d = 0; d < 6; ++d) {
        const int n = IndexOf(position + g_iNeighborY16X16Modifiers[d]);
        if (n < 0 || !IsNotBlocked(n)) {
            ++blocked;
        } else if (!IsNotOccupied(n)) {
            ++occupied;
        } else {
            ++free;
            if (CostClass(n) == MOVE_COST_PILE_OR_BUILDING) {
                score[d] = 1;
            } else {
                score[d] = 4;
                ++clear;
            }
        }
    }
    const int here = IndexOf(position);
    if ((occupied == 0 || (occupied <= 2 && blocked == 0)) && here >= 0 && CostClass(here) == MOVE_COST_PILE_OR_BUILDING)
        return LeaveClass7Ground(position, score);

    m_iIdleTarget = -1;
    // Without an occupied neighbour there is nothing to make room for, so the walk stays put
    // unless kSpreadOut is given.
    if (free == 0 || (occupied == 0 && !(flags & WalkFlag::kSpreadOut))) {
        m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
        return WalkResult::kNoStep;
    }
    int ring[kRing2Count] = {};
    for (int k = 0; k < kRing2Count; ++k) {
        const int e = IndexOf(HexPoint(position, kRing2First + k));
        if (e < 0 || !IsNotBlocked(e) || !IsNotOccupied(e))
            ring[k] = 0;
        else
            ring[k] = CostClass(e) == MOVE_COST_PILE_OR_BUILDING ? 1 : 2;
    }
    // With three or more clear neighbours the pile and building ones drop out of the draw.
    if (clear >= 3) {
        for (int& s : score) {
            if (s == 1)
                s = 0;
        }
    }
    int weight[6] = {};
    int total = 0;
    for (int d = 0; d < 6; ++d) {
        // A direction counts itself twice, its two side neighbours and the three ring points
        // beyond it. With all scores 4 and all ring values 2 that is 8 + 4 + 4 + 6 = 22, for a
        // weight of 4 * 22 = 88.
        const int around = 2 * score[d] + score[(d + 5) % 6] + score[(d + 1) % 6] + ring[(2 * d + 11) % 12] +
                           ring[2 * d] + ring[(2 * d + 1) % 12];
        weight[d] = score[d] * around;
        total += weight[d];
    }
    // v lies in 0 to total - 1, and the first running sum above it wins, so a direction of weight
    // 0 is never drawn. The zero test avoids a modulo by zero.
    const int v = total == 0 ? 0 : static_cast<int>(LogicRandom() % static_cast<uint32_t>(total));
    int sum = 0;
    for (int d = 0; d < 6; ++d) {
        sum += weight[d];
        if (sum > v) {
            m_iLastIdleDirection = d;
            m_uWalkFlags |= WalkFlag::kIdleUnderWay;
            return d;
        }
    }
    m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
    return WalkResult::kNoStep;
}

int CWalkingBase::LeaveClass7Ground(int position, const int* score)
{
    const int s = SectorId(IndexOf(position));
    // A stored target is used again only if kIdleUnderWay is still set on entry.
    if (!(m_uWalkFlags & WalkFlag::kIdleUnderWay))
        m_iIdleTarget = -1;
    m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
    const int stored = m_iIdleTarget == -1 ? -1 : IndexOf(m_iIdleTarget);
    if (stored < 0) {
        m_iIdleTarget = -1;
    } else {
        const int ts = SectorId(stored);
        if (CostClass(stored) == MOVE_COST_PILE_OR_BUILDING || ts < 1 || ts != s)
            m_iIdleTarget = -1;
    }
    if (m_iIdleTarget == -1) {
        for (int k = 0; k < kHexPoints8Count; ++k) {
            const int32_t p = HexPoint(position, k);
            const int e = IndexOf(p);
            if (e >= 0 && SectorId(e) == s && IsNotOccupied(e) && CostClass(e) != MOVE_COST_PILE_OR_BUILDING) {
                m_iIdleTarget = p;
                break;
            }
        }
        if (m_iIdleTarget == -1)
            return WalkResult::kNoStep;
    }
    int d = Y16X16::DirectionFast(position, m_iIdleTarget);
    const int left = (d + 5) % 6;
    if (score[d] < score[left]) {
        // The draw keeps the random sequence; its value does not matter.
        LogicRandom();
        d = left;
    }
    // Neither way is open, so the target is given up and the next call searches afresh.
    if (score[d] < 1) {
        m_iIdleTarget = -1;
        return WalkResult::kNoStep;
    }
    return d;
}
