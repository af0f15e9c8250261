#pragma once
// The siege machine: a wheeled vehicle that fights through the warrior
// behaviour. It turns its to-do entries into warrior orders, supplies the
// four warrior tasks, and keeps its ammunition: every 20 ticks it loads
// from a pile of its good within five rings and is repaired near a vehicle
// hall; the player may have a donkey or carrier bring ammunition. Viking
// catapults pay each shot with their player's mana instead.
//
// Record (behind the wheeler's): version 2 (u32), automatic ammunition
// (u8, the behaviour's owner byte), supplier (i32), last full update (u32),
// the warrior destination and walk flags (i32) and the warrior state
// (CWarriorBehavior::StoreWarriorState), then the race class's version 1
// (u32). Version 1 ends after the last full update: it keeps no warrior
// order, so such a catapult loads in guard and stops where it stands.
#include <cstdint>

#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarriorBehavior.h"
#include "mapobjects/Wheeler.h"

class CCatapult : public CWheeler, public CWarriorBehavior {
public:
    static constexpr uint32_t kCatapultRecordVersion = 2;
    static constexpr uint32_t kRaceRecordVersion = 1;
    static constexpr int AMMO_SCAN_RANGE = 5;
    static constexpr int MAX_AMMO_FOR_VIKINKS = 40;
    static constexpr int kFireJob = 35;
    static constexpr int kHealthDisplay = 66;   // 66 full to 73 empty
    static constexpr int kAmmoDisplay = 61;     // 61 full to 65 empty
    static constexpr int kDonkey = 60;
    static constexpr int kCarrier = 1;

    static void* operator new(std::size_t size) { return g_cVehicleMgr.alloc(size); }
    static void operator delete(void* p) noexcept { g_cVehicleMgr.release_nothrow(p); }

    // The race classes take the first job once they are complete.
    CCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version or a warrior field
    // out of its range.
    explicit CCatapult(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    void PostLoadInit() override;
    void Delete() override { CWheeler::Delete(); }
    SGfxObjectInfo* GetGfxInfos() override;
    void ConvertEventIntoGoal(CEntityEvent* event) override;
    void EntityOrderCanceled(int) override { m_iSupplier = 0; }
    void GoodArrived(int good, int n) override;
    void SupplyCanceled(int, int) override { m_iSupplier = 0; }
    int GetMeetingPointXY(int kind, int id) override;
    void VehicleLogicUpdate() override;
    void TakeJob() override;
    void OnComeToFerry(int ferry) override;

    int WarriorTaskWalkOneStep(IMovingEntity& unit) override;
    int WarriorTaskIdleWalk(IMovingEntity& unit) override;
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;
    void WarriorTaskFinished(IMovingEntity& unit) override;
    // Rounds per unit of the ammunition good.
    virtual int AmmoPerPile() const { return 4; }

    // Loads from the first pile of the good within five rings.
    void TakeAmmo();
    // That pile, or 0 (always 0 for Viking catapults).
    int SearchForAmmo() const;
    // Orders a loader from the nearest pile offering the good; its id or 0.
    int RequestDonkey();
    // Player command: order ammunition unless a supplier is on the way or
    // the catapult is full.
    void RequestAmmoDonkey();
    // Attacks the first acceptable entity within two rings of (x, y); 1
    // when one was found.
    int AttackTargetAt(int x, int y);
    int GetHealthDisplayID() const;
    int GetAmmoDisplayID() const;
    bool IsViking() const { return Race() == 1; }
    int AmmoGood() const { return Props()[SVehicleProperties::kAmmoGood]; }
    int MaxAmmo() const { return Props()[SVehicleProperties::kMaxAmmo]; }

    int32_t m_iSupplier = 0;
    uint32_t m_uLastFullUpdate = 0;

protected:
    static void CheckRaceVersion(IJ6Chunk& chunk);

private:
    // The people unit bringing ammunition, or null.
    IEntity* Supplier() const;
    void WithdrawCarrier();
};
