#pragma once
// The base of every ship (ferries, transport ships, war ships): a vehicle
// that lives on water. It stands in the ship map of the water instead of
// blocking land, steps from water element to water element, repairs itself
// near any shipyard every 20 ticks, and turns the to-do list's movement
// tasks into walks. Never created itself; it has no class id.
//
// Record (behind the vehicle's): version 1, last full update tick (i32).
#include <cstdint>

#include "baselib/ConfigStaticVarInt.h"
#include "mapobjects/Vehicle.h"

class CShip : public CVehicle {
public:
    static constexpr uint32_t kShipRecordVersion = 1;
    static constexpr int SHIPYARD_SCAN_RANGE = 15;
    static constexpr int FULL_UPDATE_DELAY = 20;
    static constexpr int kShipyard = 31;
    // ACCESSORY_ACC_SHIPHEALTH0 to 7.
    static constexpr int kHealthDisplayFull = 82;
    static constexpr int kHealthDisplayEmpty = 89;

    CShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version. The ship enters
    // the ship map again (its place there is not saved).
    explicit CShip(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    SGfxObjectInfo* GetGfxInfos() override;
    void VehicleLogicUpdate() override;
    void FillDialog(bool) override {}
    void Unload() override {}
    void TakeJob() override;
    int PlaceVehicle(int position) override;
    void RemoveVehicle(int position) override;
    void WalkDir(int walkResult) override;

    // The first shipyard (any player's) within 15 rings, or 0.
    int RepairBuildingInRange() const;
    // Health + "ShipRepairRate" while below the maximum; never beyond the
    // maximum nor 255, which the 8-bit health cannot hold.
    void RepairAt(int shipyard);
    // 82 (full) to 89 (none); 0 without a maximum.
    int GetHealthDisplayID() const;

    // "Vehicle" / "ShipRepairRate", default 1.
    static CStaticConfigVarInt s_iShipRepairRate;

    int32_t m_iLastFullUpdateTick = 0;

protected:
    // More than 20 ticks since the last shipyard search.
    bool FullUpdateDue() const;
    // The search and repair of every ship; stamps the tick.
    void RepairNearShipyard();
    // The ship's draw record without accessories of the derived kinds.
    void FillShipGfxInfo();
    // The idle step and the walk step of the update; the walk step gives
    // the walking object's result, which a walk that ends no longer holds.
    void IdleStep();
    int WalkStep(bool fromWalk);
};
