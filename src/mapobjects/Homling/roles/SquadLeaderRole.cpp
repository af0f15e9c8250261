/*
 * Adds group command to the soldier's behaviour. The walk, idle and attack steps each run the
 * soldier's own step and also CommandGroupMembers, which hands the group's fighters new goals and
 * is held back by m_uNextCommandTick. WarriorInit clears that tick, so a fresh order to the leader
 * reaches the group at the next step. The anchor is kept up to date by LogicUpdateJob and used by
 * the walk step to bring an idle leader back.
 */
#include "mapobjects/Homling/roles/SquadLeaderRole.h"

#include <cmath>

#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/GroupDestinations.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "world/Y16X16.h"

uint32_t CSquadLeaderRole::m_iClassID = 0xFFFFFFFFu;

namespace {

CPersistentClassInstaller s_cInstall("CSquadLeaderRole", &PersistentFactory<CSquadLeaderRole>,
                                     &CSquadLeaderRole::m_iClassID);

constexpr int kAnchorSlack = 2;

// The fighting part of a group member other than a people unit's role.
CWarriorBehavior* BehaviourOf(IEntity& e)
{
    // A CHomling is tested first because its fighting part is its role; another entity must itself
    // be a CWarriorBehavior. Null means the member cannot be commanded, and the caller skips it.
    if (auto* u = dynamic_cast<CHomling*>(&e))
        return u->GetWarriorBehavior();
    return dynamic_cast<CWarriorBehavior*>(&e);
}

} // namespace

IHomlingRole* CSquadLeaderRole::Create()
{
    return new CSquadLeaderRole();
}

CSquadLeaderRole::CSquadLeaderRole(IJ6Chunk& chunk) : CSoldierRole(chunk)
{
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != 2 && version != kLeaderVersion)
        throw CJ6InvalidMapException("squad leader record version");
    m_uNextCommandTick = LOAD_UINT32(chunk);
    m_iReserved = LOAD_INT32(chunk);
    m_iLastGroupDestination = LOAD_INT32(chunk);
    // Any anchor below 1 counts as unset, so with -1 the next idle walk step or guard update takes
    // the current position instead.
    m_iAnchor = version >= 3 ? LOAD_INT32(chunk) : -1;
}

CSquadLeaderRole* CSquadLeaderRole::Load_HACK_VERSION(IJ6Chunk& chunk)
{
    chunk.LoadUnsigned32();
    return new CSquadLeaderRole(chunk);
}

void CSquadLeaderRole::Store(IJ6Chunk& chunk)
{
    // The soldier's part goes first and the fields follow in the order the loading constructor
    // reads them; change both together.
    CSoldierRole::Store(chunk);
    SAVE_UINT32(chunk, kLeaderVersion);
    SAVE_UINT32(chunk, m_uNextCommandTick);
    SAVE_INT32(chunk, m_iReserved);
    SAVE_INT32(chunk, m_iLastGroupDestination);
    SAVE_INT32(chunk, m_iAnchor);
}

void CSquadLeaderRole::Init(CHomling* unit)
{
    CSoldierRole::Init(unit);
    m_uNextCommandTick = 0;
    m_iLastGroupDestination = 0;
    m_iReserved = 0;
    m_iAnchor = -1;
}

void CSquadLeaderRole::WarriorInit(IMovingEntity& unit, int goal, int orderFlags)
{
    CWarriorBehavior::WarriorInit(unit, goal, orderFlags);
    // Zero marks the next command as a first one, which gives every fighter a new goal regardless
    // of distance.
    m_iLastGroupDestination = 0;
    m_uNextCommandTick = 0;
    m_iReserved = 0;
    m_iAnchor = unit.m_iPosition;
}

int CSquadLeaderRole::Reach(int groupSize)
{
    // A group of 2 gives 4 (4.06 cut off), 9 gives 5 and 16 gives 6.
    return static_cast<int>(std::sqrt(static_cast<float>(groupSize)) * 0.75f + 3.0f);
}

