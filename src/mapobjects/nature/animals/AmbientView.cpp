/*
 * Turns the middle of the output into a map point and asks the renderer for an element's screen
 * state, where a negative result or coordinate counts as no centre.
 */
#include "mapobjects/nature/animals/AmbientView.h"

#include "main/IGfxEngine.h"

namespace AmbientView {

namespace {

constexpr int kVisible = 3;

} // namespace

bool Centre(int& x, int& y)
{
    if (!g_pGfxEngine)
        return false;
    return g_pGfxEngine->GetClosestMapPoint(g_pGfxEngine->GetOutputWidth() / 2, g_pGfxEngine->GetOutputHeight() / 2,
                                            x, y) >= 0 &&
           x >= 0 && y >= 0;
}

bool IsOnScreen(int x, int y)
{
    int sx = 0, sy = 0;
    return g_pGfxEngine && g_pGfxEngine->GetScreenOffsetsByMapIndices(x, y, sx, sy) == kVisible;
}

} // namespace AmbientView
