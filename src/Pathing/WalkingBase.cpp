/*
 * Drives a walker to its destination with a state machine that runs inside each Walk call. The
 * tile search fills the waypoint ring, the next-waypoint state picks a target from it and runs a
 * local search into the step cache, and the step state hands out the cached directions one by one.
 * A handler either ends the call with a result code or changes m_iState so that the loop runs the
 * next handler. Blocked steps and failed searches lead back to earlier states to plan again before
 * the walk is given up. The same route state is written to and read from the record, so a loaded
 * walker can go on along its route.
 */
#include "Pathing/WalkingBase.h"

#include <algorithm>
#include <cstdint>

#include "Pathing/AStar64.h"
#include "Pathing/AStarTiling.h"
#include "Pathing/Links.h"
#include "Pathing/PathingServices.h"
#include "Pathing/Tiles.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

using Y16X16::DistanceFast;
using Y16X16::g_iNeighborY16X16Modifiers;

// The tile's sector, 0 for no tile.
int SectorOfTile(unsigned int tile)
{
    return CTiles::InUse(tile) ? CTiles::m_cTiles[tile].m_uSector : 0;
}

} // namespace

CWalkingBase::CWalkingBase(uint32_t fixedBits, int kind) : m_iKind(kind), m_uFixedBits(fixedBits) {}

CWalkingBase::~CWalkingBase()
{
    Unlink();
}

uint32_t CWalkingBase::LogicRandom()
{
    return g_pGameData ? g_pGameData->Random() : 0;
}

// Also -1 while the world has no layers, so test the result before using it to index a layer
// directly.
int CWalkingBase::IndexOf(int32_t position)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) ? g_cWorld.WorldIdx(x, y) : -1;
}

int CWalkingBase::CostClass(int index)
{
    return MoveCost(g_cWorld.WalkWearByte(index));
}

// Takes the -1 of IndexOf and answers tile 0 for it.
int CWalkingBase::TileId(int index)
{
    return index >= 0 ? (*g_cWorld.m_pTileIds)[static_cast<size_t>(index)] : 0;
}

int CWalkingBase::FindPathAStar64(int from, int to, CDirCache& cache)
{
    return g_cAStar64Normal.FindPath(from, to, cache);
}

void CWalkingBase::SetDestination(int32_t destination)
{
    m_iDestination = destination;
    // Row-major index: x 3, y 2 on a map 64 wide gives 131. The position is not checked against
    // the map.
    m_iDestinationIndex = Y16X16::X(destination) + Y16X16::Y(destination) * static_cast<int>(g_cWorld.Width());
}

// Both negative cases store -1 as the destination; only the state tells a stop from a failure. The
// waypoint ring and step cache keep their old content, which is replaced when the tile path state
// plans afresh.
void CWalkingBase::Init(int destination, int flags)
{
    if (destination < 0) {
        m_iDestination = -1;
        m_iDestinationIndex = 0;
        m_iState = destination == -1 ? STATE_EX_GROUP_IDLE : STATE_EX_FAILED;
    } else {
        SetDestination(destination);
        m_iState = STATE_EX_TILE_PATH;
    }
    m_iStallCounter = 0;
    m_iGroupLookAhead = 0;
    // The mask drops the player, own-land, ship and catapult bits of the caller's word, and
    // m_uFixedBits puts back those that belong to this walker.
    m_uWalkFlags = (static_cast<uint32_t>(flags) & WalkFlag::kInitMask) | m_uFixedBits;
    m_iRouteGoal = m_iDestination;
    // A destination given with kGroupMember is a temporary one. The requested destination stays as
    // it was, and Walk returns to it once the walker has no leader.
    if (!(flags & WalkFlag::kGroupMember))
        m_iRequestedDestination = m_iDestination;
}

int CWalkingBase::Walk(int position)
{
    ++AStar64::s_sTally.walkCall;
    if (!m_pLeader && m_iRequestedDestination != m_iDestination)
        Init(m_iRequestedDestination, static_cast<int>(m_uWalkFlags & WalkFlag::kInitMask));
    // The states above 5 are the ones under way. Checking the goal before the handlers run lets an
    // arrival, or a sector that has changed since the last call, take effect in this call.
    if (m_iState > STATE_EX_ARRIVED_IDLE) {
        m_uWalkFlags &= ~static_cast<uint32_t>(WalkFlag::kIdleUnderWay);
        GoalCheck(position);
    }
    SMarkers markers;
    int result = WalkResult::kNoStep;
    for (int run = 0; run < kMaxHandlerRuns; ++run) {
        if (RunState(position, markers, result))
            return result;
    }
    // The handlers can send each other round in circles, so the loop is bounded. At the limit the
    // call gives no step, and the next one starts from the goal check.
    m_iState = STATE_EX_GOAL_CHECK;
    return WalkResult::kNoStep;
}

