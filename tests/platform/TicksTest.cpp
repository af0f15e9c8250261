/*
 * Nests manual clocks: the innermost live one answers GetTicks, and after its destruction the
 * outer one answers again.
 */
#include "platform/Ticks.h"

#include <gtest/gtest.h>

namespace {

TEST(Ticks, AnInstalledClockIsTheProgramsClockWhileItLives)
{
    platform::CManualClock outer(1000);
    EXPECT_EQ(platform::GetTicks(), 1000u);
    outer.Advance(501);
    EXPECT_EQ(platform::GetTicks(), 1501u);
    {
        platform::CManualClock inner(7);
        EXPECT_EQ(platform::GetTicks(), 7u);
    }
    EXPECT_EQ(platform::GetTicks(), 1501u);
    outer.Set(0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, of which 32 bits keep 0x10.
    outer.Advance(0x20);   // wraps like SDL's 32-bit counter
    EXPECT_EQ(platform::GetTicks(), 0x10u);
}

} // namespace
