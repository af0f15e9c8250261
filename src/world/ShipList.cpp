#include "world/ShipList.h"

#include <algorithm>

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
        d2 = std::min(d2, std::max(d1, d));
        d1 = std::min(d1, d);
    }
    return (10 - d1) | (10 - d2) << 4;
}
