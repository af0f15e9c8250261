#include "mapobjects/Homling/roles/VirtualMove.h"

#include <algorithm>
#include <cmath>

namespace VirtualMove {

namespace {

int Rounded(float v)
{
    return static_cast<int>(std::fabs(v) + 0.5f);
}

// Nine ticks per element of the longer of the two measures.
SMove Steps(float mx, float my, int a, int b)
{
    SMove m;
    m.m_iTicks = kStepTicks * std::max(a, b);
    if (m.m_iTicks >= 1) {
        m.m_fStepX = mx / static_cast<float>(m.m_iTicks);
        m.m_fStepY = my / static_cast<float>(m.m_iTicks);
    }
    return m;
}

} // namespace

SMove Plan(int dx, int dy, float x, float y)
{
    // Screen units of the target: rows are 8 high and shear half a column.
    const float ty = 8.0f * static_cast<float>(dy);
    const float tx = 16.0f * static_cast<float>(dx) - 8.0f * static_cast<float>(dy);
    const float mx = tx - x, my = ty - y;
    return Steps(mx, my, Rounded((mx - my) / 16.0f), Rounded(my / 8.0f));
}

SMove PlanFromCorner(int dx, int dy, float x, float y)
{
    const float ty = 255.0f * static_cast<float>(dy);
    const float tx = 255.0f * static_cast<float>(dx) - 127.5f * static_cast<float>(dy);
    const float mx = tx - (127.5f + x), my = ty - (255.0f + y);
    return Steps(mx, my, Rounded((mx - my / 2.0f) / 255.0f), Rounded(my / 255.0f));
}

} // namespace VirtualMove
