/*
 * Keeps a computer player's units together as a doubly linked list threaded through their AI
 * records, so a unit sits in at most one task force and joining one leaves the old. A task force
 * enters the registry when constructed; on destruction it cuts its partner, group and members
 * loose before leaving. The owner, command and goal marks share one flag word: SetCommand wipes
 * the goal marks, so MarkGoalAsPosition or MarkGoalAsEntity must follow it. Save and Load go
 * through the same fields in the same order, and members no longer alive are not relinked.
 */
#include "ai/AITaskForce.h"

#include "ai/AITaskForceGroup.h"
#include "ai/AITaskForces.h"
#include "ai/IAIEnvironment.h"
#include "baselib/QWException.h"

// Indexed by type number, so the entries must stay in the order of the types; types 2 to 7 all map
// to the squad class.
const T_AI_TASK_FORCE_CLASS g_tAITaskForceTypeToClassMap[AI_TASK_FORCE_TYPE_COUNT] = {
    AI_TASK_FORCE_CLASS_NONE,           AI_TASK_FORCE_CLASS_RESERVOIR,    AI_TASK_FORCE_CLASS_SQUAD,
    AI_TASK_FORCE_CLASS_SQUAD,          AI_TASK_FORCE_CLASS_SQUAD,        AI_TASK_FORCE_CLASS_SQUAD,
    AI_TASK_FORCE_CLASS_SQUAD,          AI_TASK_FORCE_CLASS_SQUAD,        AI_TASK_FORCE_CLASS_PRIESTS,
    AI_TASK_FORCE_CLASS_WAR_MACHINES,   AI_TASK_FORCE_CLASS_WAR_SHIPS,    AI_TASK_FORCE_CLASS_DARK_GARDENERS,
    AI_TASK_FORCE_CLASS_SHAMANS,
};

const char* const s_pTaskForceTypeShortNames[AI_TASK_FORCE_TYPE_COUNT] = {
    "-   ", "R   ", "S-R", "S-MH", "S-SM", "S-D ", "S-A ", "S-E ", "P   ", "WM  ", "WS  ", "D-DG", "D-S ",
};

namespace {

// Entity ids a member can have.
constexpr uint32_t kFirstEntityId = 1;
constexpr uint32_t kLastEntityId = 0xFFFE;

} // namespace

// The player number is cut to its low four bits, so owners run from 0 to 15; the rest of the word
// starts as extraFlags.
CAITaskForce::CAITaskForce(int player, int taskForceClass, int type, uint32_t extraFlags)
    : m_iClass(taskForceClass), m_iType(type), m_uFlags((static_cast<uint32_t>(player) & FLAG_PLAYER) | extraFlags)
{
    CAITaskForces::AddTaskForce(this);
}

CAITaskForce::~CAITaskForce()
{
    SetAssociatedTaskForce(nullptr);
    if (m_pGroup)
        m_pGroup->RemoveTaskForce(this);
    CAITaskForce::RemoveAllEntities();
    CAITaskForces::RemoveTaskForce(this);
}

void CAITaskForce::Release()
{
    delete this;
}

int CAITaskForce::NumberOfEntities(int)
{
    return -1;
}

int CAITaskForce::AddEntity(CAIEntityInfo* info, int position)
{
    if (!info)
        return kAddNoInfo;
    // Asking for the place the unit already has changes nothing, and a position other than front
    // or end is met by membership alone. A member asked to the other end falls through and is
    // relinked there.
    if (info->m_pTaskForce == this) {
        if (position == AI_TASK_FORCE_ADD_FRONT ? info == m_pFirstMember
                                                : position != AI_TASK_FORCE_ADD_END || info == m_pLastMember)
            return kAddAlreadyThere;
    }
    // The old list must let go before the links are overwritten. When the old holder is this one,
    // the removal also balances the increment of m_iMemberCount below.
    if (info->m_pTaskForce)
        info->m_pTaskForce->RemoveEntity(info);
    if (position == AI_TASK_FORCE_ADD_FRONT) {
        info->m_pPrevious = nullptr;
        info->m_pNext = m_pFirstMember;
        (m_pFirstMember ? m_pFirstMember->m_pPrevious : m_pLastMember) = info;
        m_pFirstMember = info;
    } else {
        info->m_pNext = nullptr;
        info->m_pPrevious = m_pLastMember;
        (m_pLastMember ? m_pLastMember->m_pNext : m_pFirstMember) = info;
        m_pLastMember = info;
    }
    info->m_pTaskForce = this;
    info->m_uTick = 0;
    ++m_iMemberCount;
    m_uFlags |= FLAG_MEMBERS_CHANGED | FLAG_MEMBERS_CHANGED_ESCORT;
    return kAdded;
}

