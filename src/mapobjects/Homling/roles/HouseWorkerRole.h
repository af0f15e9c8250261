#pragma once
// The worker who belongs to one building and works in and around it
// (producers, miners, the healer, the builders of ships and vehicles). The
// building's role sends it the job lists; most tasks are virtual: the unit
// stays on the door element and only its screen offset moves, so that it
// is seen going about inside, taking a good from an input pile (halfway
// through the get animation), putting a product on an output pile (halfway
// through the put animation), adding material to a vehicle under
// construction or healing a unit. At the end of a list it rests unbooked
// until the next event.
//
// Record (behind the base role's): version 1 (u32), step x, step y (f32).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CBuilding;

class CHouseWorkerRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kSmith = 15;
    static constexpr int kHealer = 20;
    static constexpr int kVirtualStepTicks = 9;
    static constexpr int kWaitTicks = 31;

    CHouseWorkerRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CHouseWorkerRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int GetHomlingRole() const override { return HOUSE_WORKER_ROLE; }

    float m_fStepX = 0.0f;
    float m_fStepY = 0.0f;

    static uint32_t m_iClassID;

private:
    // The remaining duration of the task, a signed byte in the delay.
    int Remaining() const { return static_cast<int8_t>(m_uDelay); }
    void SetRemaining(int n) { m_uDelay = static_cast<uint8_t>(static_cast<int8_t>(n)); }
    void StartVirtualMove(CHomling* unit);
    // Counts a work step down by the frame count; true while it goes on
    // (the next update booked).
    bool CountDown(CHomling* unit, bool reloadFrames);
    // The home building's pile of the good; a missing pile drops the good
    // at the door (put) or takes nothing (get).
    void PutGood(CHomling* unit, CBuilding& home);
    void GetGood(CBuilding& home);
};
