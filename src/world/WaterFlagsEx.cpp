/*
 * Works out the flag word of each water element from the landscape and its obstacles. The map is
 * copied into a byte grid with a margin, two passes mark the water within 4 of land or an
 * obstacle, the map border is blocked, and the cells are then translated into words in the layer.
 * CWaterFlags must already hold the layer; without it, without world layers or on a map narrower
 * than 4, nothing is written.
 */
#include "world/WaterFlagsEx.h"

#include "world/HexPoints.h"
#include "world/LandscapeProperties.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kMargin = 2;
// Same value as kOpenWaterCell, so the tests below treat the margin as open water.
constexpr uint8_t kMarginCell = 0x81;
constexpr uint8_t kWaterObstacleCell = 0xC5;
constexpr uint8_t kOpenWaterCell = 0x81;
constexpr uint8_t kBlockedLandCell = 0xC2;
constexpr uint8_t kLandCell = 0x42;

struct SGrid {
    int side;    // W + 4
    int offsets[61];  // rings 0 to 4 as grid offsets
    // Valid from -2 to w + 1 on both axes: with w = 10 the side is 14, Cell(-2, -2) is 0 and
    // Cell(0, 0) is 30.
    int Cell(int x, int y) const { return (y + kMargin) * side + x + kMargin; }
};

SGrid MakeGrid(int w)
{
    SGrid g;
    g.side = w + 2 * kMargin;
    for (int i = 0; i < 61; ++i)
        g.offsets[i] = g_sSurroundingHexPoints8[i].dx + g_sSurroundingHexPoints8[i].dy * g.side;
    return g;
}

// Marks every map cell without land, obstacle or near bits that has, among
// its 18 cells of rings 1 and 2, one with any of the given bits.
void Spread(std::vector<uint8_t>& cells, const SGrid& g, int w, uint8_t sourceBits, uint8_t mark)
{
    std::vector<int> marked;
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            const int c = g.Cell(x, y);
            // Skipping near cells keeps the second pass from marking them far as well.
            if (cells[c] & (CWaterFlagsEx::CELL_LAND | CWaterFlagsEx::CELL_OBSTACLE | CWaterFlagsEx::CELL_NEAR))
                continue;
            for (int k = 1; k <= 18; ++k) {
                if (cells[c + g.offsets[k]] & sourceBits) {
                    marked.push_back(c);
                    break;
                }
            }
        }
    }
    // Marks made in this pass do not spread it.
    for (int c : marked)
        cells[c] |= mark;
}

} // namespace

void CWaterFlagsEx::BlockRowPrimary(std::vector<uint8_t>& grid, int row)
{
    const int w = static_cast<int>(g_cWorld.Width());
    const SGrid g = MakeGrid(w);
    for (int x = 0; x < w; ++x) {
        uint8_t& c = grid[g.Cell(x, row)];
        // The whole byte is replaced, not merged with the marks from Spread.
        c = (c & CELL_WATER) ? kWaterObstacleCell : kBlockedLandCell;
    }
}

void CWaterFlagsEx::BlockColPrimary(std::vector<uint8_t>& grid, int column)
{
    const int w = static_cast<int>(g_cWorld.Width());
    const SGrid g = MakeGrid(w);
    for (int y = 0; y < w; ++y) {
        uint8_t& c = grid[g.Cell(column, y)];
        c = (c & CELL_WATER) ? kWaterObstacleCell : kBlockedLandCell;
    }
}

void CWaterFlagsEx::CalcWaterFlags()
{
    unsigned short* layer = CWaterFlags::m_pWaterFlagsLayer;
    const int w = static_cast<int>(g_cWorld.Width());
    if (!layer || !g_cWorld.HasLayers() || w < 2 * kMargin)
        return;
    const SGrid g = MakeGrid(w);
    std::vector<uint8_t> cells(static_cast<size_t>(g.side) * g.side, kMarginCell);
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            const int i = g_cWorld.WorldIdx(x, y);
            const uint8_t flags = g_cWorld.Flags(i);
            uint8_t cell;
            if (IsWaterLandscape(g_cWorld.LandscapeType(i)))
                cell = (flags & WORLD_FLAG_PILE_OR_BUILDING) ? kWaterObstacleCell : kOpenWaterCell;
            else
                cell = (flags & WORLD_FLAG_BLOCKED) ? kBlockedLandCell : kLandCell;
            cells[g.Cell(x, y)] = cell;
        }
    }
    Spread(cells, g, w, CELL_LAND | CELL_OBSTACLE, CELL_NOT_OPEN | CELL_NEAR);
    // The near cells, up to 2 from land or an obstacle, now act as sources too, which marks water
    // at distance 3 and 4 as far.
    Spread(cells, g, w, CELL_LAND | CELL_OBSTACLE | CELL_NEAR, CELL_NOT_OPEN | CELL_FAR);
    // Blocking the border only now keeps it from acting as an obstacle in the passes above and
    // widening the coastal zone inwards.
    for (int k = 0; k < kMargin; ++k) {
        BlockRowPrimary(cells, k);
        BlockRowPrimary(cells, w - 1 - k);
        BlockColPrimary(cells, k);
        BlockColPrimary(cells, w - 1 - k);
    }
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < w; ++x) {
            const int c = g.Cell(x, y);
            const uint8_t cell = cells[c];
            if (!(cell & CELL_WATER))
                continue;
            uint16_t f;
            if (!(cell & CELL_NOT_OPEN)) {
                f = WATER_FLAG_WATER;
            } else if (cell & CELL_OBSTACLE) {
                f = WATER_FLAG_WATER | WATER_FLAG_COASTAL | WATER_FLAG_OBSTACLE;
            } else {
                f = WATER_FLAG_WATER | WATER_FLAG_COASTAL;
                if (cell & (CELL_NEAR | CELL_FAR)) {
                    // A bit survives the AND only if all 60 cells of rings 1 to 4 have it, so both
                    // bits gone means at least one open cell and at least one of free land. With
                    // the border blocked, this element lies at 2 to w - 3, and ring 4 stays inside
                    // the margin.
                    uint8_t all = 0xFF;
                    for (int k = 1; k <= 60; ++k)
                        all &= cells[c + g.offsets[k]];
                    if (!(all & (CELL_NOT_OPEN | CELL_NOT_FREE_LAND)))
                        f |= WATER_FLAG_SHORE;
                }
            }
            // The full word is overwritten, so the ship flag and both closeness values start at
            // zero.
            layer[g_cWorld.WorldIdx(x, y)] = f;
        }
    }
}
