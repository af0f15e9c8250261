#include "world/ShipList.h"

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
        const int32_t* slots = CShipMap::Square(nx, sy + o.dy);
        for (int s = 0; s < CShipMap::kSlots && slots[s] != 0; ++s) {
            const int d = Grid::Distance(Y16X16::X(slots[s]) - x, Y16X16::Y(slots[s]) - y);
            if (d <= kGatherDistance && m_iCount < kCapacity)
                m_iShips[m_iCount++] = slots[s];
        }
    }
}

int CShipList::Nearest(int position) const
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    int d1 = 10, d2 = 10;
    for (int i = 0; i < m_iCount; ++i) {
        const int d = Grid::Distance(Y16X16::X(m_iShips[i]) - x, Y16X16::Y(m_iShips[i]) - y);
        if (d > 9)
            continue;
        if (d < d1) {
            d2 = d1;
            d1 = d;
        } else if (d < d2) {
            d2 = d;
        }
    }
    return (10 - d1) | (10 - d2) << 4;
}
