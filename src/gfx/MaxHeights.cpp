#include "gfx/MaxHeights.h"

#include "gfx/GfxCell.h"

uint8_t g_uMaxYTable[kMaxYTableRows];

void CalcMaxHeights(const T_GFX_MAP_ELEMENT* layer, int side)
{
    if (!layer || side < 1 || side > kMaxYTableRows)
        return;
    for (int y = 0; y < side; ++y) {
        int top = 0;
        const T_GFX_MAP_ELEMENT* row = layer + static_cast<long>(y) * side;
        for (int x = 0; x < side; ++x)
            if (GfxCell::Height(row[x]) > top)
                top = GfxCell::Height(row[x]);
        g_uMaxYTable[y] = static_cast<uint8_t>(top);
    }
}
