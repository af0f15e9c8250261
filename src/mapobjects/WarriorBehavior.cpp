/*
 * Runs the orders of fighting units as a small state machine. WarriorInit picks the property
 * record and the state; after that the owner calls WarriorLogicUpdate for people or
 * WarriorVehicleLogicUpdate for vehicles. These look for targets through the war map and the
 * record's functions, and act through the WarriorTask callbacks, which do the walking and
 * shooting. Target, destination, flags and next scan tick carry the decision from one update to
 * the next. An order that ends in STATE_DONE is reported by WarriorTaskFinished one update later.
 */
#include "mapobjects/WarriorBehavior.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VWList.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr int kBuildingKind = 12;

int DistanceTo(const IEntity& e, int position)
{
    return Grid::Distance(Y16X16::X(position) - e.X(), Y16X16::Y(position) - e.Y());
}

int PackedDistance(int a, int b)
{
    return Grid::Distance(Y16X16::X(a) - Y16X16::X(b), Y16X16::Y(a) - Y16X16::Y(b));
}

int SelectionKindOf(const IEntity& e) { return static_cast<int>(e.m_uFlags & ENTITY_FLAG_SELECTION_KIND); }

// Picks the property record: normally the selection kind itself, but some types have their own.
// Kind 4 with type 39 gives 16, kind 4 with an unlisted type stays 4, and type 46 gives 19 under
// any kind. A listed type number under another kind is not remapped.
int RecordFor(const IEntity& unit)
{
    const int kind = SelectionKindOf(unit);
    const int type = unit.m_uType;
    if (type == 46 || kind == 4) {
        if (type >= 35 && type <= 37)
            return 15;
        if (type >= 38 && type <= 40)
            return 16;
        if (type >= 41 && type <= 43)
            return 17;
        if (type == 46)
            return 19;
        if (type == 54)
            return 18;
    }
    return kind;
}

// The bound test keeps ids above the last used one away from the entity table.
IEntity* Existing(int id)
{
    return id > CMapObjectMgr::m_iLastUsedId ? nullptr : CMapObjectMgr::GetEntity(id);
}

bool IsReady(const IEntity& e) { return (e.m_uFlags & ENTITY_FLAG_READY) != 0; }

// Every entity of one war-map list of the squares that passes the target
// test, squares in list order and entities in list order (ties).
template <class F>
void ForEachTarget(const CVWList& squares, int list, int enemies, int exclusionMask, F f)
{
    for (int s = 0; s < squares.Count(); ++s)
        for (int id = CWarMap::List(squares.SquareX(s), squares.SquareY(s), list).head; id != 0;) {
            const IEntity* e = CMapObjectMgr::m_vEntities[id];
            // Without an entity there is no next id, so the rest of this square's list is dropped.
            if (!e)
                break;
            id = e->m_cWarMapNode.m_uNext;
            if (CWarriorBehavior::WarriorCheckTarget(*e, enemies, exclusionMask))
                f(*e);
        }
}

} // namespace

// Record 0 keeps the pointer usable until WarriorInit or WarriorPostLoad chooses the real one.
CWarriorBehavior::CWarriorBehavior() : m_pWarriorProperties(&s_cWarriorProperties[0]) {}

