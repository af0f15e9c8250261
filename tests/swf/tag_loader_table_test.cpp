/*
 * Checks the process-wide table of tag loaders against a written-out set of tag codes. The test
 * clears the table, registers the loaders, looks up every code from 0 to 255, then registers and
 * clears again, since both calls must bear repeating.
 */
#include <gtest/gtest.h>

#include <set>

#include "swf/tag_loader_table.h"
#include "swf/tag_loaders.h"

namespace {

TEST(TagLoaderTable, RegistersExactlyTheTagsWithReaders)
{
    swfrt::clears_tag_loaders();
    EXPECT_FALSE(swfrt::is_tag_loaders_initialized());
    swfrt::ensure_loaders_registered();
    const std::set<int> expected = {0,  2,  4,  5,  6,  7,  8,  9,  12, 14, 15, 17, 18, 19, 20, 21, 22, 24, 26, 28, 32, 34,
                                    35, 36, 39, 43, 45, 46, 56, 57, 58, 59, 60, 61, 64, 66, 69, 70, 74, 76, 77, 82, 83, 84, 86, 88, 200};
    ASSERT_EQ(expected.size(), 47u);
    EXPECT_EQ(swfrt::get_tag_loader_count(), 47);
    for (int code = 0; code < 256; ++code) {
        swfrt::tag_loader loader = nullptr;
        const bool found = swfrt::get_tag_loader(code, &loader);
        EXPECT_EQ(found, expected.count(code) == 1) << code;
        // A missing code must leave the pointer null, so a caller may test either the result or
        // the pointer.
        EXPECT_EQ(loader != nullptr, found) << code;
    }
    swfrt::ensure_loaders_registered();
    EXPECT_EQ(swfrt::get_tag_loader_count(), 47);
    swfrt::clears_tag_loaders();
    EXPECT_FALSE(swfrt::is_tag_loaders_initialized());
    EXPECT_FALSE(swfrt::get_tag_loader(0, nullptr));
    swfrt::clears_tag_loaders();
}

} // namespace
