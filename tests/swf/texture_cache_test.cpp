// The texture cache's region bookkeeping: block rounding, best fit, the
// guillotine split, oldest-stamp eviction and a long random run checked
// for consistency after every step.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "recording_handler_scope.h"
#include "swf/texture_cache.h"

namespace {

using swfrt::rect;
using swfrt::texture_cache;
using swfrt_test::recording_handler_scope;

using region = texture_cache::region;

TEST(TextureCache, FreshCacheIsOneRegion)
{
    recording_handler_scope scope;
    texture_cache cache(1024, 512, 4);
    ASSERT_EQ(cache.get_available_count(), 1);
    EXPECT_EQ(cache.get_available(0)->m_width, 64);
    EXPECT_EQ(cache.get_available(0)->m_height, 32);
    EXPECT_TRUE(cache.verify_integrity());
    texture_cache odd(17, 1, 1);
    EXPECT_EQ(odd.get_width(), 32);
    EXPECT_EQ(odd.get_height(), 16);
}

TEST(TextureCache, RegionSizeRequirement)
{
    struct row {
        int w, h, out_w, out_h;
    } rows[] = {{21, 11, 32, 16}, {0, 17, 16, 32}, {16, 16, 16, 16}, {-5, 33, 16, 48}};
    for (const row& r : rows) {
        int w = r.w;
        int h = r.h;
        texture_cache::get_region_size_requirement(w, h);
        EXPECT_EQ(w, r.out_w) << r.w;
        EXPECT_EQ(h, r.out_h) << r.h;
    }
}

TEST(TextureCache, SplitOfTheFirstGlyph)
{
    recording_handler_scope scope;
    texture_cache cache(1024, 512, 4);
    int w = 21;
    int h = 11;
    texture_cache::get_region_size_requirement(w, h);
    region* r = cache.find_available_region(w, h);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(cache.get_region_index(r), 0);
    EXPECT_EQ(r->m_width, 2);
    EXPECT_EQ(r->m_height, 1);
    ASSERT_EQ(cache.get_available_count(), 2);
    EXPECT_EQ(cache.get_region_index(cache.get_available(0)), 2);
    EXPECT_EQ(cache.get_available(0)->m_width, 62);
    EXPECT_EQ(cache.get_available(0)->m_height, 1);
    EXPECT_EQ(cache.get_region_index(cache.get_available(1)), 64);
    EXPECT_EQ(cache.get_available(1)->m_width, 64);
    EXPECT_EQ(cache.get_available(1)->m_height, 31);
    rect bounds;
    cache.get_region_bounds(r, bounds);
    EXPECT_EQ(bounds.m_x_min, 0);
    EXPECT_EQ(bounds.m_x_max, 32);
    EXPECT_EQ(bounds.m_y_min, 0);
    EXPECT_EQ(bounds.m_y_max, 16);
    cache.add_used_region(texture_cache::key(&cache, 'a', 12), r);
    EXPECT_TRUE(cache.verify_integrity());
}

// The consistency check finds a block no region covers and a block two
// regions cover, on grids of one and of several words per row and on one
// too large for the check's room on the stack.
TEST(TextureCache, IntegrityFindsGapsAndOverlaps)
{
    recording_handler_scope scope;
    enum fault { none, taken_not_filed, filed_twice };
    struct row {
        int width, height;  // pixels
        int take_w, take_h; // pixels of the region taken
        fault made;
        bool whole;
    } rows[] = {
        {64, 64, 16, 16, none, true},           {64, 64, 16, 16, taken_not_filed, false},
        {64, 64, 16, 16, filed_twice, false},   {2048, 64, 80 * 16, 32, none, true},
        {2048, 64, 80 * 16, 32, taken_not_filed, false}, {2048, 64, 80 * 16, 32, filed_twice, false},
        {1040, 48, 65 * 16, 16, taken_not_filed, false}, {1040, 48, 65 * 16, 16, none, true},
        {4096, 4096, 16, 16, none, true},       {4096, 4096, 16, 16, taken_not_filed, false},
        {4096, 4096, 70 * 16, 16, filed_twice, false},
    };
    for (const row& c : rows) {
        texture_cache cache(c.width, c.height, 1);
        EXPECT_TRUE(cache.verify_integrity()) << c.width << "x" << c.height;
        region* r = cache.find_available_region(c.take_w, c.take_h);
        ASSERT_NE(r, nullptr);
        if (c.made != taken_not_filed)
            cache.add_used_region(texture_cache::key(&cache, 1, 0), r);
        if (c.made == filed_twice)
            cache.add_used_region(texture_cache::key(&cache, 2, 0), r);
        EXPECT_EQ(cache.verify_integrity(), c.whole) << c.width << "x" << c.height << " fault " << c.made;
    }
}

// A region whose size is empty or reaches past the grid fails the check,
// on a grid of one word per row and on one of several.
TEST(TextureCache, IntegrityFindsARegionOutsideTheGrid)
{
    recording_handler_scope scope;
    struct row {
        int width, height;  // pixels of the cache
        int region_w, region_h;  // blocks the one free region is set to
        bool whole;
    } rows[] = {
        {64, 64, 4, 4, true},    {64, 64, 5, 4, false},    {64, 64, 4, 5, false},
        {64, 64, 0, 4, false},   {64, 64, 4, 0, false},    {64, 64, -1, 4, false},
        {2048, 64, 128, 4, true}, {2048, 64, 129, 4, false}, {2048, 64, 128, 5, false},
    };
    for (const row& c : rows) {
        texture_cache cache(c.width, c.height, 1);
        ASSERT_EQ(cache.get_available_count(), 1);
        // Damaged by hand: nothing in the cache makes such a region.
        region* r = const_cast<region*>(cache.get_available(0));
        r->m_width = c.region_w;
        r->m_height = c.region_h;
        EXPECT_EQ(cache.verify_integrity(), c.whole) << c.width << " " << c.region_w << "x" << c.region_h;
    }
}

TEST(TextureCache, BestFitTakesTheNarrowerRegion)
{
    recording_handler_scope scope;
    // A 7 x 12-block texture cut so that a free 4 x 4 is listed before a
    // free 3 x 8.
    texture_cache cache(7 * 16, 12 * 16, 1);
    region* left = cache.find_available_region(7 * 16, 12 * 16);
    ASSERT_NE(left, nullptr);
    cache.subdivide_region(left, 3, 12);  // frees 4 x 12 at block 3
    region* right = cache.find_available_region(4 * 16, 8 * 16);  // frees 4 x 4 below it
    ASSERT_NE(right, nullptr);
    cache.subdivide_region(left, 3, 4);  // frees 3 x 8 at block 28
    cache.add_used_region(texture_cache::key(&cache, 1, 1), left);
    cache.add_used_region(texture_cache::key(&cache, 2, 1), right);
    ASSERT_EQ(cache.get_available_count(), 2);
    EXPECT_EQ(cache.get_available(0)->m_width, 4);
    EXPECT_EQ(cache.get_available(1)->m_height, 8);
    EXPECT_TRUE(cache.verify_integrity());

    region* found = cache.find_available_region(2 * 16, 2 * 16);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(cache.get_region_index(found), 28);
    EXPECT_EQ(found->m_width, 2);
    EXPECT_EQ(found->m_height, 2);
    ASSERT_EQ(cache.get_available_count(), 3);
    EXPECT_EQ(cache.get_available(1)->m_width, 1);
    EXPECT_EQ(cache.get_available(1)->m_height, 2);
    EXPECT_EQ(cache.get_available(2)->m_width, 3);
    EXPECT_EQ(cache.get_available(2)->m_height, 6);
    cache.add_used_region(texture_cache::key(&cache, 3, 1), found);
    EXPECT_TRUE(cache.verify_integrity());
}

TEST(TextureCache, FullCacheGivesUpTheOldestFittingRegion)
{
    recording_handler_scope scope;
    texture_cache cache(7 * 16, 8 * 16, 1);
    region* whole = cache.find_available_region(7 * 16, 8 * 16);
    cache.subdivide_region(whole, 4, 4);  // frees 3 x 4 (right) and 7 x 4 (below)
    region* right = cache.find_available_region(3 * 16, 4 * 16);
    region* below = cache.find_available_region(7 * 16, 4 * 16);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(below, nullptr);
    cache.add_used_region(texture_cache::key(&cache, 1, 1), right);
    cache.add_used_region(texture_cache::key(&cache, 2, 1), below);
    ASSERT_EQ(cache.get_available_count(), 0);
    cache.add_used_region(texture_cache::key(&cache, 3, 1), whole);
    region* oldest = cache.find_used_region(3 * 16, 4 * 16);
    EXPECT_EQ(oldest, right);  // stamp 0
    EXPECT_EQ(cache.get_used_region(texture_cache::key(&cache, 1, 1)), nullptr);
    EXPECT_NE(cache.get_used_region(texture_cache::key(&cache, 2, 1)), nullptr);
    region* next = cache.find_used_region(16, 16);
    EXPECT_EQ(next, below);  // stamp 1, split down to 1 x 1
    EXPECT_EQ(below->m_width, 1);
    EXPECT_EQ(below->m_height, 1);
    EXPECT_EQ(cache.get_available_count(), 2);
    EXPECT_EQ(cache.find_used_region(8 * 16, 16), nullptr);
}

// A random run of takes, evictions and resets; after each step every
// block lies in exactly one region.
TEST(TextureCache, RandomOperationsKeepIntegrity)
{
    recording_handler_scope scope;
    texture_cache cache(256, 128, 1);
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    int code = 0;
    int failures = 0;
    for (int step = 0; step < 100000; ++step) {
        const uint32_t pick = next() % 100;
        if (pick == 0) {
            cache.reset();
        } else {
            int w = static_cast<int>(next() % 70);
            int h = static_cast<int>(next() % 40);
            texture_cache::get_region_size_requirement(w, h);
            region* r = cache.find_available_region(w, h);
            if (!r)
                r = cache.find_used_region(w, h);
            if (r) {
                ++code;
                cache.add_used_region(texture_cache::key(&cache, code & 0xFFFF, code >> 16), r);
            }
        }
        if (!cache.verify_integrity() && ++failures < 5)
            ADD_FAILURE() << "step " << step;
    }
    EXPECT_EQ(failures, 0);
    EXPECT_GT(cache.get_used_count(), 0);
}

} // namespace