// Starts an order and forgets the old one with its target and flags. The unit's type, flags and
// owner must already be set, since the record and the walk flags are taken from them.
void CWarriorBehavior::WarriorInit(IMovingEntity& unit, int goal, int orderFlags)
{
    m_pWarriorProperties = &s_cWarriorProperties[RecordFor(unit)];
    const int order = orderFlags & ORDER_MASK;
    m_iWarriorDestination = order ? goal : -1;
    // The low four bits are replaced by the owner: 0x1065 for player 3 is kept as 0x1063.
    m_iWarriorWalkFlags = (orderFlags & ~0x0F) | (unit.OwnerPlayer() & 0x0F);
    m_uWarriorFlags = 0;
    m_uWarriorTarget = 0;
    // A tick of 0 makes the first update scan at once.
    m_uNextScanTick = 0;
    switch (order) {
    case ORDER_ATTACK_MOVE: m_uWarriorState = STATE_ATTACK_MOVE; break;
    case ORDER_MOVE:
    case ORDER_MOVE_2: m_uWarriorState = STATE_MOVE; break;
    case ORDER_HOLD: m_uWarriorState = STATE_HOLD; break;
    case ORDER_ESCORT: m_uWarriorState = STATE_ESCORT; break;
    case ORDER_ATTACK_ENTITY:
        // The goal is the entity to attack; the way point comes later.
        m_uWarriorTarget = static_cast<uint16_t>(goal);
        // Destination 0 tells VehicleAttackEntity to search for a way point. The return below
        // keeps a walk to position 0 from being started.
        m_iWarriorDestination = 0;
        m_uWarriorState = STATE_ATTACK_ENTITY;
        return;
    default: m_uWarriorState = STATE_GUARD; break;
    }
    WarriorInitWalk(unit, m_iWarriorDestination);
}

// Even a fully loaded state needs its record looked up again; otherwise the pointer would still be
// at record 0 from the constructor.
void CWarriorBehavior::WarriorPostLoad(IMovingEntity& unit)
{
    if (!m_bWarriorStateLoaded) {
        WarriorInit(unit, m_iWarriorDestination, m_iWarriorWalkFlags);
        return;
    }
    m_pWarriorProperties = &s_cWarriorProperties[RecordFor(unit)];
}

void CWarriorBehavior::WarriorInitWalk(IMovingEntity& unit, int goal)
{
    // Only bits 0x1060 of the order reach the walk, and 0x2000 is added each time. A unit without
    // a walking object is left as it is.
    if (CWalking* w = unit.Walking())
        w->Init(goal, (m_iWarriorWalkFlags & 0x1060) | 0x2000);
}

// Follows a moving goal without planning a new walk for every small shift. If the goal is 2 away
// from the current destination the walk is kept, at 3 it is restarted; within 4 of the goal it is
// restarted in any case. Returns the distance to the goal, from which UnitFight sets its next
// scan.
int CWarriorBehavior::WarriorPseudoInitWalk(IMovingEntity& unit, int goal)
{
    const int d = DistanceTo(unit, goal);
    CWalking* w = unit.Walking();
    const int current = w ? w->DestinationXY() : -1;
    if (d <= 4 || current < 0 || PackedDistance(current, goal) > 2)
        WarriorInitWalk(unit, goal);
    return d;
}

int CWarriorBehavior::WarriorAttackCheck(IMovingEntity& unit)
{
    return (this->*m_pWarriorProperties->m_pAttackCheck)(unit);
}

// The target is remembered so that the next updates can attack it again without a new scan.
void CWarriorBehavior::Attack(IMovingEntity& unit, int target)
{
    m_uWarriorTarget = static_cast<uint16_t>(target);
    WarriorTaskAttack(unit, target, static_cast<T_WARRIOR_ATTACK>(m_pWarriorProperties->m_iAttackKind));
}

// People units.

void CWarriorBehavior::WarriorLogicUpdate(IMovingEntity& unit, unsigned tick, int)
{
    switch (m_uWarriorState) {
    case STATE_GUARD:
    case STATE_ATTACK_MOVE: UnitFight(unit, tick); return;
    case STATE_MOVE:
        // Any of the bits 0x70 ends the walk, whether or not the goal was reached.
        if (WarriorTaskWalkOneStep(unit) & 0x70)
            m_uWarriorState = STATE_DONE;
        return;
    case STATE_HOLD: UnitHold(unit, tick); return;
    case STATE_ESCORT: UnitEscort(unit); return;
    default:
        // The state is set before the callback, because the callback may start a new order whose
        // state must not be overwritten.
        m_uWarriorState = STATE_GUARD;
        WarriorTaskFinished(unit);
        return;
    }
}

