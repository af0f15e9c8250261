/*
 * Moves a task force in stages. Execute runs the state machine: STATE_START_WALK plans a route and
 * sends the members off, STATE_WALKING waits for them and goes on to the next waypoint or a new
 * search, and at the end m_uNextState takes over. FindWaypoints fills m_iWaypoints on the way to
 * m_iDestination, and InitWalk spreads the members around the first of them. A kind sets the
 * destination and next state before starting, and must handle its own states 1 to 99, which do
 * nothing here.
 */
#include "ai/AITaskForceEx.h"

#include "Pathing/AStarTiling.h"
#include "Pathing/Waypoints.h"
#include "ai/IAIEnvironment.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "world/Alliances.h"
#include "world/HexPoints.h"
#include "world/InfluMap.h"
#include "world/Y16X16.h"

namespace {

// The element index of a packed position; -1 off the map.
int ElementIndex(int32_t packed)
{
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const int x = Y16X16::X(packed);
    const int y = Y16X16::Y(packed);
    // Elements are numbered row by row: on a map 320 wide, x 10 and y 3 give 3 * 320 + 10 = 970.
    // The sign test catches -1, the mark for no position.
    if (packed < 0 || x >= w || y >= w)
        return -1;
    return x + y * w;
}

// Answers 0 off the map, which CheckWaypoint refuses by asking for a sector above 0.
int SectorOfPosition(int32_t packed)
{
    const int idx = ElementIndex(packed);
    return idx < 0 ? 0 : IAIEnvironment::WorldSectorId(idx);
}

int WalkingStateOf(const CAIEntityInfo* info)
{
    return IAIEnvironment::MovingEntityWalkingState(info->m_uEntity);
}

} // namespace

CAITaskForceEx::CAITaskForceEx(int player, int taskForceClass, int type, uint32_t extraFlags)
    : CAITaskForce(player, taskForceClass, type, extraFlags)
{
}

int CAITaskForceEx::SetDestinationXY(int packed)
{
    m_iDestination = packed;
    ClearWaypoints();
    return 1;
}

void CAITaskForceEx::ClearWaypoints()
{
    m_iWaypoints[0] = m_iWaypoints[1] = m_iWaypoints[2] = -1;
}

void CAITaskForceEx::PopWaypoint()
{
    m_iWaypoints[0] = m_iWaypoints[1];
    m_iWaypoints[1] = m_iWaypoints[2];
    m_iWaypoints[2] = -1;
}

int CAITaskForceEx::FindWaypoints()
{
    ClearWaypoints();
    if (m_uFlags & FLAG_GOAL_IS_POSITION) {
        if (m_iDestination < 0)
            m_iDestination = m_iGoal;
        if (m_iDestination < 0)
            return 0;
        const int idx = ElementIndex(m_iDestination);
        if (idx < 0)
            return 0;   // no walk ends off the map
        // The search for free ground starts at the goal, not at the destination, and x and y come
        // back as the place found. With nothing within 15 the destination falls back to the goal
        // and no walk is planned.
        if (IAIEnvironment::WorldIsBlockedLand(idx)) {
            int x = Y16X16::X(m_iGoal);
            int y = Y16X16::Y(m_iGoal);
            const int d = ElementIndex(m_iGoal) < 0 ? -1 : IAIEnvironment::GetNearestNoneBlockedPosition(x, y);
            if (d < 0 || d > kMaxDestinationShift) {
                m_iDestination = m_iGoal;
                return 0;
            }
            m_iDestination = Y16X16::Pack(x, y);
        }
    }
    if (!m_pFirstMember || m_iDestination < 0)
        return 0;
    CWaypoints route;
    const int32_t start = IAIEnvironment::EntityPackedPosition(m_pFirstMember->m_uEntity);
    if (!CAStarTiling::FindPath(start, m_iDestination, route, Player() | CAStarTiling::FLAG_COARSE))
        return 0;
    int32_t p;
    // Keeps the start of the route; unused entries stay -1. On a route of five points, the first
    // three are walked and popped in turn, then waypoint 1 is -1, CheckWaypoint fails and Execute
    // searches again from where the members stand.
    for (int i = 0; i < 3 && route.Read(p); ++i)
        m_iWaypoints[i] = p;
    return 1;
}

int CAITaskForceEx::CheckWaypoint() const
{
    if (m_iWaypoints[0] <= 0 || !m_pFirstMember)
        return 0;
    const int sector = SectorOfPosition(m_iWaypoints[0]);
    return sector > 0 && sector == IAIEnvironment::EntitySectorId(m_pFirstMember->m_uEntity) ? 1 : 0;
}

void CAITaskForceEx::InitGroupWalk()
{
    InitWalk(m_iClass != AI_TASK_FORCE_CLASS_DARK_GARDENERS);
}

