/*
 * Finds the next map element to level by stepping through a site's plan and comparing each target
 * with the landscape height. FindCell reads targets through Cell and asks MayStep whether the
 * slopes allow one step in the needed direction.
 */
#include "mapobjects/Homling/roles/DiggingPlan.h"

#include "world/WorldManager.h"

namespace DiggingPlan {

namespace {

constexpr int kPlanColumn = 32;
constexpr uint8_t kReserved = 0x20;

int HeightAt(int x, int y)
{
    return g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx0;
}

bool Refuses(int x, int y, int height, int delta)
{
    return g_cWorld.IsOnMap(x, y) && HeightAt(x, y) == height + delta;
}

} // namespace

uint8_t* Cell(uint8_t* plan, int column, int row)
{
    // Columns lie 32 bytes apart although 31 rows are used, so column 2, row 3 is at offset 1 + 64
    // + 3 = 68.
    return plan && column >= 0 && column < kWindow && row >= 0 && row < kWindow
               ? plan + 1 + column * kPlanColumn + row
               : nullptr;
}

bool MayStep(int x, int y, bool raise)
{
    const int h = HeightAt(x, y);
    if (raise)
        return !Refuses(x - 1, y - 1, h, -5) && !Refuses(x, y - 1, h, -5) && !Refuses(x, y + 1, h, -7) &&
               !Refuses(x + 1, y + 1, h, -7);
    return !Refuses(x - 1, y - 1, h, 7) && !Refuses(x, y - 1, h, 7) && !Refuses(x, y + 1, h, 5) &&
           !Refuses(x + 1, y + 1, h, 5);
}

bool FindCell(uint8_t* plan, int siteX, int siteY, int column, int row, SCell& found)
{
    int x = column, y = row;
    // The step comes before the test, so the start cell is tried last. As 13 and 961 share no
    // factor, the 961 tries visit each cell once.
    for (int tries = 1; tries < kTries; ++tries) {
        x += kStride;
        if (x >= kWindow) {
            x -= kWindow;
            y = y + 1 >= kWindow ? 0 : y + 1;
        }
        const uint8_t* cell = Cell(plan, x, y);
        const int ex = siteX - kHalf + x, ey = siteY - kHalf + y;
        if (!cell || *cell == 0 || !g_cWorld.IsOnMap(ex, ey))
            continue;
        const int height = HeightAt(ex, ey);
        if (height == *cell || (g_cWorld.Flags(g_cWorld.WorldIdx(ex, ey)) & kReserved) ||
            !MayStep(ex, ey, *cell > height))
            continue;
        found = {ex, ey, *cell};
        return true;
    }
    return false;
}

} // namespace DiggingPlan