void CWarriorBehavior::UnitFight(IMovingEntity& unit, unsigned tick)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    bool scan = true;
    // Between scans the unit walks on if it has no target, attacks a valid one, or keeps walking
    // towards one it is chasing. A target that is no longer valid and not chased falls through to
    // a scan ahead of time.
    if (tick < m_uNextScanTick) {
        if (m_uWarriorTarget == 0) {
            UnitWalkStep(unit);
            return;
        }
        if ((this->*p.m_pValidTarget)(unit, m_uWarriorTarget)) {
            m_uWarriorFlags &= ~FLAG_CHASING;
            Attack(unit, m_uWarriorTarget);
            return;
        }
        if (m_uWarriorFlags & FLAG_CHASING) {
            UnitWalkStep(unit);
            return;
        }
    }
    if (scan) {
        m_uWarriorFlags &= ~FLAG_CHASING;
        m_uNextScanTick = tick + 30;
        if ((this->*p.m_pCheck)(unit)) {
            // A target that can be attacked from here comes first. Only without one does the scan
            // look for an enemy to walk to, and position receives the place to go.
            const int r = (this->*p.m_pAttackCheck)(unit);
            if (r >= 1) {
                Attack(unit, r);
                return;
            }
            int position = -1;
            int s = (this->*p.m_pAttackScan)(unit, &position);
            // Records with a minimum range of 2 or more get a second scan when the first finds
            // nothing.
            if (s == 0 && p.m_iMinRange >= 2)
                s = WarriorEvadeScan15a(unit, &position);
            if (s >= 1) {
                m_uWarriorTarget = static_cast<uint16_t>(s);
                m_uWarriorFlags |= FLAG_CHASING;
                const int d = WarriorPseudoInitWalk(unit, position);
                // Close to its goal the unit scans sooner than after 30 ticks: distance 5 gives 16
                // ticks, distance 8 gives 28. From 9 on the formula would reach 32, so the usual
                // 30 stays.
                if (d < 9)
                    m_uNextScanTick = tick + static_cast<unsigned>(4 * (d - 1));
            }
        }
    }
    // The scan gave no new chase, so the old target is dropped and the unit turns back to the
    // destination of its order.
    if (!(m_uWarriorFlags & FLAG_CHASING) && m_uWarriorTarget) {
        m_uWarriorTarget = 0;
        CWalking* w = unit.Walking();
        if (w && w->DestinationXY() != m_iWarriorDestination)
            WarriorInitWalk(unit, m_iWarriorDestination);
    }
    UnitWalkStep(unit);
}

void CWarriorBehavior::UnitWalkStep(IMovingEntity& unit)
{
    const int w = WarriorTaskWalkOneStep(unit);
    // In guard the destination is -1, so the end of a walk does not end the order.
    if (!(w & 0x70) || m_iWarriorDestination == -1)
        return;
    CWalking* walking = unit.Walking();
    // The walk that ended led to a chase position, not to the ordered destination: go there now.
    // Only the end of a walk to the destination itself completes the order.
    if (walking && walking->DestinationXY() != m_iWarriorDestination)
        WarriorInitWalk(unit, m_iWarriorDestination);
    else
        m_uWarriorState = STATE_DONE;
}

// Holding attacks what can be hit from the spot and starts no walk towards a target. Between the
// scans, 30 ticks apart, the last target is attacked again while it passes the distance test.
void CWarriorBehavior::UnitHold(IMovingEntity& unit, unsigned tick)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    if (tick < m_uNextScanTick) {
        if (m_uWarriorTarget && WarriorCheckTargetAndDistance(unit, m_uWarriorTarget)) {
            Attack(unit, m_uWarriorTarget);
            return;
        }
        WarriorTaskWalkOneStep(unit);
        return;
    }
    m_uNextScanTick = tick + 30;
    if ((this->*p.m_pCheck)(unit)) {
        const int r = (this->*p.m_pAttackCheck)(unit);
        if (r >= 1) {
            Attack(unit, r);
            return;
        }
    }
    m_uWarriorTarget = 0;
    WarriorTaskWalkOneStep(unit);
}

