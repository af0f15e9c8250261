#pragma once
// The fighting ship: a ship driven by the warrior behaviour (property
// record 10: enemy vehicles and military buildings). It turns to-do
// entries into warrior orders and the player's move orders onto enemies
// into attacks, fires through the vehicle's shot, and every 20 ticks takes
// ammunition from the pile of a shipyard of its race and is repaired. Only
// the race classes are created.
//
// Record (behind the ship's): version 2 (u32), owner byte (u8), warrior
// destination, warrior walk flags (i32), the warrior state
// (CWarriorBehavior::StoreWarriorState), then the race class's version 1
// (u32). A war ship of a version-1 record (no warrior state) loads in guard
// without destination.
#include <cstdint>

#include "mapobjects/Ship.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarriorBehavior.h"

class CWarShip : public CShip, public CWarriorBehavior {
public:
    static constexpr uint32_t kWarShipRecordVersion = 2;
    static constexpr uint32_t kRaceRecordVersion = 1;
    static constexpr int AMMO_SCAN_RANGE = 20;
    static constexpr int kFireJob = 1;
    // ACCESSORY_ACC_SHIP_AMMO1 (full) to 5 (empty).
    static constexpr int kAmmoDisplayFull = 77;
    static constexpr int kVikingAmmoSteps = 40;

    static void* operator new(std::size_t size) { return g_cVehicleMgr.alloc(size); }
    static void operator delete(void* p) noexcept { g_cVehicleMgr.release_nothrow(p); }

    CWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version here or in the
    // race part.
    explicit CWarShip(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit() override;
    SGfxObjectInfo* GetGfxInfos() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    void VehicleLogicUpdate() override;
    void TakeJob() override;

    int WarriorTaskWalkOneStep(IMovingEntity& unit) override;
    int WarriorTaskIdleWalk(IMovingEntity& unit) override;
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;
    void WarriorTaskFinished(IMovingEntity& unit) override;
    virtual int AmmoPerPile() const { return 4; }

    // An acceptable target within two rings of (x, y) becomes the one to
    // attack; 0 when there is none.
    int AttackTargetAt(int x, int y);
    // The nearest pile of the ammunition good, holding more than it has
    // reserved, of a shipyard of the ship's race within 20; 0 none.
    int SearchForAmmo() const;
    // Takes what the pile can give, up to the maximum.
    void TakeAmmo();
    // 77 (full) to 81 (empty).
    int GetAmmoDisplayID() const;

    bool IsViking() const { return Race() == 1; }
    int AmmoGood() const { return Props()[SVehicleProperties::kAmmoGood]; }
    int MaxAmmo() const { return Props()[SVehicleProperties::kMaxAmmo]; }

protected:
    static void CheckRaceVersion(IJ6Chunk& chunk);
};
