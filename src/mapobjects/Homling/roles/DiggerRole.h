#pragma once
// The digger: levels the ground of a construction site to the heights of
// its player's digging plan. It picks an element of the plan still off its
// target (a random start, then a stride of 13 columns over the 31 x 31
// window), reserves it, walks there and moves its height one step per work
// update while the slopes to its neighbours allow; when no element is
// left the site's digging is done and the digger is released.
//
// Record (behind the base role's): version 1 (u32), target height (u16),
// working (u8).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CBuildingSiteRole;

class CDiggerRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kCheckInList = 62;
    static constexpr int kWorkList = 149;

    CDiggerRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CDiggerRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return DIGGER_ROLE; }

    // Chooses the next element, or ends the digging and releases the unit.
    void SearchDig(CHomling* unit);
    // One levelling step at the unit's element; true when a step was made.
    bool CheckDig(CHomling* unit);

    uint16_t m_uTargetHeight = 0;
    uint8_t m_uWorking = 0;

    static uint32_t m_iClassID;

private:
    // The digging plan of the digger's site; null without one.
    uint8_t* Plan() const;
};
