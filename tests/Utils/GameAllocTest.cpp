#include <gtest/gtest.h>

#include "Utils/GameAlloc.h"

namespace {

TEST(GameAlloc, SizesRoundToFourAndChargeTheGameCounter)
{
    struct Case { unsigned int request; int charged; };
    const Case cases[] = {{0, 4}, {1, 4}, {4, 4}, {5, 8}, {12, 12}};
    for (const Case& c : cases) {
        int before = GetGameMemoryUsage();
        void* p = GameAlloc(c.request, __FILE__, __LINE__);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetGameMemoryUsage() - before, c.charged) << c.request;
        GameFree(p);
        EXPECT_EQ(GetGameMemoryUsage(), before);
    }
}

TEST(GameAlloc, PlainNewAndDeleteLeaveCountersUnchanged)
{
    GameFree(GameAlloc(1, __FILE__, __LINE__));  // tracking on
    int game = GetGameMemoryUsage(), swf = GetSWFMemoryUsage(), blocks = GetMemoryBlockCount();
    int* p = new int[100];
    EXPECT_EQ(GetMemoryBlockCount(), blocks);
    delete[] p;
    EXPECT_EQ(GetGameMemoryUsage(), game);
    EXPECT_EQ(GetSWFMemoryUsage(), swf);
}

} // namespace