bool CWalkingBase::RunState(int position, SMarkers& markers, int& result)
{
    switch (m_iState) {
    case STATE_EX_GROUP_IDLE:
        result = IdleWalk(position, 0) | WalkResult::kIdle;
        return true;
    // The failure is reported once without a side step (0x48). Later calls go through the idle
    // state, where a side step in direction 2 gives 0x52.
    case STATE_EX_FAILED:
        m_iGroupLookAhead = 0;
        m_iState = STATE_EX_FAILED_IDLE;
        result = WalkResult::kFailed | WalkResult::kNoStep;
        return true;
    case STATE_EX_FAILED_IDLE:
        result = IdleWalk(position, 0) | WalkResult::kFailed | WalkResult::kIdle;
        return true;
    case STATE_EX_ARRIVED:
        m_iGroupLookAhead = 0;
        if (LeadsGroup())
            GroupLeaderWalking(m_iRouteGoal, 0);
        // A group member reports no arrival: it gives 0x18 and waits in group idle, while any
        // other walker gives 0x28 and then idles as arrived.
        if (m_uWalkFlags & WalkFlag::kGroupMember) {
            m_iState = STATE_EX_GROUP_IDLE;
            result = WalkResult::kIdle | WalkResult::kNoStep;
        } else {
            m_iState = STATE_EX_ARRIVED_IDLE;
            result = WalkResult::kArrived | WalkResult::kNoStep;
        }
        return true;
    case STATE_EX_ARRIVED_STILL:
        result = WalkResult::kArrived | WalkResult::kNoStep;
        return true;
    case STATE_EX_ARRIVED_IDLE:
        result = IdleWalk(position, 0) | WalkResult::kArrived | WalkResult::kIdle;
        return true;
    case STATE_EX_STEP:
        return StepState(position, markers, result);
    case STATE_EX_GOAL_CHECK:
        // The next state is set before the check so that GoalCheck can replace it with arrived or
        // failed.
        m_iState = STATE_EX_TILE_PATH;
        GoalCheck(position);
        if (m_iState != STATE_EX_TILE_PATH)
            CTrace::Print("### CWalkingBase::Walk(): STATE_EX_GOAL_CHECK has changed walk state! New state %i. ###", m_iState);
        return false;
    case STATE_EX_TILE_PATH:
        TilePathState(position);
        return false;
    case STATE_EX_NEXT_WAYPOINT:
        return NextWaypointState(position, markers, result);
    // LoadFields takes the state unchecked, so a number that is no state ends here and fails the
    // walk.
    default:
        m_iState = STATE_EX_FAILED;
        return false;
    }
}

// Finds two neighbours that each want the other's element: this walker at A heading for B, the
// other at B heading for A. Neither could move, so StepState searches again at once and does not
// wait for the stall rule.
bool CWalkingBase::HeadOn(int position) const
{
    if (DistanceFast(position, m_iNextStep) != 1)
        return false;
    const int index = IndexOf(m_iNextStep);
    if (index < 0 || (g_cWorld.Flags(index) & WORLD_FLAG_BLOCKED))
        return false;
    auto walkingOf = PathingServices().EntityWalking;
    const int id = g_cWorld.MapObjectId(index);
    CWalkingBase* other = walkingOf && id ? walkingOf(id) : nullptr;
    return other && other != this && other->m_iState == STATE_EX_STEP && other->m_iNextStep == position;
}

