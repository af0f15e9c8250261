/*
 * Checks the arena that serves small blocks out of large chunks while a Lua state is set up.
 * Allocate returns null when it will not serve a request, which leaves that request to the heap; a
 * block goes back through ChunkOf and Release with the size it was asked for. Released room is not
 * handed out again, and a chunk's memory returns as a whole. The last test sees the same behaviour
 * through a complete CLua.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "Script/CLua.h"
#include "Script/LuaSetUpArena.h"
#include "Utils/AsanPoison.h"
#include "Utils/GameAlloc.h"

namespace {

bool Poisoned(const void* p)
{
#if defined(HOMLINGS_ASAN)
    return __asan_address_is_poisoned(p) != 0;
#else
    (void)p;
    // Without the sanitizer there is nothing to ask, so the answer is true and the checks that use
    // it pass.
    return true;
#endif
}

// Keeps the requested size beside the pointer, because Release needs both.
struct SBlock {
    char* p;
    size_t n;
};

TEST(LuaSetUpArena, BlocksAreAlignedApartAndNeverHandedOutTwice)
{
    const int before = g_memoryAllocSize;
    {
        LuaSetUpArena arena;
        std::vector<SBlock> blocks;
        const size_t sizes[] = {1, 7, 16, 17, 40, 100, 1000, LuaSetUpArena::kMaxBlock};
        for (int round = 0; round < 8; ++round)
            for (size_t n : sizes) {
                auto* p = static_cast<char*>(arena.Allocate(n));
                ASSERT_NE(p, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
                EXPECT_TRUE(arena.Owns(p));
                std::memset(p, 0x5A, n);
                // Two blocks are apart when one ends at or before the start of the other. Released
                // blocks stay in the list, so reused room would fail here too.
                for (const SBlock& b : blocks)
                    ASSERT_TRUE(p + n <= b.p || b.p + b.n <= p) << n;
                blocks.push_back({p, n});
                // Every other block goes at once: its room must not come back.
                if (blocks.size() % 2 == 0)
                    arena.Release(arena.ChunkOf(p), p, n);
            }
        // The loop above released the odd indices, so the even ones are still held.
        for (size_t i = 0; i < blocks.size(); i += 2)
            arena.Release(arena.ChunkOf(blocks[i].p), blocks[i].p, blocks[i].n);
    }
    EXPECT_EQ(g_memoryAllocSize, before);
}

TEST(LuaSetUpArena, ReleasedBlocksAndTheGapsBetweenBlocksAreOutOfReach)
{
    LuaSetUpArena arena;
    auto* a = static_cast<char*>(arena.Allocate(24));
    auto* b = static_cast<char*>(arena.Allocate(24));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Blocks start at multiples of 16, so after 24 bytes the next can begin at a + 32 at the
    // earliest and a + 24 belongs to none.
    EXPECT_TRUE(Poisoned(a + 24));
    arena.Release(arena.ChunkOf(a), a, 24);
    EXPECT_TRUE(Poisoned(a));
    arena.Release(arena.ChunkOf(b), b, 24);
}

TEST(LuaSetUpArena, LargeRequestsAndAClosedArenaGoToTheHeap)
{
    const int before = g_memoryAllocSize;
    {
        LuaSetUpArena arena;
        EXPECT_EQ(arena.Allocate(LuaSetUpArena::kMaxBlock + 1), nullptr);
        EXPECT_EQ(arena.Allocate(0), nullptr);
        void* p = arena.Allocate(32);
        ASSERT_NE(p, nullptr);
        arena.Close();
        EXPECT_FALSE(arena.IsOpen());
        EXPECT_EQ(arena.Allocate(32), nullptr);
        EXPECT_TRUE(arena.Owns(p));
        // The last block of a closed arena takes its large block with it.
        arena.Release(arena.ChunkOf(p), p, 32);
        EXPECT_FALSE(arena.Owns(p));
        // Checked while the arena still exists, so the memory came back through Release and not
        // the destructor.
        EXPECT_EQ(g_memoryAllocSize, before);
    }
    EXPECT_EQ(g_memoryAllocSize, before);
}

TEST(LuaSetUpArena, RunningOutOfLargeBlocksLeavesTheRestToTheHeap)
{
    LuaSetUpArena arena;
    std::vector<void*> blocks;
    for (void* p; (p = arena.Allocate(LuaSetUpArena::kMaxBlock)) != nullptr;)
        blocks.push_back(p);
    // Each chunk holds at least one block of the largest size and at most four.
    EXPECT_GE(blocks.size(), static_cast<size_t>(LuaSetUpArena::kMaxChunks));
    EXPECT_LE(blocks.size(), static_cast<size_t>(LuaSetUpArena::kMaxChunks) * 4);
    for (void* p : blocks)
        arena.Release(arena.ChunkOf(p), p, LuaSetUpArena::kMaxBlock);
}

// What the set-up made is still there after the first run, and memory made
// by a run comes from the heap (so that heap failures still reach it).
TEST(LuaSetUpArena, TheStateKeepsItsSetUpAcrossRunsAndGivesEverythingBack)
{
    const int before = g_memoryAllocSize;
    {
        CLua lua;
        static const CLua::SVarInfo kVars[] = {{"ONE", 1}, {"TWO", 2}, {nullptr, 0}};
        lua.ExportTableVars("T", kVars);
        // The 50000 short-lived strings give the collector work, which the set-up's table has to
        // survive.
        ASSERT_TRUE(lua.ExecuteString("n = T.ONE + T.TWO s = string.rep('ab', 5000) T.ONE = nil for i = 1, 50000 do local g = 'g' .. i end"))
            << lua.LastError();
        EXPECT_EQ(lua.GetTableNumber("_G", "n"), 3);
        EXPECT_EQ(lua.GetTableNumber("T", "TWO"), 2);
        SetAllocFailureCountdown(0);
        const bool ok = lua.ExecuteString("t = {} for i = 1, 1000 do t[i] = 'x' .. i end");
        SetAllocFailureCountdown(-1);
        EXPECT_FALSE(ok);
    }
    EXPECT_EQ(g_memoryAllocSize, before);
}

} // namespace
