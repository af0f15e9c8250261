#include <gtest/gtest.h>

#include "swf/container.h"

using swfrt::array;

namespace {

TEST(Array, GrowthRule)
{
    array<int> a;
    const int expected[] = {1, 3, 3, 6, 6, 6, 10};
    for (int i = 0; i < 7; ++i) {
        a.push_back(i);
        EXPECT_EQ(a.capacity(), expected[i]) << i;
    }
    a.resize(11);
    EXPECT_EQ(a.capacity(), 16);
    EXPECT_EQ(a[10], 0);  // new numbers are zeroed
    a.resize(0);
    EXPECT_EQ(a.capacity(), 16);
    a.release_buffer();
    EXPECT_EQ(a.capacity(), 0);
    a.reserve(4);
    EXPECT_EQ(a.capacity(), 4);
    a.reserve(0);
    EXPECT_EQ(a.capacity(), 0);
}

TEST(Array, ElementsLiveAndDie)
{
    array<swfrt::vx_string> a;
    for (int i = 0; i < 30; ++i)
        a.push_back(swfrt::vx_string(std::string(static_cast<size_t>(i + 40), 'a' + i % 26).c_str()));
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(a[i].length(), i + 40);
    a.push_back(a[3]);  // an element of the array itself
    EXPECT_EQ(a.back(), a[3]);
    a.insert(0, swfrt::vx_string("first"));
    a.remove(1);
    EXPECT_EQ(a[0], "first");
    EXPECT_EQ(a[1].length(), 41);
    array<swfrt::vx_string> b(a);
    EXPECT_EQ(b.size(), a.size());
    EXPECT_EQ(b[5], a[5]);
    a.pop_back();
    EXPECT_EQ(a.size(), b.size() - 1);
}

TEST(Array, BorrowedStorageSpillsToTheHeap)
{
    int room[4];
    array<int> a(room, 4);
    for (int i = 0; i < 4; ++i)
        a.push_back(i);
    EXPECT_FALSE(a.owns_storage());
    EXPECT_EQ(a.begin(), room);
    a.reserve(100);  // ignored for borrowed storage
    EXPECT_EQ(a.capacity(), 4);
    a.push_back(4);
    EXPECT_TRUE(a.owns_storage());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], i);
}

TEST(Array, SwapExchangesElements)
{
    array<int> a;
    array<int> b;
    for (int i = 0; i < 10; ++i)
        a.push_back(i);
    const int* storage = a.begin();
    a.swap(b);
    EXPECT_EQ(a.size(), 0);
    ASSERT_EQ(b.size(), 10);
    EXPECT_EQ(b.begin(), storage);  // the block moved, not the elements
    EXPECT_EQ(b[9], 9);
    b.swap(b);
    EXPECT_EQ(b.size(), 10);
    // Borrowed storage is never handed to another array: copied instead.
    int room[3];
    array<int> c(room, 3);
    c.push_back(42);
    b.swap(c);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0], 42);
    EXPECT_NE(b.begin(), room);
    ASSERT_EQ(c.size(), 10);
    EXPECT_EQ(c[4], 4);
}

} // namespace