void CWarriorBehavior::UnitEscort(IMovingEntity& unit)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    // There is no scan interval here: an escort checks for enemies at every update, before it
    // follows.
    if ((this->*p.m_pCheck)(unit)) {
        const int r = (this->*p.m_pAttackCheck)(unit);
        if (r >= 1) {
            Attack(unit, r);
            return;
        }
    }
    IEntity* e = Existing(m_iWarriorDestination);
    if (!e || !IsReady(*e)) {
        m_iWarriorDestination = -1;
        m_uWarriorState = STATE_DONE;
        return;
    }
    // The allowed gap grows with both partners: follow distances of 2 and 3 give 2 + 3 + 1 = 6,
    // and the unit walks from 7 on. The kind is limited to the last record, so the table is not
    // read past its end.
    const int follow =
        p.m_iFollowDistance + s_cWarriorProperties[std::min(SelectionKindOf(*e), kRecords - 1)].m_iFollowDistance + 1;
    if (DistanceTo(unit, e->m_iPosition) > follow) {
        WarriorPseudoInitWalk(unit, e->m_iPosition);
        WarriorTaskWalkOneStep(unit);
    } else {
        WarriorTaskIdleWalk(unit);
    }
}

// Catapults and war ships.

void CWarriorBehavior::WarriorVehicleLogicUpdate(IMovingEntity& vehicle, unsigned tick, int fireFlags)
{
    switch (m_uWarriorState) {
    case STATE_GUARD:
    case STATE_ATTACK_MOVE:
    case STATE_ESCORT: VehicleFight(vehicle, tick, fireFlags); return;
    case STATE_MOVE: VehicleMoveStep(vehicle); return;
    case STATE_ATTACK_ENTITY: VehicleAttackEntity(vehicle, tick, fireFlags); return;
    default:
        // Set first, as the callback may start a new order. STATE_HOLD has no case for vehicles
        // and ends here as well.
        m_uWarriorState = STATE_GUARD;
        WarriorTaskFinished(vehicle);
        return;
    }
}

void CWarriorBehavior::VehicleMoveStep(IMovingEntity& vehicle)
{
    // Set after each attack and cleared here, so the walk to the destination is planned again
    // once, at the first move after firing.
    if (m_uWarriorFlags & FLAG_REINIT_WALK) {
        m_uWarriorFlags &= ~FLAG_REINIT_WALK;
        WarriorInitWalk(vehicle, m_iWarriorDestination);
    }
    if (WarriorTaskWalkOneStep(vehicle) & 0x70)
        m_uWarriorState = STATE_DONE;
}

// What a vehicle does when it does not shoot. VehicleFight calls it in three states only, so past
// the first two tests the state is escort and the destination is an entity id.
void CWarriorBehavior::VehicleStateStep(IMovingEntity& vehicle)
{
    if (m_uWarriorState == STATE_GUARD) {
        WarriorTaskIdleWalk(vehicle);
        return;
    }
    if (m_uWarriorState == STATE_ATTACK_MOVE) {
        VehicleMoveStep(vehicle);
        return;
    }
    IEntity* e = Existing(m_iWarriorDestination);
    if (!e || !IsReady(*e)) {
        WarriorTaskFinished(vehicle);
        return;
    }
    if (DistanceTo(vehicle, e->m_iPosition) <= 9) {
        WarriorTaskIdleWalk(vehicle);
        return;
    }
    CWalking* w = vehicle.Walking();
    const int current = w ? w->DestinationXY() : -1;
    // The walk is aimed anew only when the escorted entity is more than 2 away from the current
    // destination.
    if (current < 0 || PackedDistance(current, e->m_iPosition) > 2)
        WarriorInitWalk(vehicle, e->m_iPosition);
    WarriorTaskWalkOneStep(vehicle);
}

// The bonus of 10 marks a target within the maximum range: priority 4 scores 14 in range and 4
// beyond it. VehicleFight shoots only above 10, so a priority of 0 is not fired on even in range.
int CWarriorBehavior::Score(const IMovingEntity& unit, const IEntity& e, int* distance) const
{
    const int h = DistanceTo(unit, e.m_iPosition);
    if (distance)
        *distance = h;
    const int l = m_pWarriorProperties->Priority(SelectionKindOf(e));
    return h <= m_pWarriorProperties->m_iMaxRange ? l + 10 : l;
}

