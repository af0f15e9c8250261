#pragma once
// A sector AI's collection of task forces: one list per class (new ones at
// the front) and counts per class and type. It deletes its task forces with
// itself.
//
// Record (32-bit words): 0xA59E0000, version 1, 0xA59E0002, player,
// 0xA59E0003, n (task forces of classes 1 to 7), then for each of them,
// classes 1 to 7 in order and each class list from its front: its type, the
// word 0, its own record and the index of its partner in this sequence when
// the partner belongs to the group (-1 otherwise); 0xA59E0001.
#include <cstdint>

#include "ai/AITaskForceTypes.h"
#include "baselib/IJ6Chunk.h"

class CAITaskForce;

class CAITaskForceGroup : public IJ6ChunkObject {
public:
    static constexpr uint32_t kSignature = 0xA59E0000u;
    static constexpr uint32_t kEndSignature = 0xA59E0001u;
    static constexpr uint32_t kPlayerSignature = 0xA59E0002u;
    static constexpr uint32_t kListSignature = 0xA59E0003u;
    static constexpr uint32_t kRecordVersion = 1;

    explicit CAITaskForceGroup(int player);
    ~CAITaskForceGroup() override;
    CAITaskForceGroup(const CAITaskForceGroup&) = delete;
    CAITaskForceGroup& operator=(const CAITaskForceGroup&) = delete;

    // Made by the registry and linked at the front of its class list; null
    // when the registry makes none.
    CAITaskForce* CreateTaskForce(int type);
    // Deletes every task force of the group first; the class lists come
    // back in their saved order. Raises
    // CJ6InvalidMapException on a damaged record (another player, a type
    // without kind); what was read so far stays in the group.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // Links a task force that has no group into its class list, at the
    // front or at the end.
    void AddTaskForce(CAITaskForce* taskForce, bool front = true);
    // Unlinks one of the group's task forces (its destructor does).
    void RemoveTaskForce(CAITaskForce* taskForce);
    void DeleteAllTaskForces();
    // The per-type counts follow a task force's new type.
    void TypeChanged(int oldType, int newType);

    int Player() const { return m_iPlayer; }
    int NumberOfTaskForces() const { return m_iTotal; }
    int NumberOfTaskForcesOfClass(int taskForceClass) const;
    int NumberOfTaskForcesOfType(int type) const;
    CAITaskForce* FirstTaskForce(int taskForceClass) const;

private:
    int32_t m_iPlayer;
    int32_t m_iTotal = 0;
    int32_t m_aClassCount[AI_TASK_FORCE_CLASS_COUNT] = {};
    int32_t m_aTypeCount[AI_TASK_FORCE_TYPE_COUNT] = {};
    CAITaskForce* m_pFirst[AI_TASK_FORCE_CLASS_COUNT] = {};
};
