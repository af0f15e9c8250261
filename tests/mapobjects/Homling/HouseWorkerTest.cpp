// The house worker: its walks inside the building, drawn at a moving
// screen offset.
#include <gtest/gtest.h>

#include "mapobjects/Homling/roles/VirtualMove.h"

namespace {

TEST(HouseWorkerTest, AVirtualMoveTakesNineTicksAnElementAndEndsOnTheTarget)
{
    struct {
        int dx, dy;
        float x, y;
        int ticks;
        float endX, endY;
    } const cases[] = {
        {1, 0, 0, 0, 9, 16, 0},    {0, 0, 0, 0, 0, 0, 0},     {0, 1, 0, 0, 9, -8, 8},
        {2, 1, 0, 0, 9, 24, 8},    {3, 0, 16, 0, 18, 48, 0},  {-1, -1, 0, 0, 9, -8, -8},
        {14, 0, 0, 0, 126, 224, 0},
    };
    for (const auto& c : cases) {
        const VirtualMove::SMove m = VirtualMove::Plan(c.dx, c.dy, c.x, c.y);
        EXPECT_EQ(m.m_iTicks, c.ticks) << c.dx << "," << c.dy;
        float x = c.x, y = c.y;
        for (int t = 0; t < m.m_iTicks; ++t) {
            x += m.m_fStepX;
            y += m.m_fStepY;
        }
        EXPECT_NEAR(x, c.endX, 1e-3) << c.dx << "," << c.dy;
        EXPECT_NEAR(y, c.endY, 1e-3) << c.dx << "," << c.dy;
    }
}

} // namespace
