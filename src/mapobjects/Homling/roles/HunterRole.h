#pragma once
// The worker of a hunting hut: sent after a live animal (event 5), it
// follows it while it moves, shoots it from hex distance 11 or less, walks
// to the carcass, takes the meat and carries it home to the hut's output
// pile. Whenever the animal vanishes, leaves the hunter's eco sector or
// yields nothing, the hunter goes home empty-handed (list 71).
//
// Record (behind the base role's): version 1 (u32), carried good (u8).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class IEntity;

class CHunterRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kCheckInList = 71;
    static constexpr int kHarvestList = 169;
    static constexpr int kShotDistance = 11;
    static constexpr uint8_t kReservedFlag = 0x20;

    CHunterRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CHunterRole(IJ6Chunk& chunk);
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
    int GetHomlingRole() const override { return HUNTER_ROLE; }

    void GoHomeEmpty(CHomling* unit);
    void HarvestDeadAnimal(CHomling* unit);
    // The hunted animal, null when the id no longer names an animal (a
    // reused id names something else).
    IEntity* Victim() const;

    uint8_t m_iCarriedGood = 0;

    static uint32_t m_iClassID;

private:
    bool SameSector(const CHomling* unit, const IEntity& animal) const;
    void Chase(CHomling* unit);
    void TakeCarcass(CHomling* unit);
    void ShotLands(CHomling* unit);
    void PutMeat(CHomling* unit);
};
