#pragma once
// The builder: walks to the place its construction site hands out and
// works there in booked steps that add work to the site while material is
// present; released, it steps aside to a resting place near where it
// worked. Its site list repeats until it is released.
//
// Record (behind the base role's): version 1 (u32), site direction (u8),
// working (u8).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CBuilderRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSiteList = 137;
    static constexpr int kRestingRing = 3;

    CBuilderRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CBuilderRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return BUILDER_ROLE; }

    uint8_t m_uSiteDirection = 0;
    uint8_t m_uWorking = 0;

    static uint32_t m_iClassID;
};