// Hands out the next direction of the step cache. The owner may not have carried out the last
// answer, so the position is compared with m_iNextStep to learn whether the step was made.
bool CWalkingBase::StepState(int position, SMarkers& markers, int& result)
{
    // With reEntry set, this call has already been sent back from here, and the stall and head-on
    // tests are skipped so that the new route gets its try.
    if (!markers.reEntry) {
        ++m_iStallCounter;
        if (m_iStallCounter > kStallLimit) {
            m_iState = STATE_EX_GOAL_CHECK;
            m_iStallCounter = 0;
            result = IdleWalk(position, 0);
            return true;
        }
        // This way back does not set reEntry, so the same call returns here and counts on. From 3
        // up to 17, with one next-waypoint run between two counts, that takes 29 handler runs,
        // which fits within kMaxHandlerRuns, and ends in the idle side step above.
        if (m_iStallCounter > 2) {
            const bool nearGoal = DistanceFast(position, m_iDestination) <= 3 && (m_uWalkFlags & WalkFlag::kStallArrives);
            m_iState = nearGoal ? STATE_EX_ARRIVED : STATE_EX_NEXT_WAYPOINT;
            return false;
        }
        if (HeadOn(position)) {
            m_iState = STATE_EX_NEXT_WAYPOINT;
            return false;
        }
    }
    int d = 0;
    // The last step was made, so the stall count starts over and the next direction is taken. An
    // empty cache means this leg is done and a new target is needed.
    if (position == m_iNextStep) {
        m_iStallCounter = 0;
        if (!m_cDirCache.Next(d)) {
            m_iState = STATE_EX_NEXT_WAYPOINT;
            markers.reEntry = true;
            return false;
        }
        m_iNextStep = position + g_iNeighborY16X16Modifiers[d];
    } else if (DistanceFast(position, m_iNextStep) == 1) {
        d = Y16X16::DirectionFast(position, m_iNextStep);
    } else {
        m_iState = STATE_EX_NEXT_WAYPOINT;
        markers.reEntry = true;
        return false;
    }
    const int next = IndexOf(m_iNextStep);
    // Ships are decided wholly in this block: a blocked element fails the walk at once, without
    // the second search that other kinds get.
    if (m_iKind == WALKING_TYPE_SHIP) {
        if (next < 0 || !IsNotBlocked(next)) {
            m_iState = STATE_EX_FAILED;
            result = WalkResult::kFailed | WalkResult::kNoStep;
            return true;
        }
        const int v = ((*g_cWorld.m_pCatapultTileIds)[static_cast<size_t>(next)] & WATER_FLAG_SECOND_MASK) >> 4;
        if (v == 0) {
            m_iShipHoldCounter = 0;
            result = d;
            return true;
        }
        // Any value but 0 makes the next call search again from wherever the ship then is, even if
        // this call still gives a step.
        m_iState = STATE_EX_NEXT_WAYPOINT;
        if (v <= 2) {
            m_iShipHoldCounter = 0;
            result = d;
            return true;
        }
        if (DistanceFast(position, m_iDestination) <= 3) {
            m_iState = STATE_EX_ARRIVED;
            result = WalkResult::kArrived | WalkResult::kNoStep;
            return true;
        }
        // From 3 up the ship holds before it steps: with v = 5 the first call gives 0x88 and the
        // second gives d. With v at 8 or more it waits on every call.
        ++m_iShipHoldCounter;
        result = m_iShipHoldCounter >= 2 && v < 8 ? d : WalkResult::kWait | WalkResult::kNoStep;
        // Waiting for a ship is no stall: it keeps waiting until the other leaves.
        if (result & WalkResult::kWait)
            m_iStallCounter = 0;
        return true;
    }
    if (next >= 0 && IsNotBlocked(next)) {
        result = d;
        return true;
    }
    // The first blocked step in a call searches again from the same waypoints; the second goes
    // back to the goal check and a new tile path. Setting reEntry keeps these rounds out of the
    // stall count.
    markers.reEntry = true;
    if (!markers.stepBlockedOnce) {
        markers.stepBlockedOnce = true;
        m_iState = STATE_EX_NEXT_WAYPOINT;
        return false;
    }
    CTrace::Print(">>>>>> CWalking::Walk(): Waypoint blocked! <<<<<<");
    m_iState = STATE_EX_GOAL_CHECK;
    return false;
}

// The ring is read backwards: after index 0 comes (0 + 15) % 16 = 15. With a count of 0 the entry
// at the index is still taken, but nothing moves. The mask needs kSize to be a power of two.
void CWalkingBase::TakeWaypoint()
{
    CWaypoints& ring = m_cWaypoints;
    ring.m_iReadIndex &= CWaypoints::kSize - 1;
    m_iCurrentWaypoint = ring.m_iEntries[ring.m_iReadIndex];
    if (ring.m_iCount > 0) {
        --ring.m_iCount;
        ring.m_iReadIndex = (ring.m_iReadIndex + CWaypoints::kSize - 1) % CWaypoints::kSize;
    }
}