void CWarriorBehavior::VehicleFight(IMovingEntity& vehicle, unsigned tick, int fireFlags)
{
    // Without ammunition a target is of no use, so it is forgotten and the vehicle goes on with
    // its order.
    if (fireFlags & FIRE_NO_AMMO) {
        m_uWarriorTarget = 0;
        VehicleStateStep(vehicle);
        return;
    }
    bool due = tick >= m_uNextScanTick;
    int keptScore = 0, keptDistance = 0;
    if (m_uWarriorTarget) {
        IEntity* e = Existing(m_uWarriorTarget);
        if (!e || !WarriorCheckTarget(*e, static_cast<int>(CAlliances::EnemyMaskOf(vehicle.OwnerPlayer())),
                                      m_pWarriorProperties->m_iExclusionMask)) {
            m_uWarriorTarget = 0;
            // A lost target makes the scan due before its tick.
            due = true;
        } else {
            keptScore = Score(vehicle, *e, &keptDistance);
        }
    }
    // While reloading, a vehicle with a target stays near its place instead of moving on with the
    // order. No scan is made.
    if (fireFlags & FIRE_RELOADING) {
        if (m_uWarriorTarget)
            WarriorTaskIdleWalk(vehicle);
        else
            VehicleStateStep(vehicle);
        return;
    }
    if (due) {
        const SWarriorScanResult r = WarriorVehicleAttackScan31(vehicle);
        if (r.m_iTarget == 0) {
            // With no enemy in sight the next scan waits 40 ticks, otherwise 20.
            m_uNextScanTick = tick + 40;
            m_uWarriorTarget = 0;
            VehicleStateStep(vehicle);
            return;
        }
        m_uNextScanTick = tick + 20;
        if (r.m_iScore > 10) {
            // Prevents needless changes of target: the old one stays if it scores at least as much
            // and is at most twice as far away. With the new target at 7, an old one at 14 is kept
            // and one at 15 is given up.
            const bool keep =
                m_uWarriorTarget && keptScore >= r.m_iScore && keptDistance <= 2 * r.m_iDistance;
            m_uWarriorFlags |= FLAG_REINIT_WALK;
            Attack(vehicle, keep ? m_uWarriorTarget : r.m_iTarget);
            return;
        }
        // Enemies were found, but none to shoot at now. Vehicles do not chase, so the order
        // continues.
        m_uWarriorTarget = 0;
        VehicleStateStep(vehicle);
        return;
    }
    // Between scans the score is still worked out at each update, so a target that leaves the
    // range is dropped at once.
    if (m_uWarriorTarget && keptScore > 10) {
        m_uWarriorFlags |= FLAG_REINIT_WALK;
        Attack(vehicle, m_uWarriorTarget);
        return;
    }
    m_uWarriorTarget = 0;
    VehicleStateStep(vehicle);
}

void CWarriorBehavior::VehicleAttackEntity(IMovingEntity& vehicle, unsigned tick, int fireFlags)
{
    IEntity* e = Existing(m_uWarriorTarget);
    if (!e) {
        WarriorTaskFinished(vehicle);
        return;
    }
    // First update of the order: a free place near the target is looked for. If there is none the
    // destination stays 0 and the order ends below.
    if (m_iWarriorDestination == 0) {
        m_iWarriorDestination = FindAttackWayPoint(vehicle, *e);
        if (m_iWarriorDestination > 0) {
            m_uWarriorFlags |= FLAG_REINIT_WALK;
            WarriorInitWalk(vehicle, m_iWarriorDestination);
        }
    }
    if (tick >= m_uNextScanTick) {
        if (!IsReady(*e)) {
            WarriorTaskFinished(vehicle);
            return;
        }
        // The target may have moved or the place may be taken, so the way point is worked out
        // again and the walk restarted only if it differs.
        const int w = FindAttackWayPoint(vehicle, *e);
        if (w != m_iWarriorDestination) {
            m_iWarriorDestination = w;
            m_uWarriorFlags |= FLAG_REINIT_WALK;
            WarriorInitWalk(vehicle, w);
        }
    }
    // An attack order does not wait for ammunition: it ends, as it does without a way point.
    if (m_iWarriorDestination <= 0 || (fireFlags & FIRE_NO_AMMO)) {
        WarriorTaskFinished(vehicle);
        return;
    }
    // In range the vehicle stops and fires, or idles until it has reloaded; out of range it moves
    // on to the way point.
    if (!IsTargetInAtackRange(vehicle, *e)) {
        VehicleMoveStep(vehicle);
    } else if (!(fireFlags & FIRE_RELOADING)) {
        m_uWarriorFlags |= FLAG_REINIT_WALK;
        Attack(vehicle, m_uWarriorTarget);
    } else {
        WarriorTaskIdleWalk(vehicle);
    }
}

