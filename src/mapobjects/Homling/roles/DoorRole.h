#pragma once
// The door of a manned tower: a unit of its own (type 63) that enemies must
// break before they can take the tower. Hit, it regains one hit point every
// 15 ticks up to "Logic" / "MaxTowerDoorHealth"; killed, the tower hears it.
//
// Record (behind the base role's): version 1 (u32).
#include <cstdint>

#include "logic/IHomlingRole.h"

class CDoorRole : public IHomlingRole {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kRegenerationTicks = 15;

    CDoorRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CDoorRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit(CHomling* unit) override;
    CWalking* InitWalking(CHomling*) override { return nullptr; }
    void LogicUpdate(CHomling* unit) override;
    void LogicUpdateJob(CHomling*) override {}
    void GetNextJob(CHomling*) override {}
    void TakeJob(CHomling*) override {}
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling*, CEntityEvent*) override {}
    int SetFree(CHomling* unit, int ecoSector) override;
    int Decrease(int damage) override;
    int GetHomlingRole() const override { return DOOR_ROLE; }

    static uint32_t m_iClassID;
};
