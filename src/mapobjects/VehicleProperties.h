/*
 * Stores the properties as a flat array of 32-bit words, with the Word enumerators as indices and
 * operator[] as the typed way to read them.
 */
#pragma once
// The constant property record of one race and vehicle type: 23 words
// whose meaning the vehicle classes give them.
#include <cstdint>

// The vehicle manager uses these values as array indices, so they have to stay below its kTypes of
// 6.
enum T_VEHICLE_TYPE : int {
    VEHICLE_NO_VEHICLE = 0,
    VEHICLE_WARSHIP = 1,
    VEHICLE_FERRY = 2,
    VEHICLE_TRANSPORTSHIP = 3,
    VEHICLE_WARMACHINE = 4,
    VEHICLE_CART = 5,
};

struct SVehicleProperties {
    enum Word : int {
        kBoards = 0,
        kIronBars = 1,
        kEntityKind = 2,
        kVehicleType = 3,
        kSelectionKind = 4,
        kWalkingKind = 5,
        kDriveJob = 6,
        kMoveJob = 7,
        kFirstTurnJob = 8,
        kWalkTaskKind = 9,
        kReadyFlags = 10,
        kTicksPerStep = 11,
        kHitPoints = 12,
        kArmour = 13,
        kMissileDamage = 14,
        kMissileKind = 15,
        kImpactEffect = 16,
        kImpactSound = 17,
        kFireDelay = 18,
        kReloadTicks = 19,
        kAmmoGood = 20,
        kMaxAmmo = 21,
        kDefined = 22,
        // Doubles as the array size, so it must stay one above the last index.
        kWords = 23,
    };
    int32_t m_aWords[kWords] = {};

    // There is no range check; kWords itself is not a valid index.
    int32_t operator[](Word w) const { return m_aWords[w]; }
};
