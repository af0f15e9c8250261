#pragma once
// The land vehicle, base of carts and catapults: it stands on a footprint
// of seven elements of the map-object layer (its own id at its element and
// the placeholder id d + 1 at its neighbour in direction d), takes one step
// at a time when the walking object finds the footprint free, is repaired
// near a vehicle hall, and drives to a ferry that booked it.
//
// Record (behind the vehicle's): version 1, ferry position (i32), ferry
// (i32), reserved (u32).
#include <cstdint>

#include "baselib/ConfigStaticVarInt.h"
#include "mapobjects/Vehicle.h"

class CWheeler : public CVehicle {
public:
    static constexpr uint32_t kWheelerRecordVersion = 1;
    static constexpr int REPAIT_BUILDING_SCAN_RANGE = 15;
    static constexpr int FULL_UPDATE_DELAY = 20;
    static constexpr int kVehicleHall = 23;

    CWheeler(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CWheeler(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    void Delete() override;
    SGfxObjectInfo* GetGfxInfos() override;
    void SetObserverTarget(T_OBSERVER_TARGET kind, int id) override;
    int GetObserverTarget(T_OBSERVER_TARGET kind) const override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    void FillDialog(bool refresh) override {}
    void Unload() override {}
    int PlaceVehicle(int position) override;
    void RemoveVehicle(int position) override;
    void WalkDir(int walkResult) override;
    virtual void UnloadToPosition(int position) {}
    virtual void OnComeToFerry(int ferry);

    // The first vehicle hall within 15 rings, or 0.
    int RepairBuildingInRange() const;
    // Health + "WheelerRepairRate", up to the maximum (at most 255).
    void RepairAt(int building);

    // "Vehicle" / "WheelerRepairRate", default 1.
    static CStaticConfigVarInt s_iWheelerRepairRate;

    int32_t m_iFerryPosition = 0;
    int32_t m_iFerry = 0;
    uint32_t m_uReserved = 0;

protected:
    // Fills the shared draw record from a job picture or the turn picture.
    void FillGfxInfo(int job, int emptyShift);
};
