#pragma once
// The computer player's handle on a group of its units: the members (linked
// through their AI records), a command with a goal, and the state bytes the
// kind's state machine runs on. Agents decide, task forces execute. Every
// task force links itself into the registry (CAITaskForces) for as long as
// it lives; its holder (group, player or sector AI) deletes it.
//
// Record (32-bit words): 0xA59E0100, version 1, 0xA59E0102, delay, state,
// next state, status, flags, goal, goal unique id, command tick, status
// tick, user tick, 0xA59E0103, member count, the members' entity ids first
// to last, 0xA59E0101.
#include <cstdint>

#include "ai/AITaskForceTypes.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/AIEntityInfo.h"

class CAITaskForceGroup;

class CAITaskForce : public IJ6ChunkObject, public IAITaskForce {
public:
    static constexpr uint32_t kSignature = 0xA59E0100u;
    static constexpr uint32_t kEndSignature = 0xA59E0101u;
    static constexpr uint32_t kFieldsSignature = 0xA59E0102u;
    static constexpr uint32_t kMembersSignature = 0xA59E0103u;
    static constexpr uint32_t kRecordVersion = 1;

    // Flag word.
    static constexpr uint32_t FLAG_PLAYER = 0x0000000Fu;
    static constexpr uint32_t FLAG_COMMAND = 0x00000FF0u;
    static constexpr uint32_t FLAG_GOAL_IS_ENTITY = 0x00001000u;
    static constexpr uint32_t FLAG_GOAL_IS_POSITION = 0x00002000u;
    static constexpr uint32_t FLAG_WALK_CHECKED = 0x00010000u;
    // Members changed since the last command: one bit for the attack and
    // suicide logic, one for the escort walk.
    static constexpr uint32_t FLAG_MEMBERS_CHANGED = 0x04000000u;
    static constexpr uint32_t FLAG_MEMBERS_CHANGED_ESCORT = 0x08000000u;
    static constexpr uint32_t FLAG_RESERVOIR = 0x80000000u;
    // What SetCommand keeps of the old word.
    static constexpr uint32_t kCommandKeepMask = 0xF3FF000Fu;

    // AddEntity results.
    static constexpr int kAddNoInfo = 0;
    static constexpr int kAddAlreadyThere = 1;
    static constexpr int kAdded = 3;
    // RemoveEntity results.
    static constexpr int kRemoveNoInfo = 0;
    static constexpr int kRemoveNotAMember = 2;
    static constexpr int kRemoved = 4;

    // Linked at the front of the registry's list.
    CAITaskForce(int player, int taskForceClass, int type, uint32_t extraFlags);
    ~CAITaskForce() override;
    CAITaskForce(const CAITaskForce&) = delete;
    CAITaskForce& operator=(const CAITaskForce&) = delete;

    // Raises CJ6InvalidMapException on a damaged record (another signature
    // or version, another owner, a member id no entity can have); the
    // members read so far stay.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    virtual void Release();
    // Members of a warrior type; -1 when the kind does not count them.
    virtual int NumberOfEntities(int warriorType);
    // Position 1 links at the front, any other at the end. 0 no info, 1
    // already there (nothing changes), 3 added.
    virtual int AddEntity(CAIEntityInfo* info, int position);
    // 0 no info, 2 not a member, 4 removed.
    int RemoveEntity(CAIEntityInfo* info) override;
    virtual void RemoveAllEntities();
    virtual int NewCommand(int command, int goal, int flags);
    virtual int IsAddEntityOk(int id);
    virtual void Execute() = 0;

    // By entity id; the record is made when missing.
    int AddEntity(int id, int position);
    int RemoveEntity(int id);

    // Another type of the same class; the group's counts follow.
    void ChangeType(int type);
    // Ends both old partnerships and pairs the two; null only ends ours.
    void SetAssociatedTaskForce(CAITaskForce* other);
    void ClearAssociatedTaskForce() { SetAssociatedTaskForce(nullptr); }
    void SetCommand(int command, int goal, int flags);
    void MarkGoalAsPosition() { m_uFlags |= FLAG_GOAL_IS_POSITION; }
    void MarkGoalAsEntity();
    // Kind 1: the goal is still the same live entity; kind 2: the goal is a
    // position.
    int IsGoalValid(int kind) const;
    // The first member's position and 1; (-1, -1) and 0 when empty.
    int GetPositionOfFirstEntity(int& x, int& y) const;
    // A new status stamps the status tick.
    void SetStatus(int status);
    const char* ShortName() const;

    int Player() const { return static_cast<int>(m_uFlags & FLAG_PLAYER); }
    int Command() const { return static_cast<int>((m_uFlags & FLAG_COMMAND) >> 4); }
    bool IsEmpty() const { return m_iMemberCount == 0; }

    // The task force holding a record; null when none.
    static CAITaskForce* Of(const CAIEntityInfo* info)
    {
        return info ? static_cast<CAITaskForce*>(info->m_pTaskForce) : nullptr;
    }

    int32_t m_iClass;
    int32_t m_iType;
    int32_t m_iMemberCount = 0;
    CAIEntityInfo* m_pFirstMember = nullptr;
    CAIEntityInfo* m_pLastMember = nullptr;
    CAITaskForce* m_pPrevious = nullptr;
    CAITaskForce* m_pNext = nullptr;
    CAITaskForce* m_pPreviousInGroup = nullptr;
    CAITaskForce* m_pNextInGroup = nullptr;
    CAITaskForceGroup* m_pGroup = nullptr;
    CAITaskForce* m_pPartner = nullptr;
    int32_t m_iSaveIndex = 0;
    // Its place among the records of the last chunk 150 saved or loaded
    // (1 on); 0 when in none. The registry's order travels by it.
    uint32_t m_uChunkPlace = 0;
    uint8_t m_uDelay = 0;
    uint8_t m_uState = 0;
    uint8_t m_uNextState = 0;
    uint8_t m_uStatus = 0;
    uint32_t m_uFlags;
    int32_t m_iGoal = 0;
    int32_t m_iGoalUniqueId = 0;
    uint32_t m_uCommandTick = 0;
    uint32_t m_uStatusTick = 0;
    uint32_t m_uUserTick = 0;

protected:
    // Takes info out of the member list and clears its links.
    void Unlink(CAIEntityInfo* info);
};

// Free units of one warrior type kept by a player or sector AI.
class CAITaskForceReservoir final : public CAITaskForce {
public:
    explicit CAITaskForceReservoir(int player)
        : CAITaskForce(player, AI_TASK_FORCE_CLASS_RESERVOIR, AI_TASK_FORCE_TYPE_RESERVOIR, FLAG_RESERVOIR)
    {
    }
    void Execute() override {}
};
