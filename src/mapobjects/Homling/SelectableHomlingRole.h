#pragma once
// The base of the roles of units the player can select (soldiers, priests,
// pioneers, geologists, gardeners, thieves): group flags, damage reduction,
// the walk to an ordered position, boarding a ferry or a vehicle and the
// thief's disguise checks. It has no class id of its own.
//
// Record (behind the base role's): version 1 (u32, not checked on
// loading), group flags (u16).
#include <cstdint>

#include "logic/IHomlingRole.h"

class IEntity;

class ISelectableHomlingRole : public IHomlingRole {
public:
    static constexpr uint32_t kSelectableRecordVersion = 1;
    // Flag bits of the disguise and the exposure.
    static constexpr uint32_t kDisguised = 0x10000000u;
    static constexpr uint32_t kExposed = 0x30000u;
    // "Magic" / "ShieldDmgDecrease256".
    static constexpr int kShieldDefault256 = 128;

    ISelectableHomlingRole() = default;
    explicit ISelectableHomlingRole(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) override;
    // Shield, race and squad-leader armour; at least 1 for positive damage,
    // 0 for a unit already killed.
    int Decrease(int n) override;
    int GetGroupFlags() const override { return m_uGroupFlags; }
    int SetGroupFlags(int flags) override;
    int SetGroupFlagBits(int bits) override;
    int ClearGroupFlagBits(int bits) override;

    // Starts a GO_TO_POS task; false for any other kind.
    bool TakeCommonJob(CHomling* unit);
    // Boards a ferry at the event's destination (its fourth parameter);
    // false when none takes the unit.
    bool ProcessGoToPosFerry(CHomling* unit, const CEntityEvent* event);
    // Event 24: the vehicle's meeting point for the unit when the vehicle
    // boards people now; else 0, and the unit waits free for orders.
    int VehicleMeetingPoint(CHomling* unit, int vehicle);
    // Event 24 taken: the unit is the vehicle's, out of the selection and
    // of every group, and walks there on its check-in list; the AI hears it.
    void BoardVehicle(CHomling* unit, int vehicle);
    // Event 24 for roles that walk to their destination: it becomes the
    // meeting point, and the unit boards; false when the vehicle takes it
    // not.
    bool GoToVehicle(CHomling* unit, int vehicle);
    // Event 25: set down near the position, back on the map, visible and
    // free for orders; the AI hears it.
    void LeaveVehicle(CHomling* unit, int position);
    static void ThiefExpose(IEntity* entity);
    static void ThiefDisguise(IEntity* entity);
    // The ticks until the next check: 15 when disguised now, else 45.
    int ThiefCheckMasquerade(CHomling* unit);

    uint16_t m_uGroupFlags = 0;
};