int CAITaskForce::AddEntity(int id, int position)
{
    CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(id, true);
    return info ? AddEntity(info, position) : kAddNoInfo;
}

// Where a neighbour is missing, info is at that end of the list, so the head or tail pointer is
// updated instead. The caller must have checked membership and adjusts m_iMemberCount itself.
void CAITaskForce::Unlink(CAIEntityInfo* info)
{
    (info->m_pPrevious ? info->m_pPrevious->m_pNext : m_pFirstMember) = info->m_pNext;
    (info->m_pNext ? info->m_pNext->m_pPrevious : m_pLastMember) = info->m_pPrevious;
    info->m_pPrevious = info->m_pNext = nullptr;
    info->m_pTaskForce = nullptr;
}

int CAITaskForce::RemoveEntity(CAIEntityInfo* info)
{
    if (!info)
        return kRemoveNoInfo;
    if (info->m_pTaskForce != this)
        return kRemoveNotAMember;
    Unlink(info);
    if (m_iMemberCount > 0)
        --m_iMemberCount;
    return kRemoved;
}

int CAITaskForce::RemoveEntity(int id)
{
    // Unlike AddEntity, this asks for no new record: a unit without one cannot be a member.
    CAIEntityInfo* info = IAIEnvironment::EntityGetEntityInfo(id, false);
    return info ? RemoveEntity(info) : kRemoveNotAMember;
}

void CAITaskForce::RemoveAllEntities()
{
    // The next pointer is read before the links are cleared, or the loop would end after one
    // member.
    for (CAIEntityInfo* info = m_pFirstMember; info;) {
        CAIEntityInfo* next = info->m_pNext;
        info->m_pPrevious = info->m_pNext = nullptr;
        info->m_pTaskForce = nullptr;
        info = next;
    }
    m_pFirstMember = m_pLastMember = nullptr;
    m_iMemberCount = 0;
}

int CAITaskForce::NewCommand(int, int, int)
{
    return 0;
}

int CAITaskForce::IsAddEntityOk(int)
{
    return 1;
}

void CAITaskForce::ChangeType(int type)
{
    if (type == m_iType || AITaskForceClassOfType(type) != m_iClass || m_iClass == AI_TASK_FORCE_CLASS_NONE)
        return;
    // The group is told while m_iType still holds the old type, and is given both.
    if (m_pGroup)
        m_pGroup->TypeChanged(m_iType, type);
    m_iType = type;
}

void CAITaskForce::SetAssociatedTaskForce(CAITaskForce* other)
{
    // Pairing stays mutual because old links are cleared on both sides first: with pairs A-B and
    // C-D, A taking C leaves B and D without a partner.
    if (m_pPartner) {
        m_pPartner->m_pPartner = nullptr;
        m_pPartner = nullptr;
    }
    if (!other || other == this)
        return;
    if (other->m_pPartner)
        other->m_pPartner->m_pPartner = nullptr;
    other->m_pPartner = this;
    m_pPartner = other;
}

void CAITaskForce::SetCommand(int command, int goal, int flags)
{
    m_iGoal = goal;
    // The mask drops the old command, the goal marks and both members-changed bits, but keeps the
    // player, FLAG_WALK_CHECKED and FLAG_RESERVOIR. Command 5 is stored as 0x50; flags may set any
    // bit but the player's.
    m_uFlags = (m_uFlags & kCommandKeepMask) | ((static_cast<uint32_t>(command) << 4) & FLAG_COMMAND) |
               (static_cast<uint32_t>(flags) & ~FLAG_PLAYER);
    m_iGoalUniqueId = 0;
    m_uCommandTick = IAIEnvironment::m_uTickCounter;
}

void CAITaskForce::MarkGoalAsEntity()
{
    // Reads m_iGoal, so the entity id must be set by now. IsGoalValid later compares the unique id
    // to tell this entity from another under the same id.
    m_iGoalUniqueId = static_cast<int32_t>(IAIEnvironment::EntityUniqueId(m_iGoal));
    m_uFlags |= FLAG_GOAL_IS_ENTITY;
}

int CAITaskForce::IsGoalValid(int kind) const
{
    if (kind == 1)
        return (m_uFlags & FLAG_GOAL_IS_ENTITY) &&
                       IAIEnvironment::EntityIsAliveAndHasGivenUniqueId(m_iGoal, static_cast<uint32_t>(m_iGoalUniqueId))
                   ? 1
                   : 0;
    if (kind == 2)
        return (m_uFlags & FLAG_GOAL_IS_POSITION) ? 1 : 0;
    return 0;
}

