#pragma once
// The Zovi Vurud's mushroom farmer (role 15), the worker of a mushroom
// farm: the dark temple makes it for a farm, it walks there and checks in,
// and the farm sends it out to plant mushrooms (event 6). When the farm is
// gone it is detached and sent back to the dark temple, or onto its wait
// list when there is no temple. It never joins an eco sector's idle list.
//
// Record (behind the base role's): version 2 (u32), plant type (i32).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CMushroomFarmerRole : public TWalkingUnitRole<WALKING_TYPE_NORMAL> {
public:
    static constexpr uint32_t kVersion = 2;
    // Elements of the type's job-list vector.
    static constexpr int kCheckInList = 0, kTempleList = 1, kPlantList = 2;
    static constexpr int kPlantSearch = 1;
    static constexpr int kFirstMushroom = 212, kLastMushroom = 214;

    CMushroomFarmerRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CMushroomFarmerRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    void TakeJob(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    int ESChanged(CHomling*) override { return 0; }
    // Detached from its building, its queued events dropped; no idle offer.
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return MUSHROOMFARMER_ROLE; }

    // Released and sent to the dark temple.
    void GoToTemple(CHomling* unit);

    int32_t m_iPlantType = 0;

    static uint32_t m_iClassID;

private:
    // One part of a long step: true while ticks of it remain.
    bool StepOn(CHomling* unit);
};
