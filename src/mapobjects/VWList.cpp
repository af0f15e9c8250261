/*
 * Lists the map squares a search around a point has to visit, by measuring to the nearest element
 * of each candidate square.
 */
#include "mapobjects/VWList.h"

#include "world/Grid.h"
#include "world/WorldManager.h"

namespace {

// The distance along one axis from the point to the nearest element line
// of the square at offset i (-2 to 2).
int AxisDistance(int i, int low)
{
    // With low = 5, offset -1 gives -6 and offset 1 gives 11.
    switch (i) {
    case -2: return -low - 17;
    case -1: return -low - 1;
    case 0: return 0;
    case 1: return 16 - low;
    default: return 32 - low;
    }
}

} // namespace

// Complete for radii up to 32, since a square three away starts at least 33 elements off.
void CVWList::CalculateOverlappingSquares(int x, int y, int radius)
{
    // The width bounds rows too, so the map must be square.
    const int squares = static_cast<int>(g_cWorld.m_uWidth) / 16;
    const int sx = x >> 4, sy = y >> 4;
    int n = 0;
    for (int j = -2; j <= 2; ++j) {
        const int row = sy + j;
        if (row < 0 || row >= squares)
            continue;
        const int dy = AxisDistance(j, y & 15);
        for (int i = -2; i <= 2; ++i) {
            const int column = sx + i;
            if (column < 0 || column >= squares)
                continue;
            if (Grid::Distance(AxisDistance(i, x & 15), dy) > radius)
                continue;
            ++n;
            m_iData[n][0] = column;
            m_iData[n][1] = row;
        }
    }
    m_iData[0][0] = n;
    m_iData[0][1] = 0;
    m_iData[n + 1][0] = -1;
    m_iData[n + 1][1] = -1;
}
