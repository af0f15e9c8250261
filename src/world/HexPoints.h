#pragma once
// The neighbour and ring tables that every area walk steps through, built
// at compile time from the direction table.
#include <array>
#include <cstdint>

struct SNeighborPoint {
    int32_t dx;
    int32_t dy;
};

// The six directions in direction order.
inline constexpr SNeighborPoint g_sNeighborPoints[6] = {{1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}};

struct SHexPoint8 {
    int8_t dx;
    int8_t dy;
    uint8_t ring;   // hex distance from the centre
    uint8_t zero;
};

inline constexpr int kHexPoints8Rings = 16;      // rings 0 to 15
inline constexpr int kHexPoints8Count = 721;     // 1 + 3 * 15 * 16

// The first index of hex ring r in the ring tables.
constexpr int HexRingFirst(int r) { return r == 0 ? 0 : 3 * r * (r - 1) + 1; }

namespace hexpoints_detail {

constexpr std::array<SHexPoint8, kHexPoints8Count> BuildHexPoints8()
{
    // Ring r starts at (r, 0) and walks counter-clockwise: r unit steps in
    // each of the directions 2, 3, 4, 5, 0, 1, the step back to the start
    // omitted. Ring 1 is therefore the six directions in direction order.
    std::array<SHexPoint8, kHexPoints8Count> t{};
    int n = 1;
    for (int r = 1; r < kHexPoints8Rings; ++r) {
        int x = r, y = 0;
        for (int side = 0; side < 6; ++side) {
            const SNeighborPoint step = g_sNeighborPoints[(side + 2) % 6];
            for (int k = 0; k < r; ++k) {
                t[n++] = {static_cast<int8_t>(x), static_cast<int8_t>(y), static_cast<uint8_t>(r), 0};
                x += step.dx;
                y += step.dy;
            }
        }
    }
    return t;
}

} // namespace hexpoints_detail

// Hex rings 0 to 15, ring by ring; ring r holds 6r records from HexRingFirst(r).
inline constexpr std::array<SHexPoint8, kHexPoints8Count> g_sSurroundingHexPoints8 =
    hexpoints_detail::BuildHexPoints8();

// Rings 0 to 3 of the same walk as 32-bit pairs.
inline constexpr int kHexPointsCount = 37;
inline constexpr std::array<SNeighborPoint, kHexPointsCount> g_sSurroundingHexPoints = [] {
    std::array<SNeighborPoint, kHexPointsCount> t{};
    for (int i = 0; i < kHexPointsCount; ++i)
        t[i] = {g_sSurroundingHexPoints8[i].dx, g_sSurroundingHexPoints8[i].dy};
    return t;
}();