int CAITaskForce::GetPositionOfFirstEntity(int& x, int& y) const
{
    if (!m_pFirstMember) {
        x = y = -1;
        return 0;
    }
    const int32_t packed = IAIEnvironment::EntityPackedPosition(m_pFirstMember->m_uEntity);
    // A packed 0x0003000A gives x 10 and y 3; the unsigned cast keeps the shift from dragging a
    // sign bit along.
    x = static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFFu);
    y = static_cast<int>(static_cast<uint32_t>(packed) >> 16);
    return 1;
}

void CAITaskForce::SetStatus(int status)
{
    // Repeating the current status leaves the tick alone, so m_uStatusTick tells when the status
    // began.
    if (m_uStatus == status)
        return;
    m_uStatus = static_cast<uint8_t>(status);
    m_uStatusTick = IAIEnvironment::m_uTickCounter;
}

const char* CAITaskForce::ShortName() const
{
    return m_iType >= 0 && m_iType < AI_TASK_FORCE_TYPE_COUNT ? s_pTaskForceTypeShortNames[m_iType] : "?   ";
}

void CAITaskForce::Save(IJ6Chunk& chunk)
{
    m_uChunkPlace = CAITaskForces::NextChunkPlace();
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kRecordVersion);
    chunk.SaveSignature(kFieldsSignature);
    chunk.SaveUnsigned32(m_uDelay);
    chunk.SaveUnsigned32(m_uState);
    chunk.SaveUnsigned32(m_uNextState);
    chunk.SaveUnsigned32(m_uStatus);
    chunk.SaveUnsigned32(m_uFlags);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iGoal));
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iGoalUniqueId));
    chunk.SaveUnsigned32(m_uCommandTick);
    chunk.SaveUnsigned32(m_uStatusTick);
    chunk.SaveUnsigned32(m_uUserTick);
    chunk.SaveSignature(kMembersSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iMemberCount));
    for (const CAIEntityInfo* info = m_pFirstMember; info; info = info->m_pNext)
        chunk.SaveUnsigned32(info->m_uEntity);
    chunk.SaveSignature(kEndSignature);
}

void CAITaskForce::Load(IJ6Chunk& chunk)
{
    m_uChunkPlace = CAITaskForces::NextChunkPlace();
    // Members already held are let go, so the record's list replaces them instead of adding to
    // them.
    RemoveAllEntities();
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kRecordVersion, kRecordVersion);
    chunk.LoadSignature(kFieldsSignature);
    const uint8_t delay = static_cast<uint8_t>(chunk.LoadUnsigned32());
    const uint8_t state = static_cast<uint8_t>(chunk.LoadUnsigned32());
    const uint8_t nextState = static_cast<uint8_t>(chunk.LoadUnsigned32());
    const uint8_t status = static_cast<uint8_t>(chunk.LoadUnsigned32());
    const uint32_t flags = chunk.LoadUnsigned32();
    // The owner and the reservoir mark come with the kind, not the file.
    if ((flags & FLAG_PLAYER) != (m_uFlags & FLAG_PLAYER))
        throw CJ6InvalidMapException("AI task force: record of another player");
    m_uDelay = delay;
    m_uState = state;
    m_uNextState = nextState;
    m_uStatus = status;
    m_uFlags = (flags & ~FLAG_RESERVOIR) | (m_uFlags & FLAG_RESERVOIR);
    m_iGoal = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_iGoalUniqueId = static_cast<int32_t>(chunk.LoadUnsigned32());
    m_uCommandTick = chunk.LoadUnsigned32();
    m_uStatusTick = chunk.LoadUnsigned32();
    m_uUserTick = chunk.LoadUnsigned32();
    chunk.LoadSignature(kMembersSignature);
    // Each id takes four bytes, which bounds the count before the loop: with 40 bytes left, at
    // most 10 members are accepted.
    const uint32_t n = chunk.LoadUnsigned32(0, chunk.BytesLeft() / 4);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = chunk.LoadUnsigned32(kFirstEntityId, kLastEntityId);
        // Members that died before the save was made come back as nothing.
        if (IAIEnvironment::EntityIsAlive(static_cast<int>(id)))
            AddEntity(static_cast<int>(id), AI_TASK_FORCE_ADD_END);
    }
    // Adding the members marks them changed; the stored marks rule.
    m_uFlags = (flags & ~FLAG_RESERVOIR) | (m_uFlags & FLAG_RESERVOIR);
    chunk.LoadSignature(kEndSignature);
}
