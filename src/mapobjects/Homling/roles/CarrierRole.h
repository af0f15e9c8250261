#pragma once
// The carrier: offered idle in its eco sector, it takes the sector's
// transport jobs between piles and into vehicles, and is the recruit every
// other type is made from, which it becomes after fetching its tool or
// weapons. It strikes when its player lacks beds, boards and leaves
// vehicles and plays idle animations while it waits. Which steps a job
// takes is the job lists' business; the role starts each task kind.
//
// Record (behind the base role's): version 3 (u32), carried good, next
// type (u8), source pile, destination pile, second and third source pile,
// idle counter, idle threshold (u16).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CCarrierRole : public TWalkingUnitRole<WALKING_TYPE_WORKER> {
public:
    static constexpr uint32_t kVersion = 3;
    static constexpr int kFetchToolList = 139;
    static constexpr int kTransportList = 140;
    static constexpr int kVehicleList = 141;
    static constexpr int kFirstIdleList = 142;
    static constexpr int kStrikeList = 226;
    static constexpr int kQuitStrikeList = 227;
    static constexpr int kFetchToolToWorkList = 228;
    static constexpr int kCheckInIndex = 0;
    static constexpr int kBarracksIndex = 3;

    // Draws the idle threshold.
    CCarrierRole();
    // Raises CJ6InvalidMapException on another version.
    explicit CCarrierRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    void UpdateJob(CHomling* unit) override;
    void GetNextJob(CHomling* unit) override;
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int SetFree(CHomling* unit, int ecoSector) override;
    int GetHomlingRole() const override { return CARRIER_ROLE; }
    void SetObserverTarget(T_OBSERVER_TARGET target, int id) override;
    int GetObserverTarget(T_OBSERVER_TARGET target) const override;
    int GetNextHomlingType() override { return m_uNextType; }
    bool SetNextHomlingType(int type) override
    {
        m_uNextType = static_cast<uint8_t>(type);
        return true;
    }

    // Becomes the pending type; the role is replaced (and this deleted)
    // unless the change is refused.
    void ChangeToNextType(CHomling* unit, bool takeWaitList, bool offer);
    // Walks back to where the job started when that lies in the sector it
    // stands in.
    void TryToGoHome(CHomling* unit);
    // The catapult it supplies moved.
    void UpdateCatapultPosition(int position) override;

    uint8_t m_uCarriedGood = 0;
    uint8_t m_uNextType = 0;
    uint16_t m_uDestinationPile = 0;
    uint16_t m_uSourcePile2 = 0;
    uint16_t m_uSourcePile3 = 0;
    uint16_t m_uIdleCounter = 0;
    uint16_t m_uIdleThreshold = 0;

    static uint32_t m_iClassID;

private:
    void BecomeSoldier(CHomling* unit);
    // Hands the pending type over and sends the new role to its building.
    void ChangeAndGoToWork(CHomling* unit, int building);
    static uint16_t DrawThreshold();
};
