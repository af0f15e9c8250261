#pragma once
// The worker whose work lies outside its hut: woodcutters, stonecutters,
// foresters, farmers, fishers, water workers, vintners, beekeepers. It does
// not look for work: the building's role finds the object or the place and
// sends event 5 (work on the object p2 standing at p3) or 6 (plant type p2
// at p3); the worker runs the type's work or plant list, turns into goods
// what the object gives, carries them home and puts them on the building's
// pile. An object is worked only while it is still a decoration on its
// element.
//
// Record (behind the base role's): version 1 (u32), carried good, working
// flag (u8), step x, step y (f32), plant type (u16).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CBuilding;
class IEntity;

class CFreeWorkerRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kFisher = 9;
    static constexpr int kWaterWorker = 10;
    static constexpr int kThrowRodJob = 76;
    static constexpr int kLastGood = 37;
    static constexpr int kVirtualStepTicks = 9;
    // Search entries of the type record: objects to work on, places to plant.
    static constexpr int kWorkSearch = 0;
    static constexpr int kPlantSearch = 1;
    // Job-list vector elements.
    static constexpr int kCheckInList = 0;
    static constexpr int kWorkList = 1;
    static constexpr int kPlantList = 2;

    CFreeWorkerRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CFreeWorkerRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return FREE_WORKER_ROLE; }

    // The pile-layer id at the unit's position less search entry i's offset.
    int CheckResource(CHomling* unit, int i) const;
    bool CheckSpaceForPlant(CHomling* unit) const;
    // The direction a fisher throws its rod: the first fish on rings 0 to 2,
    // else the last water element, else 0.
    static int FishingDirection(int x, int y);

    uint8_t m_uCarriedGood = 0;
    uint8_t m_uWorkingOnTarget = 0;
    uint16_t m_uPlantType = 0;
    float m_fStepX = 0.0f;
    float m_fStepY = 0.0f;

    static uint32_t m_iClassID;

private:
    // The element of a position less the search entry's offset.
    void ObjectElement(const CHomling& unit, int packed, int entry, int& x, int& y) const;
    // The target while it is a decoration standing on the element the unit
    // works on; null otherwise.
    IEntity* WorkedTarget(const CHomling& unit) const;
    void StartVirtualMove(CHomling* unit);
    // Half the frame count off the remaining ticks: true when the good is
    // to change hands now, false when the task ended (the next one started).
    bool HalfwayStep(CHomling* unit);
    // Counts a step down by the frame count; true while it goes on.
    bool CountDown(CHomling* unit);
    void ClearReservation() const;
    // Home to the door and in again (the check-in list).
    void GoHomeEmpty(CHomling* unit);
    void GoToPile(CHomling* unit, CBuilding& home);
    void DropGood(int x, int y);
    void EndGathering(CHomling* unit);
};
