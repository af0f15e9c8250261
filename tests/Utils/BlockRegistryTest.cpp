#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "Utils/BlockRegistry.h"

namespace {

// Keys spread over several regions of the address space, as the main heap,
// separately mapped blocks and other arenas would be.
uintptr_t RandomKey(std::mt19937_64& g)
{
    static const uintptr_t bases[] = {0x555500000000ull, 0x7f0000000000ull, 0x600000000000ull};
    uintptr_t region = bases[g() % 3] + ((g() % 6) << 28);
    return region + ((g() % 3000) << 3);
}

void ExpectSameKeys(const BlockRegistry& r, const std::set<uintptr_t>& ref)
{
    size_t n = 0;
    uintptr_t* keys = r.SortedKeys(n);
    ASSERT_EQ(n, ref.size());
    size_t i = 0;
    for (uintptr_t k : ref)
        EXPECT_EQ(keys[i++], k);
    std::free(keys);
}

TEST(BlockRegistry, MatchesAReferenceSetAndWalksInAddressOrder)
{
    BlockRegistry r;
    std::set<uintptr_t> ref;
    std::mt19937_64 g(290671);
    for (int step = 0; step < 200000; ++step) {
        uintptr_t k = RandomKey(g);
        if (g() % 2) {
            ASSERT_EQ(r.Erase(k), ref.erase(k) == 1) << step;
        } else {
            ASSERT_TRUE(r.Insert(k));
            ref.insert(k);
        }
        ASSERT_EQ(r.Size(), ref.size());
        if (step % 50000 == 0)
            ExpectSameKeys(r, ref);
    }
    for (uintptr_t k : ref)
        EXPECT_TRUE(r.Contains(k));
    ExpectSameKeys(r, ref);
    // Empty every region, then fill one again: emptied bitmaps are reused
    // or given back without losing anything.
    for (uintptr_t k : ref)
        EXPECT_TRUE(r.Erase(k));
    EXPECT_EQ(r.Size(), 0u);
    size_t n = 1;
    EXPECT_EQ(r.SortedKeys(n), nullptr);
    EXPECT_EQ(n, 0u);
    EXPECT_TRUE(r.Insert(0x555500000010ull));
    EXPECT_TRUE(r.Contains(0x555500000010ull));
}

TEST(BlockRegistry, RefusesKeysItCannotHold)
{
    BlockRegistry r;
    EXPECT_FALSE(r.Insert(0));
    EXPECT_FALSE(r.Insert(0x555500000004ull));  // not 8-byte aligned
    EXPECT_FALSE(r.Contains(0x555500000004ull));
    EXPECT_FALSE(r.Erase(0x555500000008ull));
    EXPECT_TRUE(r.Insert(0x555500000008ull));
    EXPECT_TRUE(r.Insert(0x555500000008ull));  // present: no change
    EXPECT_EQ(r.Size(), 1u);
    EXPECT_FALSE(r.Contains(0x555500000000ull));
    EXPECT_FALSE(r.Contains(0x555500000010ull));
    // An address inside a tracked block is not the block.
    EXPECT_FALSE(r.Contains(0x55550000000Cull));
    EXPECT_FALSE(r.Erase(0x55550000000Cull));
    EXPECT_EQ(r.Size(), 1u);
}

} // namespace