void CAITaskForceEx::InitWalk(bool direct)
{
    if (!m_pFirstMember || m_iWaypoints[0] <= 0 || ElementIndex(m_iWaypoints[0]) < 0)
        return;
    const int w = IAIEnvironment::m_iWorldWidthHeigth;
    const int wx = Y16X16::X(m_iWaypoints[0]);
    const int wy = Y16X16::Y(m_iWaypoints[0]);
    const int sector = SectorOfPosition(m_iWaypoints[0]);
    int index = 0;
    // Each member takes the next ring entry that is on the map and in the waypoint's sector. If
    // entry 1 does not fit, the first member gets 0, the second 2, and the third starts trying at
    // 3. After entry 37 the places repeat, and a member for whom none fits gets no command.
    for (const CAIEntityInfo* info = m_pFirstMember; info; info = info->m_pNext) {
        for (int k = 0; k < kRingEntries; ++k) {
            const int j = (index + k) % kRingEntries;
            const int x = wx + 2 * g_sSurroundingHexPoints8[j].dx;
            const int y = wy + 2 * g_sSurroundingHexPoints8[j].dy;
            if (x < 0 || y < 0 || x >= w || y >= w || IAIEnvironment::WorldSectorId(x + y * w) != sector)
                continue;
            IAIEnvironment::MovingEntitySendMoveCommand(info->m_uEntity, x, y, direct);
            index = (j + 1) % kRingEntries;
            break;
        }
    }
}

// Until FLAG_WALK_CHECKED is set, one member in walking state 3 or more keeps the group walking.
// Afterwards it takes half the members, rounded down but at least one, in state 128 or more: 3 of
// 7, or 1 of 3. Stragglers thus do not hold up the later stages.
bool CAITaskForceEx::IsGroupWalking() const
{
    if (!(m_uFlags & FLAG_WALK_CHECKED)) {
        for (const CAIEntityInfo* info = m_pFirstMember; info; info = info->m_pNext)
            if (WalkingStateOf(info) >= 3)
                return true;
        return false;
    }
    // Once they got going, half of them far off (7 or more elements, an
    // intermediate waypoint, or a route search) keeps the group walking.
    const int needed = m_iMemberCount / 2 > 1 ? m_iMemberCount / 2 : 1;
    int far = 0;
    for (const CAIEntityInfo* info = m_pFirstMember; info; info = info->m_pNext)
        if (WalkingStateOf(info) >= 128 && ++far >= needed)
            return true;
    return false;
}

void CAITaskForceEx::Execute()
{
    m_uDelay = 8;
    switch (m_uState) {
    case STATE_START_WALK:
        // A failed search needs no branch here: waypoint 1 stays -1, InitWalk sends nobody, and
        // STATE_WALKING then searches again or moves on to m_uNextState.
        FindWaypoints();
        InitGroupWalk();
        m_uDelay = 32;
        m_uState = STATE_WALKING;
        m_uFlags &= ~FLAG_WALK_CHECKED;
        break;
    case STATE_WALKING:
        if (IsGroupWalking())
            break;
        m_uFlags |= FLAG_WALK_CHECKED;
        if (m_iWaypoints[0] == m_iDestination) {
            ClearWaypoints();
            m_uState = m_uNextState;
            break;
        }
        PopWaypoint();
        // The next waypoint is used as it stands only if it shares the first member's sector;
        // otherwise the route is planned anew.
        if (CheckWaypoint() || FindWaypoints()) {
            InitGroupWalk();
            m_uDelay = 32;
        } else {
            m_uState = m_uNextState;
        }
        break;
    case STATE_TAKE_NEXT_STATE:
        m_uState = m_uNextState;
        break;
    case STATE_IDLE:
        SetStatus(AI_TASK_FORCE_STATUS_IDLE);
        break;
    case STATE_WAIT_WHILE_GOAL_READY:
    case STATE_WAIT_WHILE_GOAL_READY_2:
        if (!(IAIEnvironment::EntityFlags(m_iGoal) & ENTITY_FLAG_READY))
            m_uState = STATE_IDLE;
        break;
    case STATE_ESCORT:
        if (!EscortInitWalk())
            m_uState = STATE_IDLE;
        break;
    default:
        break;
    }
}

