#pragma once
// The bits of the flags layer and the walk-wear layer, and the entity kinds
// the world tells apart in the map-object and pile layers.
#include <cstdint>

enum : uint8_t {
    WORLD_FLAG_BLOCKED = 0x01,          // cannot be entered on land
    WORLD_FLAG_PILE_OR_BUILDING = 0x02, // a pile lies here, or building ground
    WORLD_FLAG_DARK_LAND = 0x04,
    WORLD_FLAG_BUILDING_MARKS = 0x38,   // 0x08, 0x10, 0x20: kept by the buildings
    WORLD_FLAG_TOWER_AREA = 0x80,
};

// Move-cost classes of the walk-wear byte (bits 0 to 2).
enum : uint8_t {
    MOVE_COST_ROAD = 0,
    MOVE_COST_PATH = 1,
    MOVE_COST_NORMAL = 2,
    MOVE_COST_ROUGH = 3,
    MOVE_COST_PILE_OR_BUILDING = 7,
};

inline constexpr uint8_t kMoveCostMask = 0x07;
inline constexpr int kWalkCounterShift = 3;
inline constexpr int kWalkCounterMax = 31;

constexpr int WalkCounter(uint8_t wear) { return wear >> kWalkCounterShift; }
constexpr int MoveCost(uint8_t wear) { return wear & kMoveCostMask; }
constexpr uint8_t WalkWear(int counter, int cost) { return static_cast<uint8_t>(counter << kWalkCounterShift | (cost & kMoveCostMask)); }

// Entity kinds, one bit each (the kind byte of every map object).
enum : uint8_t {
    ENTITY_KIND_HOMLING = 1,
    ENTITY_KIND_SHIP = 2,
    ENTITY_KIND_WHEELER = 4,
    ENTITY_KIND_BUILDING = 8,
    ENTITY_KIND_PILE = 16,
    ENTITY_KIND_DECORATION = 32,
    ENTITY_KIND_ANIMAL = 128,
};

// Values 1 to 6 in the map-object layer are the marks a wheeled vehicle
// writes on its neighbours (d + 1 for direction d), not entity ids.
inline constexpr int kVehicleMarkFirst = 1;
inline constexpr int kVehicleMarkLast = 6;
