#pragma once
// The type ranges the economy's arrays are sized by, beside the goods and
// building types of mapobjects/PileTypes.h and mapobjects/BuildingTypes.h.
namespace EconomyTypes {
inline constexpr int kHomlingTypes = 61;
inline constexpr int kVehicleTypes = 6;
inline constexpr int kHomlingCarrier = 1;
inline constexpr int kHomlingDigger = 2;
inline constexpr int kHomlingBuilder = 3;
} // namespace EconomyTypes