int CAITaskForceEx::FindSneakUpPosition()
{
    SetDestinationXY(-1);
    if (!m_pFirstMember)
        return 0;
    CWaypoints route;
    const int32_t own = IAIEnvironment::EntityPackedPosition(m_pFirstMember->m_uEntity);
    const int flags = Player() | CAStarTiling::FLAG_COARSE | CAStarTiling::FLAG_INFLUENCE;
    // The path is searched from the target to the group, so reading it moves outward from the
    // target and sum grows with the distance from it.
    if (!CAStarTiling::FindPath(m_iGoal, own, route, flags) || route.m_iCount == 0)
        return 0;
    const uint32_t enemies = CAlliances::EnemyMaskOf(Player());
    int32_t previous = m_iGoal;
    int32_t p = -1;
    int sum = 0;
    bool armed = false;
    while (route.Read(p)) {
        sum += Y16X16::DistanceFast(previous, p);
        previous = p;
        const int idx = ElementIndex(p);
        const int owner = idx < 0 ? 0 : IAIEnvironment::WorldOwnerId(idx);
        // Ground counts as safe when it has no owner or its owner's bit, owner - 1, is not in the
        // enemy mask.
        const bool safe = owner < 1 || !(enemies & (1u << (owner - 1)));
        if (!safe)
            continue;
        // The first safe waypoint only arms the choice.
        if (!armed) {
            armed = true;
        } else if (sum > kSneakUpDistance) {
            // With safe waypoints at sums 20, 40 and 60, the first arms the choice, the second is
            // too near and the third is taken.
            m_iDestination = p;
            return 1;
        }
    }
    // No waypoint qualified, so the last one read, at the group's end of the route, serves
    // instead.
    if (sum > 0) {
        m_iDestination = previous;
        return 1;
    }
    return 0;
}

int CAITaskForceEx::EscortInitWalk()
{
    const CAITaskForce* partner = m_pPartner;
    if (!partner || partner->IsEmpty() || IsEmpty() ||
        IAIEnvironment::EntitySectorId(m_pFirstMember->m_uEntity) !=
            IAIEnvironment::EntitySectorId(partner->m_pFirstMember->m_uEntity)) {
        SetDestinationXY(-1);
        return 0;
    }
    // New members have no orders yet, so the old destination is dropped and the whole group is
    // sent again below.
    if (m_uFlags & FLAG_MEMBERS_CHANGED_ESCORT) {
        m_uFlags &= ~FLAG_MEMBERS_CHANGED_ESCORT;
        SetDestinationXY(-1);
    }
    const int32_t partnerAt = IAIEnvironment::EntityPackedPosition(partner->m_pFirstMember->m_uEntity);
    if (m_iDestination > 0 &&
        SectorOfPosition(m_iDestination) == IAIEnvironment::EntitySectorId(m_pFirstMember->m_uEntity)) {
        const int d = Y16X16::DistanceFast(partnerAt, m_iDestination);
        // Measured from the partner to the current destination: 5 stays put, 10 stays only where
        // the partner's influence cell of 16 by 16 elements shows no enemy influence, and 13 or
        // more sends the group after the partner.
        if (d < 7)
            return 1;
        if (d < 13) {
            const int sx = Y16X16::X(partnerAt) / 16;
            const int sy = Y16X16::Y(partnerAt) / 16;
            if (sx < CInfluMap::kColumns && sy < CInfluMap::kRows - 2 &&
                CInfluMap::EnemyInfluence(sx, sy, CAlliances::TeamOf(Player())) == 0)
                return 1;
        }
    }
    // Both groups are in one sector here, so the partner's place becomes the sole waypoint without
    // a route search.
    m_iDestination = partnerAt;
    m_iWaypoints[0] = partnerAt;
    m_iWaypoints[1] = m_iWaypoints[2] = -1;
    InitWalk(true);
    return 1;
}

void CAITaskForceEx::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kRecordVersion);
    // The base record sits whole between this record's version and its own fields, and Load must
    // read it at the same point.
    CAITaskForce::Save(chunk);
    chunk.SaveSignature(kFieldsSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iDestination));
    chunk.SaveUnsigned32(kWaypointBytes);
    uint8_t bytes[kWaypointBytes];
    for (int i = 0; i < 3; ++i)
        ByteOrder::PutLE32(bytes + 4 * i, static_cast<uint32_t>(m_iWaypoints[i]));
    chunk.Save(bytes, kWaypointBytes);
    chunk.SaveSignature(kEndSignature);
}

void CAITaskForceEx::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kRecordVersion, kRecordVersion);
    CAITaskForce::Load(chunk);
    chunk.LoadSignature(kFieldsSignature);
    m_iDestination = static_cast<int32_t>(chunk.LoadUnsigned32());
    chunk.LoadUnsigned32(kWaypointBytes, kWaypointBytes);
    uint8_t bytes[kWaypointBytes];
    chunk.Load(bytes, kWaypointBytes);
    for (int i = 0; i < 3; ++i)
        m_iWaypoints[i] = static_cast<int32_t>(ByteOrder::GetLE32(bytes + 4 * i));
    chunk.LoadSignature(kEndSignature);
}
