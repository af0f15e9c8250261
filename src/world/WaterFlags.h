#pragma once
// The water flags: for every water element a 16-bit word saying whether a
// ship may be there and how close the nearest and the second-nearest ship
// are. The layer is tile layer 1 of the tiling: land elements hold catapult
// tile ids (below 0x8000) and are never written here.
#include <cstdint>

enum : uint16_t {
    WATER_FLAG_WATER = 0xC000,       // both bits on every water element
    WATER_FLAG_COASTAL = 0x0100,     // within 4 of land or an obstacle: no ship enters
    WATER_FLAG_OBSTACLE = 0x0200,
    WATER_FLAG_SHORE = 0x0400,       // coastal with free land and open water within 4
    WATER_FLAG_SHIP = 0x0800,
    WATER_FLAG_SHIPYARD_SPOT = 0x1000,
    WATER_FLAG_NEAREST_MASK = 0x000F,   // 10 - distance of the nearest ship within 9
    WATER_FLAG_SECOND_MASK = 0x00F0,    // the same for the second-nearest
};

class CWaterFlags {
public:
    // Rings 0 to 9 around a ship: the elements whose closeness it sets.
    static constexpr int kClosenessRecords = 271;
    static constexpr int kClosenessRange = 10;

    // Takes the layer and computes its water flags.
    static void Init(unsigned short* layer);
    static void Done();
    // Adds a ship at the packed position to the flags (when it is water).
    static void PlaceShip(int position);
    // Clears a ship that has already left the ship lists from the flags and
    // recomputes the closeness around it (when it is water).
    static void RemoveShip(int position);

    static bool IsWater(uint16_t flags) { return (flags & WATER_FLAG_WATER) == WATER_FLAG_WATER; }
    static bool IsOpenShipWater(uint16_t flags) { return (flags & 0xC300) == WATER_FLAG_WATER; }
    static bool IsFreeShipWater(uint16_t flags) { return (flags & 0xCB00) == WATER_FLAG_WATER; }
    // The flags at a packed position; 0 off the map or without a layer.
    static uint16_t At(int position);

    static unsigned short* m_pWaterFlagsLayer;
    static int32_t m_iInitialized;
};

extern CWaterFlags g_cWaterFlags;
