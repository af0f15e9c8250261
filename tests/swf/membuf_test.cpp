/*
 * Checks how the byte buffer's capacity follows its size, in steps of 256 except after a shrink,
 * and that contents survive each move.
 */
#include <gtest/gtest.h>

#include "swf/membuf.h"

using swfrt::membuf;

namespace {

TEST(Membuf, CapacityMovesInSteps)
{
    membuf a;
    EXPECT_EQ(a.capacity(), 0);
    // Even a resize to 0 allocates the first step; only an untouched buffer has capacity 0.
    a.resize(0);
    EXPECT_EQ(a.capacity(), 256);
    membuf b;
    b.resize(300);
    EXPECT_EQ(b.capacity(), 512);
    b.bytes()[199] = 7;
    // 200 bytes fit one step, so the block gets smaller, yet byte 199, the last one kept, must
    // survive.
    b.resize(200);
    EXPECT_EQ(b.capacity(), 256);
    EXPECT_EQ(b.bytes()[199], 7);
    membuf c;
    for (int i = 0; i < 256; ++i)
        c.append(static_cast<uint8_t>(i));
    EXPECT_EQ(c.capacity(), 256);
    // 256 bytes fill the step exactly; byte 257 forces the next one.
    c.append(1);
    EXPECT_EQ(c.size(), 257);
    EXPECT_EQ(c.capacity(), 512);
    EXPECT_EQ(c.bytes()[255], 255);
}

TEST(Membuf, ShrinkThenAppend)
{
    membuf b;
    b.resize(300);
    b.shrink();
    EXPECT_EQ(b.capacity(), 300);
    b.append(9);
    // 301 bytes round up to 512, back on the steps.
    EXPECT_EQ(b.capacity(), 512);
    EXPECT_EQ(b.size(), 301);
    membuf empty;
    empty.resize(0);
    empty.shrink();  // a block of 0: still freed on destruction
    EXPECT_EQ(empty.capacity(), 0);
}

TEST(Membuf, AppendBytes)
{
    membuf b("abc", 3);
    b.append("defg", 4);
    EXPECT_EQ(b.size(), 7);
    EXPECT_EQ(std::string(static_cast<const char*>(b.data()), 7), "abcdefg");
    b.resize(-5);  // negative sizes count as 0
    EXPECT_EQ(b.size(), 0);
}

} // namespace
