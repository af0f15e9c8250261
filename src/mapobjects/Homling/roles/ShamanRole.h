#pragma once
// The Zovi Vurud's converter: a soldier whose attack does no damage but
// books, 5 ticks ahead, the target's conversion into a slave of the
// shaman's player (future event 8, which converts only a target whose
// unique id is still the one booked).
//
// Record (behind the soldier's): version 1 (u32).
#include <cstdint>

#include "mapobjects/Homling/roles/SoldierRole.h"

class CShamanRole : public CSoldierRole {
public:
    static constexpr uint32_t kShamanVersion = 1;
    static constexpr uint32_t kEnslaveTicks = 5;

    CShamanRole() = default;
    explicit CShamanRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateJob(CHomling* unit) override;
    int GetHomlingRole() const override { return SHAMAN_ROLE; }
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;

    static uint32_t m_iClassID;
};
