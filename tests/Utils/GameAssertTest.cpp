// Compiled as a release build would be: the assertion must still stop.
#ifndef NDEBUG
#define NDEBUG
#endif
#include <gtest/gtest.h>

#include "Utils/GameAssert.h"

namespace {

TEST(GameAssertDeathTest, StaysActiveWithNdebug)
{
    int one = 1;
    GAME_ASSERT(one == 1);
    EXPECT_DEATH(GAME_ASSERT(one == 2), "GameAssertTest.cpp:[0-9]+: .*Assertion `one == 2' failed.");
}

} // namespace
