/*
 * Collects nearby ships from the ship map and rates how close the nearest two are.
 * PushNeighborShips fills the list and its unpacked coordinates; Nearest and NearestAround only
 * read them, so gathering comes first. Gathering appends without resetting the count, so a fresh
 * list is needed for each new place.
 */
#include "world/ShipList.h"

#include <algorithm>
#include <cstring>

#include "world/Grid.h"
#include "world/ShipMap.h"
#include "world/Y16X16.h"

void CShipList::PushNeighborShips(int position)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    const int sx = x >> 4, sy = y >> 4;
    if (sx >= CShipMap::kColumns || sy >= CShipMap::kRows - 2)
        return;
    // Own, up, down; then the left column and the right column, each
    // middle, up, down; the margin rows are empty.
    struct {
        int dx, dy;
    } const order[9] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {-1, -1}, {-1, 1}, {1, 0}, {1, -1}, {1, 1}};
    for (const auto& o : order) {
        const int nx = sx + o.dx;
        if (nx < 0 || nx >= CShipMap::kColumns)
            continue;
        // Rows -1 and 64 are valid margins, so only the column needs a check.
        const int32_t* slots = CShipMap::Square(nx, sy + o.dy);
        for (int s = 0; s < CShipMap::kSlots && slots[s] != 0; ++s) {
            const int d = Grid::Distance(Y16X16::X(slots[s]) - x, Y16X16::Y(slots[s]) - y);
            // 18 is 9 + 9: a ship farther away cannot be within 9 of an element that is itself
            // within 9 of the position.
            if (d <= kGatherDistance && m_iCount < kCapacity) {
                m_iX[m_iCount] = Y16X16::X(slots[s]);
                m_iY[m_iCount] = Y16X16::Y(slots[s]);
                m_iShips[m_iCount++] = slots[s];
            }
        }
    }
}

int CShipList::Nearest(int position) const
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    int d1 = 10, d2 = 10;
    // Without branches: a distance above 9 counts as 10 and changes nothing.
    for (int i = 0; i < m_iCount; ++i) {
        const int d = std::min(Grid::Distance(m_iX[i] - x, m_iY[i] - y), 10);
        // d2 must be updated before d1, since it takes over the old d1 when a nearer ship turns
        // up. Distances 4 then 2 end as d1 = 2, d2 = 4, giving 8 | 6 << 4 = 104; an empty list
        // gives 0.
        d2 = std::min(d2, std::max(d1, d));
        d1 = std::min(d1, d);
    }
    return (10 - d1) | (10 - d2) << 4;
}

void CShipList::NearestAround(int position, uint8_t (&closeness)[kNearSide][kNearSide]) const
{
    constexpr int R = kNearRange;
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    uint8_t d1[kNearSide][kNearSide], d2[kNearSide][kNearSide];
    std::memset(d1, 10, sizeof d1);
    std::memset(d2, 10, sizeof d2);
    for (int i = 0; i < m_iCount; ++i) {
        const int ox = m_iX[i] - x, oy = m_iY[i] - y;
        // Row dy of a hexagon of radius R around (0, 0) spans dx from
        // max(-R, dy - R) to min(R, dy + R).
        for (int dy = std::max(-R, oy - R); dy <= std::min(R, oy + R); ++dy) {
            const int ry = dy - oy;
            // The row is cut to the overlap of both hexagons. For a ship at offset (12, 0), row 0
            // runs from dx 3 to 9; without overlap lo exceeds hi and nothing is written.
            const int lo = std::max(std::max(-R, dy - R), ox + std::max(-R, ry - R));
            const int hi = std::min(std::min(R, dy + R), ox + std::min(R, ry + R));
            uint8_t* n1 = d1[dy + R];
            uint8_t* n2 = d2[dy + R];
            for (int dx = lo; dx <= hi; ++dx) {
                const uint8_t d = static_cast<uint8_t>(Grid::Distance(dx - ox, ry));
                n2[dx + R] = std::min(n2[dx + R], std::max(n1[dx + R], d));
                n1[dx + R] = std::min(n1[dx + R], d);
            }
        }
    }
    for (int dy = -R; dy <= R; ++dy)
        for (int dx = std::max(-R, dy - R); dx <= std::min(R, dy + R); ++dx)
            closeness[dy + R][dx + R] = static_cast<uint8_t>((10 - d1[dy + R][dx + R]) | (10 - d2[dy + R][dx + R]) << 4);
}
