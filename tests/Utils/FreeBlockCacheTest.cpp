/*
 * Checks how sizes map to the cache's 16-byte classes, and how blocks pass through Keep, Take and
 * Drain. The cache holds pointers only, so the test allocates the blocks and deletes them itself
 * at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Utils/FreeBlockCache.h"

namespace {

TEST(FreeBlockCache, ClassesCoverSixteenBytesEach)
{
    struct Case { unsigned int n; unsigned int cls; };
    // Requests round up to a class, so 17 bytes need class 2 with room for 32.
    const Case request[] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {1009, 64}, {1024, 64}};
    for (const Case& c : request) {
        EXPECT_EQ(FreeBlockCache::ClassFor(c.n), c.cls) << c.n;
        EXPECT_GE(FreeBlockCache::RoomOf(c.cls), c.n);
    }
    // A block serves the largest class its room covers; too small or too
    // large a room is never kept.
    const Case room[] = {{8, 0}, {16, 1}, {20, 1}, {32, 2}, {1024, 64}, {1025, 0}, {4096, 0}};
    // Rooms round down instead: a 20-byte block serves class 1, as it could not hold a 32-byte
    // request.
    for (const Case& c : room)
        EXPECT_EQ(FreeBlockCache::ClassOfRoom(c.n), c.cls) << c.n;
}

TEST(FreeBlockCache, KeepsLastInFirstOutUpToItsDepth)
{
    static FreeBlockCache cache;  // plain data: zeroed as a static
    std::vector<std::vector<void*>> blocks(2);
    for (auto& list : blocks)
        for (unsigned int i = 0; i < FreeBlockCache::kMaxPerClass + 2; ++i)
            list.push_back(new void*[4]);
    // The last two blocks find the class full and are refused.
    for (unsigned int i = 0; i < blocks[0].size(); ++i)
        EXPECT_EQ(cache.Keep(blocks[0][i], 3), i < FreeBlockCache::kMaxPerClass) << i;
    EXPECT_TRUE(cache.Keep(blocks[1][0], 4));
    EXPECT_EQ(cache.Blocks(), FreeBlockCache::kMaxPerClass + 1);

    EXPECT_EQ(cache.Take(4), blocks[1][0]);
    EXPECT_EQ(cache.Take(4), nullptr);
    EXPECT_EQ(cache.Take(3), blocks[0][FreeBlockCache::kMaxPerClass - 1]);
    EXPECT_EQ(cache.Take(3), blocks[0][FreeBlockCache::kMaxPerClass - 2]);
    EXPECT_EQ(cache.Take(5), nullptr);

    // Static, because a lambda without captures can still reach it.
    static std::vector<void*> s_vReleased;
    cache.Drain([](void* block) { s_vReleased.push_back(block); });
    // Two blocks of class 3 were taken out before, and class 4 was already empty.
    EXPECT_EQ(s_vReleased.size(), FreeBlockCache::kMaxPerClass - 2);
    EXPECT_EQ(cache.Blocks(), 0u);
    EXPECT_EQ(cache.Take(3), nullptr);
    for (auto& list : blocks)
        for (void* b : list)
            delete[] static_cast<void**>(b);
}

} // namespace