void CSquadLeaderRole::CommandGroupMembers(IMovingEntity& unit)
{
    const unsigned now = static_cast<unsigned>(RoleSupport::LogicTick());
    if (now < m_uNextCommandTick)
        return;
    const int player = unit.OwnerPlayer();
    const int group = LedGroup();
    // Group 0 means that no group is led; the size then stays 0 and the function leaves without
    // setting the next tick.
    const int size = group && g_pGroupMgr ? g_pGroupMgr->GetGroupSize(player, group) : 0;
    if (size < 2) {
        m_iLastGroupDestination = 0;
        return;
    }
    const int mode = (m_iWarriorWalkFlags & ORDER_MOVE) ? ORDER_MOVE : ORDER_ATTACK_MOVE;
    const int reach = Reach(size);
    const int next = unit.Walking() ? unit.Walking()->GetNextWaypoint() : -1;
    // Without a walk or a next waypoint the formation is centred on the leader itself.
    const int centre = next >= 0 ? next : unit.m_iPosition;
    CGroupDestinations places(Y16X16::X(centre), Y16X16::Y(centre), size, 0, unit.m_iPosition);
    const unsigned short* ids = g_pGroupMgr->GetGroupEntityIds(player, group);
    const bool first = m_iLastGroupDestination < 1;
    for (int i = 0; ids && i < size; ++i) {
        if (ids[i] == unit.m_uId)
            continue;
        IEntity* e = CMapObjectMgr::GetEntity(ids[i]);
        auto* member = dynamic_cast<IMovingEntity*>(e);
        CWarriorBehavior* b = member ? BehaviourOf(*member) : nullptr;
        if (!b)
            continue;
        // A place is drawn only for members that can be commanded, so the leader and skipped
        // members use up none.
        const int place = places.Next();
        const int at = b->m_iWarriorDestination;
        // A member keeps its order while its goal lies within reach of the leader or of its new
        // place. With 9 units the reach is 5: a goal 6 away from both is replaced, one 5 away from
        // either stays.
        if (first || (Y16X16::DistanceFast(at, unit.m_iPosition) > reach && Y16X16::DistanceFast(at, place) > reach))
            b->WarriorInit(*member, place, mode);
    }
    m_iLastGroupDestination = centre;
    m_uNextCommandTick = now + kCommandTicks;
}

int CSquadLeaderRole::WarriorTaskWalkOneStep(IMovingEntity& unit)
{
    const int r = CSoldierRole::WarriorTaskWalkOneStep(unit);
    // Negative results are excluded first, because their set high bits could otherwise pass the
    // mask test.
    if (r >= 0 && (r & WalkResult::kIdle) && LedGroup() && (unit.m_uFlags & ENTITY_FLAG_BOX_SELECTABLE)) {
        if (m_iAnchor < 1) {
            m_iAnchor = unit.m_iPosition;
        } else if (Y16X16::DistanceFast(unit.m_iPosition, m_iAnchor) > kAnchorSlack) {
            // The leader walks back only within one sector; if it now stands in another, or has no
            // walking object, its present position becomes the anchor.
            const bool sameSector = CGroupDestinations::NormalSectorId(Y16X16::X(m_iAnchor), Y16X16::Y(m_iAnchor)) ==
                                    CGroupDestinations::NormalSectorId(unit.X(), unit.Y());
            if (sameSector && unit.Walking())
                unit.Walking()->Init(m_iAnchor, (m_iWarriorWalkFlags & 0x1060) | 0x2000);
            else
                m_iAnchor = unit.m_iPosition;
        }
    }
    CommandGroupMembers(unit);
    return r;
}

int CSquadLeaderRole::WarriorTaskIdleWalk(IMovingEntity& unit)
{
    const int r = CSoldierRole::WarriorTaskIdleWalk(unit);
    CommandGroupMembers(unit);
    return r;
}

void CSquadLeaderRole::WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind)
{
    // The members are sent before the leader's own attack step, whereas walking and idling command
    // them afterwards.
    CommandGroupMembers(unit);
    CSoldierRole::WarriorTaskAttack(unit, target, kind);
}

void CSquadLeaderRole::LogicUpdateJob(CHomling* unit)
{
    CSoldierRole::LogicUpdateJob(unit);
    if (m_uWarriorState == STATE_GUARD) {
        // On guard an existing anchor stays fixed, so a displacement can be noticed; in other
        // states it follows the unit.
        if (m_iAnchor < 1)
            m_iAnchor = unit->m_iPosition;
    } else {
        m_iAnchor = unit->m_iPosition;
    }
}
