/*
 * Pins down the storage rules of swfrt::array: when it grows, when it gives memory back, and how
 * it treats slots borrowed from the caller. Arrays of int make capacities and addresses easy to
 * compare, while arrays of vx_string exercise elements that must be constructed, copied and
 * destroyed.
 */
#include <gtest/gtest.h>

#include <string>

#include "swf/container.h"

using swfrt::array;

namespace {

TEST(Array, GrowthRule)
{
    array<int> a;
    // A push that does not fit grows to n + n / 2 slots, n being the new size: 1 gives 1, 2 gives
    // 3, 4 gives 6 and 7 gives 10.
    const int expected[] = {1, 3, 3, 6, 6, 6, 10};
    for (int i = 0; i < 7; ++i) {
        a.push_back(i);
        EXPECT_EQ(a.capacity(), expected[i]) << i;
    }
    // 11 exceeds the 10 slots, so the same rule gives 11 + 5 = 16. Shrinking to 0 keeps them, and
    // an explicit reserve is exact.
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
    // Drops the original first string, of length 40, which the insert had shifted to index 1; the
    // one of length 41 takes its place.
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
    // The array points into room, so room must outlive it; declaring room first ensures that.
    array<int> a(room, 4);
    for (int i = 0; i < 4; ++i)
        a.push_back(i);
    EXPECT_FALSE(a.owns_storage());
    EXPECT_EQ(a.begin(), room);
    a.reserve(100);  // ignored for borrowed storage
    EXPECT_EQ(a.capacity(), 4);
    // The fifth element has no borrowed slot left, so the array moves to storage of its own and
    // takes the first four along.
    a.push_back(4);
    EXPECT_TRUE(a.owns_storage());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], i);
}

TEST(Array, PushDefaultGrowsAsResizeDoes)
{
    // Each start: the elements it holds and whether they sit in borrowed
    // room of that many slots (0: the array's own storage).
    struct start {
        const char* name;
        int size;
        int reserve;
        int borrowed;
    } starts[] = {{"empty", 0, 0, 0},        {"full", 3, 0, 0},          {"room left", 2, 8, 0},
                  {"borrowed full", 4, 0, 4}, {"borrowed room", 1, 0, 4}, {"after release", 0, 0, 0}};
    for (const start& s : starts) {
        // Raw room: the array makes and ends the elements in it.
        alignas(swfrt::vx_string) unsigned char room_a[4 * sizeof(swfrt::vx_string)];
        alignas(swfrt::vx_string) unsigned char room_b[4 * sizeof(swfrt::vx_string)];
        auto* slots_a = reinterpret_cast<swfrt::vx_string*>(room_a);
        auto* slots_b = reinterpret_cast<swfrt::vx_string*>(room_b);
        // The conditional builds the array in place, so a borrowing one keeps pointing at its
        // slots. Each array gets separate room, since both go through the same steps.
        array<swfrt::vx_string> pushed =
            s.borrowed ? array<swfrt::vx_string>(slots_a, s.borrowed) : array<swfrt::vx_string>();
        array<swfrt::vx_string> resized =
            s.borrowed ? array<swfrt::vx_string>(slots_b, s.borrowed) : array<swfrt::vx_string>();
        for (array<swfrt::vx_string>* a : {&pushed, &resized}) {
            if (s.reserve)
                a->reserve(s.reserve);
            for (int i = 0; i < s.size; ++i)
                a->push_back(swfrt::vx_string(std::string(40, static_cast<char>('a' + i)).c_str()));
            if (std::string(s.name) == "after release") {
                a->push_back(swfrt::vx_string("gone"));
                a->release_buffer();
            }
        }
        swfrt::vx_string& added = pushed.push_default();
        resized.resize(resized.size() + 1);
        EXPECT_EQ(&added, &pushed.back()) << s.name;
        EXPECT_TRUE(added.is_empty()) << s.name;
        added = "new";  // the element is the array's to keep
        EXPECT_EQ(pushed.size(), resized.size()) << s.name;
        // For "full", the fourth element gives 4 + 2 = 6 slots on both sides; "room left" stays at
        // the 8 it reserved.
        EXPECT_EQ(pushed.capacity(), resized.capacity()) << s.name;
        EXPECT_EQ(pushed.owns_storage(), resized.owns_storage()) << s.name;
        // One element in four borrowed slots leaves space for the new one, whereas "borrowed full"
        // has to spill to its own storage.
        EXPECT_EQ(pushed.owns_storage(), std::string(s.name) != "borrowed room") << s.name;
        for (int i = 0; i < s.size; ++i)
            EXPECT_EQ(pushed[i], resized[i]) << s.name << " " << i;
        EXPECT_EQ(pushed.back(), "new") << s.name;
    }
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
    // Swapping with itself must not empty the array.
    b.swap(b);
    EXPECT_EQ(b.size(), 10);
    // Borrowed storage is never handed to another array: copied instead.
    int room[3];
    array<int> c(room, 3);
    c.push_back(42);
    // b was declared before room and is destroyed after it, so taking over the pointer would leave
    // b with dead storage. In return c receives 10 elements, more than its 3 borrowed slots can
    // hold.
    b.swap(c);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0], 42);
    EXPECT_NE(b.begin(), room);
    ASSERT_EQ(c.size(), 10);
    EXPECT_EQ(c[4], 4);
}

} // namespace