void CWalkingBase::TilePathState(int position)
{
    const int found = CAStarTiling::FindPath(position, m_iRouteGoal, m_cWaypoints, static_cast<int>(m_uWalkFlags));
    if (found == 0) {
        m_iState = STATE_EX_FAILED;
        return;
    }
    // The top bit marks a route that ends short of the goal. With kNearest the end of that route
    // becomes the destination, so later arrival tests use a point the walker can reach.
    if ((static_cast<uint32_t>(found) & 0x80000000u) && (m_uWalkFlags & WalkFlag::kNearest)) {
        SetDestination(m_cWaypoints.m_iFirst);
        m_iRouteGoal = m_iDestination;
        // Else the next Walk starts over towards the unreachable point and
        // the unit never arrives.
        if (!(m_uWalkFlags & WalkFlag::kGroupMember))
            m_iRequestedDestination = m_iDestination;
    }
    // The next-waypoint state judges m_iCurrentWaypoint, so the first one must be taken out of the
    // ring before the change of state.
    TakeWaypoint();
    m_iState = STATE_EX_NEXT_WAYPOINT;
}

// The memo keeps the route as it was right after the search. StepState and NextWaypointState take
// directions out of m_cDirCache, so a reused answer has to restore the whole cache and not just
// return found.
int CWalkingBase::LocalSearch(int from, int to, SSearchMemo& memo)
{
    if (s_bReuseSearches && memo.valid && memo.from == from && memo.to == to) {
        m_cDirCache = memo.route;
        return memo.found;
    }
    memo.found = FindPathAStar64(from, to, m_cDirCache);
    memo.from = from;
    memo.to = to;
    memo.route = m_cDirCache;
    memo.valid = true;
    return memo.found;
}

// Chooses the target of the next local search and runs it. A true return means that a group leader
// is waiting for its members; in all other cases the state has been changed or kept for the next
// handler.
bool CWalkingBase::NextWaypointState(int position, SMarkers& markers, int& result)
{
    // 0 means no wait. A positive value is the point the members were last sent to, and the leader
    // walks on freely while it is more than 2 away. -1 means it is already waiting, so the members
    // are counted on every call.
    if (m_iGroupLookAhead != 0) {
        if (!LeadsGroup()) {
            m_iGroupLookAhead = 0;
        } else if (!(m_iGroupLookAhead > 0 && DistanceFast(m_iGroupLookAhead, position) > 2)) {
            int n = 0, k = 0;
            for (CWalkingBase* m = m_pNext; m; m = m->m_pNext) {
                ++n;
                // State() gives 1 to 5 for members that stand, fail or have just arrived, and
                // higher codes for those under way, but also 6 for state 5.
                if (m->State() > 5)
                    ++k;
            }
            // Integer division: of 10 members, 3 with a high code hold the leader back, since 10 /
            // 4 = 2. With 3 members a single one is enough.
            if (k > n / 4) {
                m_iGroupLookAhead = -1;
                result = IdleWalk(position, 0) | WalkResult::kIdle;
                return true;
            }
        }
    }
    int target = -1;
    bool search = false;
    // On the last leg the search aims at the destination itself, which can differ from the route
    // goal when kBesideGoal has chosen a neighbour.
    if (m_iCurrentWaypoint == m_iRouteGoal) {
        target = m_iDestination;
        // The last waypoint in the ring is used only if the ring holds the complete route.
        // Otherwise the walker plans again from here while it still has a waypoint left.
        search = true;
    } else if (m_cWaypoints.m_iCount >= 2 || (m_cWaypoints.m_iCount == 1 && m_cWaypoints.m_bComplete)) {
        const int here = IndexOf(position);
        const int s = SectorId(here);
        const int t = TileId(here);
        // Skips waypoints in the walker's own tile or one linked to it, to search for a longer leg
        // at once. Standing in tile 4 with waypoints in tiles 4, 7 (linked), 9 and 12 (not
        // linked), it drops the first two and aims at the one in 9. A waypoint in another sector,
        // or an emptied ring, leaves no target.
        do {
            const int w = m_iCurrentWaypoint;
            const int wi = IndexOf(w);
            if (SectorId(wi) != s)
                break;
            const int tw = TileId(wi);
            const bool linked = CTiles::InUse(static_cast<unsigned int>(tw)) &&
                                CLinks::LinkListContains(static_cast<int>(CTiles::m_cTiles[tw].m_uLinks), t);
            if (tw != t && !linked) {
                target = w == m_iRouteGoal ? m_iDestination : w;
                search = true;
                break;
            }
            TakeWaypoint();
            if (m_iCurrentWaypoint == m_iRouteGoal) {
                target = m_iDestination;
                search = true;
                break;
            }
        } while (m_cWaypoints.m_iCount > 0);
    }
    // No usable target is left, so a new tile path is planned from the present position.
    if (!search) {
        m_iState = STATE_EX_TILE_PATH;
        return false;
    }
    if (LocalSearch(position, target, markers.search)) {
        int d = 0;
        // The first direction goes straight into m_iNextStep, which StepState compares with the
        // position; the others stay cached for later calls.
        m_cDirCache.Next(d);
        m_iNextStep = position + g_iNeighborY16X16Modifiers[d];
        if (LeadsGroup()) {
            // Adds up the directions still cached, reading backwards like the cache does but
            // without using them up, to find where this leg ends. The members are sent there, and
            // the leader checks on them when it comes within 2 of it.
            int32_t end = m_iNextStep;
            int read = m_cDirCache.m_uReadIndex;
            for (int i = 0; i < m_cDirCache.m_uCount; ++i) {
                end += g_iNeighborY16X16Modifiers[m_cDirCache.m_uDirections[read] % 6];
                read = (read + CDirCache::kSize - 1) % CDirCache::kSize;
            }
            m_iGroupLookAhead = end;
            GroupLeaderWalking(end, WalkFlag::kGroupMember);
        }
        m_iState = STATE_EX_STEP;
        return false;
    }
    // One failure per call is answered with a goal check and a new tile path, since the old
    // waypoints may be out of date. A second one gives up.
    if (!markers.localFailedOnce) {
        markers.localFailedOnce = true;
        m_iState = STATE_EX_GOAL_CHECK;
    } else {
        m_iState = STATE_EX_FAILED;
    }
    return false;
}