// Tries the places around the target in the order of the offset table, inner rings first, out to
// the maximum range. The first one on the map and free for this vehicle type is returned, 0 if
// there is none. The ring is limited to what the table holds.
int CWarriorBehavior::FindAttackWayPoint(IMovingEntity& vehicle, const IEntity& target)
{
    const int ring = std::clamp(m_pWarriorProperties->m_iMaxRange, 0, CSpiralOffsets::kMaxRing);
    const int last = CSpiralOffsets::Last(ring);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = target.X() + o.dx, y = target.Y() + o.dy;
        if (g_cWorld.IsOnMap(x, y) && g_cVehicleMgr.IsPositionFreeForVehicle(x, y, vehicle.m_uType))
            return Y16X16::Pack(x, y);
    }
    return 0;
}

CWarriorBehavior::SWarriorScanResult CWarriorBehavior::WarriorVehicleAttackScan31(IMovingEntity& vehicle)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    const int enemies = static_cast<int>(CAlliances::EnemyMaskOf(vehicle.OwnerPlayer()));
    SWarriorScanResult best;
    CVWList squares;
    squares.CalculateOverlappingSquares(vehicle.X(), vehicle.Y(), kVehicleScanRadius);
    bool any = false;
    ForEachTarget(squares, CWarMap::kVehicles, enemies, p.m_iExclusionMask, [&](const IEntity& e) {
        const int h = DistanceTo(vehicle, e.m_iPosition);
        const int l = p.Priority(SelectionKindOf(e));
        // Kept apart from the best target: the nearest distance of any vehicle with a priority
        // above 3.
        if (l > 3)
            best.m_iNearest = std::min(best.m_iNearest, h);
        const int score = h <= p.m_iMaxRange ? l + 10 : l;
        // A vehicle replaces the best one if it is nearer or scores higher. After one with score
        // 14 at distance 8, one with score 12 at distance 5 takes its place, so the order of the
        // lists can matter.
        if (any && h >= best.m_iDistance && best.m_iScore >= score)
            return;
        any = true;
        best.m_iTarget = e.m_uId;
        best.m_iScore = score;
        best.m_iDistance = h;
    });
    const int towers = p.Priority(kBuildingKind);
    // Buildings are searched only if one could still win. With a building priority of 5 the most
    // is 15: a best score of 14 leads to the search, 15 skips it.
    if (towers + 9 >= best.m_iScore) {
        const IEntity* nearest = nullptr;
        int nearestDistance = 0;
        // All buildings are scored with the same priority, so the nearest is the only one that
        // needs a score; of equally near ones the first is kept.
        ForEachTarget(squares, CWarMap::kBuildings, enemies, p.m_iExclusionMask, [&](const IEntity& e) {
            const int h = DistanceTo(vehicle, e.m_iPosition);
            if (!nearest || h < nearestDistance) {
                nearest = &e;
                nearestDistance = h;
            }
        });
        if (nearest) {
            const int score = nearestDistance <= p.m_iMaxRange ? towers + 10 : towers;
            // On equal scores the vehicle stays the target.
            if (score > best.m_iScore) {
                best.m_iTarget = nearest->m_uId;
                best.m_iScore = score;
                best.m_iDistance = nearestDistance;
            }
        }
    }
    return best;
}
