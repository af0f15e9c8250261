#pragma once
// A soldier that damages the enemy's finished buildings: its behaviour
// sends it to a builder place of one, and each completed step of its work
// list takes the type's plain damage off the building. While it walks it
// wears a disguise enemy fighters do not attack; an attack exposes it.
//
// Record (behind the soldier's): version 3 (u32), the next masquerade
// check tick (i32).
#include <cstdint>

#include "mapobjects/Homling/roles/SoldierRole.h"

class CSaboteurRole : public CSoldierRole {
public:
    static constexpr uint32_t kSaboteurVersion = 3;
    static constexpr int kDamagedText = 1540;
    static constexpr int kCheckAfterAttack = 45;

    CSaboteurRole() = default;
    explicit CSaboteurRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CHomling* unit) override;
    void LogicUpdate(CHomling* unit) override;
    int GetHomlingRole() const override { return SABOTEUR_ROLE; }
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;

    int32_t m_iNextMasqueradeCheck = 0;

    static uint32_t m_iClassID;
};