// Changes the state only to arrived or failed and otherwise leaves it alone, so the caller must
// set the state it wants to go on with beforehand. It may also move m_iRouteGoal.
void CWalkingBase::GoalCheck(int position)
{
    const int here = IndexOf(position);
    const int s = SectorId(here);
    // Sector 0 means the walker stands on no usable ground, so no route can start here. The values
    // gathered below serve the trace alone.
    if (s == 0) {
        int blocked = 0, owner = 0, sector = 0, eco = 0, entity = 0, free = 0;
        if (here >= 0) {
            blocked = g_cWorld.Flags(here) & WORLD_FLAG_BLOCKED;
            const unsigned int tile = (*g_cWorld.m_pTileIds)[static_cast<size_t>(here)];
            owner = g_cWorld.OwnerId(here);
            sector = SectorOfTile(tile);
            eco = CTiles::InUse(tile) ? CTiles::m_cTiles[tile].m_uEcoSector : 0;
            entity = blocked ? 0 : g_cWorld.MapObjectId(here);
            free = IsNotBlocked(here) ? 1 : 0;
        }
        CTrace::Print("### CWalkingBase::GoalCheck(): Current sector id is 0! (%i, %i), is blocked land %i, owner %i, "
                      "sector %i, eco-sector %i, entity %i, not blocked %i. ###",
                      Y16X16::X(position), Y16X16::Y(position), blocked, owner, sector, eco, entity, free);
        m_iState = STATE_EX_FAILED;
        return;
    }
    // The destination itself may lie in another sector, so being within 1 of it counts as arrival.
    if (m_uWalkFlags & WalkFlag::kBesideGoal) {
        if (DistanceFast(position, m_iDestination) <= 1) {
            m_iState = STATE_EX_ARRIVED;
        } else if (SectorId(IndexOf(m_iDestination)) == s) {
            // A route goal already in the walker's sector is kept, so the choice does not change
            // from call to call. Otherwise the first neighbour of the destination in that sector,
            // in direction order, becomes the goal.
            m_iRouteGoal = m_iDestination;
        } else if (SectorId(IndexOf(m_iRouteGoal)) != s) {
            bool found = false;
            for (int d = 0; d < 6 && !found; ++d) {
                const int32_t n = Y16X16::Neighbor(m_iDestination, d);
                if (SectorId(IndexOf(n)) == s) {
                    m_iRouteGoal = n;
                    found = true;
                }
            }
            if (!found)
                m_iState = STATE_EX_FAILED;
        }
        return;
    }
    if (position == m_iDestination)
        m_iState = STATE_EX_ARRIVED;
    else if (!(m_uWalkFlags & WalkFlag::kNearest) && SectorId(IndexOf(m_iDestination)) != s)
        m_iState = STATE_EX_FAILED;
}

