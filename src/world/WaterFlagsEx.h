#pragma once
// Computes the water flags of every water element from the landscape and
// the world flags, on a byte grid of the map with a margin of two cells.
#include <cstdint>
#include <vector>

class CWaterFlagsEx {
public:
    // Cell bits of the work grid.
    enum : uint8_t {
        CELL_WATER = 0x01,
        CELL_LAND = 0x02,
        CELL_OBSTACLE = 0x04,
        CELL_NEAR = 0x08,
        CELL_FAR = 0x10,
        CELL_NOT_OPEN = 0x40,
        CELL_NOT_FREE_LAND = 0x80,
    };

    // Writes the flags of every water element into the water-flags layer.
    static void CalcWaterFlags();
    // Makes one map row or column of the grid an obstacle: water cells 0xC5,
    // others 0xC2.
    static void BlockRowPrimary(std::vector<uint8_t>& grid, int row);
    static void BlockColPrimary(std::vector<uint8_t>& grid, int column);
};
