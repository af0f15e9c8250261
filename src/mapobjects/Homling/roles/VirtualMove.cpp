#include "mapobjects/Homling/roles/VirtualMove.h"

#include <algorithm>
#include <cmath>

namespace VirtualMove {

SMove Plan(int dx, int dy, float x, float y)
{
    // Screen units of the target: rows are 8 high and shear half a column.
    const float ty = 8.0f * static_cast<float>(dy);
    const float tx = 16.0f * static_cast<float>(dx) - 8.0f * static_cast<float>(dy);
    const float mx = tx - x, my = ty - y;
    const int a = static_cast<int>(std::fabs(mx - my) / 16.0f + 0.5f);
    const int b = static_cast<int>(std::fabs(my) / 8.0f + 0.5f);
    SMove m;
    m.m_iTicks = kStepTicks * std::max(a, b);
    if (m.m_iTicks >= 1) {
        m.m_fStepX = mx / static_cast<float>(m.m_iTicks);
        m.m_fStepY = my / static_cast<float>(m.m_iTicks);
    }
    return m;
}

} // namespace VirtualMove