int CWalkingBase::GetNextWaypoint()
{
    return m_iState == STATE_EX_STEP || m_iState == STATE_EX_NEXT_WAYPOINT ? m_iCurrentWaypoint : -1;
}

// Searches into a ring of its own, so the walker's current route is not disturbed. The point comes
// back unchanged when both ends share a sector, when the start has none, or when no route is
// found.
int CWalkingBase::FindNearest(int from, int to, int)
{
    const int s = SectorId(IndexOf(from));
    if (s != 0 && s != SectorId(IndexOf(to))) {
        CWaypoints ring;
        if (CAStarTiling::FindPath(from, to, ring, static_cast<int>(m_uWalkFlags | WalkFlag::kNearest)))
            return ring.m_iFirst;
    }
    return to;
}

// Idle and finished states are shifted up by one, which leaves 0 for an unknown state. The other
// codes lie in ranges that do not overlap.
int CWalkingBase::State()
{
    if (m_iState >= STATE_EX_GROUP_IDLE && m_iState <= STATE_EX_ARRIVED_IDLE)
        return m_iState + 1;
    switch (m_iState) {
    case STATE_EX_GOAL_CHECK:
        return 0x1000;
    case STATE_EX_TILE_PATH:
        return 0x2000;
    case STATE_EX_NEXT_WAYPOINT:
        return 0x4000;
    case STATE_EX_STEP:
        // On the last leg a distance of 4 gives (4 + 1) * 0x10 = 0x50, capped at 0xF0 from 14 up.
        // On earlier legs the distance to the destination is taken from the waypoint and gives
        // 0x500, capped at 0xF00.
        if (m_iCurrentWaypoint == m_iRouteGoal)
            return std::min((DistanceFast(m_iDestination, m_iNextStep) + 1) * 0x10, 0xF0);
        return std::min((DistanceFast(m_iDestination, m_iCurrentWaypoint) + 1) * 0x100, 0xF00);
    default:
        return 0;
    }
}

// The order of the writes is the format, and LoadFields and LoadRoute must read in the same order.
// The length is 14 bytes of header, 60 of fields, 4 for the kind, 103 for ring and cache and 4 for
// the end: 185. A changed field therefore needs a new version.
void CWalkingBase::Store(IJ6Chunk& chunk)
{
    chunk.SaveUnsigned32(kSignature);
    CPersistence::SAVE_UINT16(chunk, kRecordVersion);
    CPersistence::SAVE_INT32(chunk, GetWalkingType());
    CPersistence::SAVE_UINT32(chunk, m_uWalkFlags);
    for (int32_t v : {m_iState, m_iLastIdleDirection, m_iDestination, m_iRouteGoal, m_iRequestedDestination, m_iIdleTarget,
                      m_iDestinationIndex, m_iStallCounter, m_iNextStep, m_iCurrentWaypoint})
        CPersistence::SAVE_INT32(chunk, v);
    CPersistence::SAVE_UINT32(chunk, m_uFixedBits);
    for (int32_t v : {m_iShipHoldCounter, m_iReserved1, m_iReserved2, m_iGroupLookAhead})
        CPersistence::SAVE_INT32(chunk, v);
    // Stored beside the walking type because the two can differ in a group: the type picks the
    // class on loading, the kind is put back afterwards.
    CPersistence::SAVE_INT32(chunk, m_iKind);
    const CWaypoints& ring = m_cWaypoints;
    for (int32_t v : {ring.m_iFirst, ring.m_iCost, ring.m_iTotal, ring.m_iCount, ring.m_iReadIndex})
        CPersistence::SAVE_INT32(chunk, v);
    for (int32_t v : ring.m_iEntries)
        CPersistence::SAVE_INT32(chunk, v);
    CPersistence::SAVE_UINT8(chunk, ring.m_bComplete);
    CPersistence::SAVE_UINT8(chunk, m_cDirCache.m_uCount);
    CPersistence::SAVE_UINT8(chunk, m_cDirCache.m_uReadIndex);
    for (uint8_t d : m_cDirCache.m_uDirections)
        CPersistence::SAVE_UINT8(chunk, d);
    chunk.SaveUnsigned32(kEndSignature);
}

