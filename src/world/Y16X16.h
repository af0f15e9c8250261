#pragma once
// Packed map positions: x in the low and y in the high 16 bits of one 32-bit
// value. Stepping to a neighbour adds the packed delta (dy << 16) + dx.
#include <cstdint>

#include "world/Grid.h"
#include "world/HexPoints.h"

namespace Y16X16 {

constexpr int32_t Pack(int x, int y) { return static_cast<int32_t>(static_cast<uint32_t>(y) << 16 | (static_cast<uint32_t>(x) & 0xFFFFu)); }
constexpr int X(int32_t packed) { return static_cast<int>(static_cast<uint32_t>(packed) & 0xFFFFu); }
constexpr int Y(int32_t packed) { return static_cast<int>(static_cast<uint32_t>(packed) >> 16); }

// The six packed deltas in direction order, written twice so that a walk
// may index direction d + k for k < 6 without wrapping.
inline constexpr int32_t g_iNeighborY16X16Modifiers[12] = {
    0x00001, 0x10001, 0x10000, -0x00001, -0x10001, -0x10000,
    0x00001, 0x10001, 0x10000, -0x00001, -0x10001, -0x10000,
};

// The neighbour of a position in direction d (0 to 11). Wraps instead of
// overflowing for a position far off the map (a goal read from a record).
constexpr int32_t Neighbor(int32_t packed, int d)
{
    return static_cast<int32_t>(static_cast<uint32_t>(packed) + static_cast<uint32_t>(g_iNeighborY16X16Modifiers[d]));
}

// Hex distance between two packed positions (Grid::Distance of b - a).
constexpr int DistanceFast(int32_t a, int32_t b) { return Grid::Distance(X(b) - X(a), Y(b) - Y(a)); }

// Grid::DirectionFast of the offset from a to b.
constexpr int DirectionFast(int32_t a, int32_t b) { return Grid::DirectionFast(X(b) - X(a), Y(b) - Y(a)); }

} // namespace Y16X16