// Takes the values as they come, without range checks. The stored fixed bits replace those the
// constructor has set.
void CWalkingBase::LoadFields(IJ6Chunk& chunk)
{
    for (int32_t* f : {&m_iState, &m_iLastIdleDirection, &m_iDestination, &m_iRouteGoal, &m_iRequestedDestination,
                       &m_iIdleTarget, &m_iDestinationIndex, &m_iStallCounter, &m_iNextStep, &m_iCurrentWaypoint})
        *f = CPersistence::LOAD_INT32(chunk);
    m_uFixedBits = CPersistence::LOAD_UINT32(chunk);
    for (int32_t* f : {&m_iShipHoldCounter, &m_iReserved1, &m_iReserved2, &m_iGroupLookAhead})
        *f = CPersistence::LOAD_INT32(chunk);
}

namespace {

// A stored waypoint: an element of the map (any packed position while the
// world has no size, as in record tests).
bool IsStoredPosition(int32_t position)
{
    // x is the low half and y the high half: 0x00020003 is x 3, y 2.
    const unsigned int x = static_cast<uint32_t>(position) & 0xFFFF, y = static_cast<uint32_t>(position) >> 16;
    return position >= 0 && (g_cWorld.Width() == 0 || (x < g_cWorld.Width() && y < g_cWorld.Height()));
}

// Both bounds are allowed values; anything outside raises the exception with the given text.
int32_t LoadInRange(IJ6Chunk& chunk, int32_t min, int32_t max, const char* what)
{
    const int32_t v = CPersistence::LOAD_INT32(chunk);
    if (v < min || v > max)
        throw CJ6InvalidMapException(what);
    return v;
}

uint8_t LoadByteInRange(IJ6Chunk& chunk, uint8_t max, const char* what)
{
    const uint8_t v = CPersistence::LOAD_UINT8(chunk);
    if (v > max)
        throw CJ6InvalidMapException(what);
    return v;
}

} // namespace

// Checks each field as it is read, because the walk later uses these values as array indices
// without testing them. An exception leaves the object half filled, and Create then destroys it.
void CWalkingBase::LoadRoute(IJ6Chunk& chunk)
{
    const int32_t kind = CPersistence::LOAD_INT32(chunk);
    // A group member has its leader's kind, which may be the worker's.
    if (kind != WALKING_TYPE_NORMAL && kind != WALKING_TYPE_WORKER && kind != WALKING_TYPE_CATAPULT &&
        kind != WALKING_TYPE_SHIP)
        throw CJ6InvalidMapException("walking kind");
    m_iKind = kind;
    CWaypoints& ring = m_cWaypoints;
    ring.m_iFirst = CPersistence::LOAD_INT32(chunk);
    // -1 is accepted for the route end only, not for the entries below.
    if (ring.m_iFirst != -1 && !IsStoredPosition(ring.m_iFirst))
        throw CJ6InvalidMapException("walking route end");
    ring.m_iCost = LoadInRange(chunk, 0, INT32_MAX, "walking route cost");
    ring.m_iTotal = LoadInRange(chunk, 0, INT32_MAX, "walking waypoint total");
    ring.m_iCount = LoadInRange(chunk, 0, CWaypoints::kSize, "walking waypoint count");
    ring.m_iReadIndex = LoadInRange(chunk, 0, CWaypoints::kSize - 1, "walking waypoint index");
    // Every slot is checked, not just those within the count, since TakeWaypoint still reads one
    // when the count is 0.
    for (int32_t& e : ring.m_iEntries) {
        e = CPersistence::LOAD_INT32(chunk);
        if (!IsStoredPosition(e))
            throw CJ6InvalidMapException("walking waypoint");
    }
    ring.m_bComplete = LoadByteInRange(chunk, 1, "walking route complete");
    m_cDirCache.m_uCount = LoadByteInRange(chunk, CDirCache::kSize, "walking step count");
    m_cDirCache.m_uReadIndex = LoadByteInRange(chunk, CDirCache::kSize - 1, "walking step index");
    // The limit of 5 matters because StepState uses a direction as an index into the neighbour
    // table without reducing it first.
    for (uint8_t& d : m_cDirCache.m_uDirections)
        d = LoadByteInRange(chunk, 5, "walking step direction");
}
