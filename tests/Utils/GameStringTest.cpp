/*
 * Tests game_string across its two storage modes: text of up to 49 characters stays inside the
 * object, and from 50 on it sits in a tracked heap block. Make builds strings of a given length
 * from the repeating alphabet of Letters, and the tests resize, append, assign and move them
 * around that switch. Comparing c_str() pointers shows whether a buffer was kept, copied or handed
 * over.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Utils/GameAlloc.h"
#include "Utils/game_string.h"

namespace {

std::string Letters(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

game_string Make(int n) { return game_string(Letters(n).c_str()); }

TEST(GameString, SwitchesToTheHeapAtFiftyWithTheMaskedCapacities)
{
    game_string s = Make(49);
    EXPECT_TRUE(s.is_inline());
    EXPECT_EQ(s.length(), 49);

    s += 'x';
    ASSERT_FALSE(s.is_inline());
    EXPECT_EQ(s.length(), 50);
    EXPECT_EQ(s.capacity(), 69);
    // The buffer is a tracked block charged to the game.
    MemoryBlockInfo info{};
    ASSERT_TRUE(GetMemoryBlockInfo(s.c_str(), info));
    EXPECT_EQ(info.counter, &g_memoryAllocSize);
    EXPECT_EQ(info.size, 72);

    // 51 characters would fit in 69, yet the capacity drops to 64: it follows from the new length,
    // not from what the buffer already holds.
    s += 'y';
    EXPECT_EQ(s.capacity(), 64);
    EXPECT_EQ(std::string(s.c_str()), Letters(49) + "xy");
}

TEST(GameString, HeapResizesFollowTheCapacityRule)
{
    // Length 101 maps to the same 144 as 100, so the buffer stays; 60 maps to 64 and gives the
    // larger one up.
    struct Step { int length; int capacity; bool reallocated; };
    const Step steps[] = {{100, 144, true}, {101, 144, false}, {60, 64, true}, {60, 64, false}};
    game_string s = Make(55);  // heap mode
    for (const Step& st : steps) {
        const char* before = s.c_str();
        int cap = s.capacity();
        s.resize(st.length);
        EXPECT_EQ(s.length(), st.length);
        EXPECT_EQ(s.capacity(), st.capacity) << st.length;
        if (!st.reallocated) {
            EXPECT_EQ(s.c_str(), before) << st.length;
            EXPECT_EQ(cap, st.capacity);
        }
        EXPECT_EQ(s.c_str()[st.length], 0);
    }
}

TEST(GameString, ShrinkingBelowFiftyReturnsInlineAndReleasesTheBuffer)
{
    int blocks = GetMemoryBlockCount();
    int charged = GetGameMemoryUsage();
    {
        game_string s = Make(60);
        EXPECT_EQ(GetMemoryBlockCount(), blocks + 1);
        s.resize(49);
        EXPECT_TRUE(s.is_inline());
        EXPECT_EQ(std::string(s.c_str()), Letters(49));
        EXPECT_EQ(GetMemoryBlockCount(), blocks);
        EXPECT_EQ(GetGameMemoryUsage(), charged);
    }
    EXPECT_EQ(GetGameMemoryUsage(), charged);
}

TEST(GameString, ResizeToOwnLengthChangesNothing)
{
    game_string s = Make(70);
    const char* p = s.c_str();
    int cap = s.capacity();
    s.resize(70);
    EXPECT_EQ(s.c_str(), p);
    EXPECT_EQ(s.capacity(), cap);
}

TEST(GameString, Substr)
{
    struct Case { int from; int size; const char* expected; };
    // A size past the end is cut to what is left, and from equal to the length gives an empty
    // string. 3 + 0x7FFFFFFF is beyond int, so the cut must not rely on that sum.
    const Case cases[] = {{2, 100, "cdef"}, {6, 3, ""}, {0, 6, "abcdef"}, {1, 2, "bc"}, {3, 0x7FFFFFFF, "def"}};
    game_string s("abcdef");
    for (const Case& c : cases)
        EXPECT_STREQ(s.substr(c.from, c.size).c_str(), c.expected) << c.from << "," << c.size;
    EXPECT_STREQ(Make(80).substr(10, 60).c_str(), Letters(80).substr(10, 60).c_str());
}

TEST(GameString, Find)
{
    game_string s("abcabc");
    struct Case { char ch; int start; int expected; };
    // Searching for '\0' finds the terminator at index 6, the length; a start past the end or
    // below zero finds nothing.
    const Case cases[] = {{'b', 0, 1}, {'b', 2, 4}, {'x', 0, -1}, {'\0', 0, 6}, {'c', 6, -1},
                          {'a', 7, -1}, {'a', 1000, -1}, {'a', -1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(s.find(c.ch, c.start), c.expected) << int(c.ch) << " from " << c.start;
    EXPECT_EQ(s.find("bc"), 1);
    EXPECT_EQ(s.find(""), 0);
    EXPECT_EQ(s.find("cb"), -1);
    EXPECT_EQ(s.find(static_cast<const char*>(nullptr)), -1);
}

TEST(GameString, AppendsNullsAndSelfAssignment)
{
    game_string s("abc");
    s += '\0';
    EXPECT_STREQ(s.c_str(), "abc");
    EXPECT_EQ(s.length(), 3);
    // Assigning null keeps the old text, unlike constructing from null, which gives an empty
    // string.
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "abc");
    game_string& self = s;
    s = self;
    EXPECT_STREQ(s.c_str(), "abc");
    game_string h = Make(70);
    game_string& hself = h;
    h = hself;
    EXPECT_EQ(std::string(h.c_str()), Letters(70));
    EXPECT_STREQ((s + "de").c_str(), "abcde");
    s += "de";
    s += game_string("fg");
    EXPECT_STREQ(s.c_str(), "abcdefg");
}

// Appending or assigning a string's own text, across every mode change.
TEST(GameString, OwnTextAsSource)
{
    // 24 doubles to 48 and stays inline, 25 doubles to 50 and moves to the heap, while 50 and
    // above start there.
    for (int n : {0, 3, 24, 25, 30, 49, 50, 60, 100}) {
        std::string ref = Letters(n);
        game_string s(ref.c_str());
        s += s;
        EXPECT_EQ(std::string(s.c_str()), ref + ref) << n;

        // The offsets take the whole text, its second half, its last character and the empty tail;
        // n - (n > 0) stays 0 for an empty string.
        for (int k : {0, n / 2, n - (n > 0), n}) {
            game_string t(ref.c_str());
            t += t.c_str() + k;
            EXPECT_EQ(std::string(t.c_str()), ref + ref.substr(k)) << n << " +k " << k;

            game_string u(ref.c_str());
            // With n 60 and k 30 the source lies in the heap buffer that the change to inline mode
            // gives up, so the text must be copied before the release.
            u = u.c_str() + k;
            EXPECT_EQ(std::string(u.c_str()), ref.substr(k)) << n << " =k " << k;
            EXPECT_EQ(u.is_inline(), n - k <= 49);
        }
    }
}

TEST(GameString, CopiesOwnTheirBuffersAndMovesTakeThem)
{
    game_string a = Make(80);
    game_string b(a);
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_TRUE(a == b);
    b.data()[0] = 'Z';
    EXPECT_EQ(a.c_str()[0], 'a');

    const char* p = a.c_str();
    game_string c(std::move(a));
    EXPECT_EQ(c.c_str(), p);
    EXPECT_TRUE(a.empty());  // NOLINT: moved-from is empty by contract
    a = std::move(c);
    EXPECT_EQ(a.c_str(), p);
    game_string d("short");
    d = std::move(a);
    EXPECT_EQ(d.c_str(), p);
}

TEST(GameString, OrdersByteWiseForMapKeys)
{
    EXPECT_TRUE(game_string("ab") < game_string("abc"));
    // As a signed char 0xff would be -1 and sort before 'a'; the order has to compare unsigned
    // bytes.
    EXPECT_TRUE(game_string("a") < game_string("\xff"));
    EXPECT_FALSE(game_string("b") < game_string("a"));
    EXPECT_TRUE(game_string("x") == "x");
    EXPECT_TRUE(game_string("x") != game_string("y"));
    std::map<game_string, int> m;
    m[game_string("GOOD_WINE")] = 2;
    m[game_string("GOOD_BREAD")] = 1;
    EXPECT_EQ(m.begin()->second, 1);
    EXPECT_EQ(m[game_string("GOOD_WINE")], 2);
}

TEST(GameString, NullTextConstructsEmpty)
{
    game_string s(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.empty());
    EXPECT_STREQ(s.c_str(), "");
}

TEST(Lstr, IsAnInequalityTest)
{
    lstr differ;
    EXPECT_FALSE(differ("abc", "abc"));
    // True in both argument orders, so lstr can't serve as the less-than of an ordered container.
    EXPECT_TRUE(differ("abc", "abd"));
    EXPECT_TRUE(differ("abd", "abc"));
}

using GameStringDeathTest = ::testing::Test;

TEST_F(GameStringDeathTest, BrokenPreconditionsStop)
{
    game_string s("abcdef");
    EXPECT_DEATH(s.resize(-1), "Assertion `new_size >= 0' failed");
    // The length is 6, so 7 is the first start refused; the patterns are regular expressions,
    // hence the escaped parentheses.
    EXPECT_DEATH(s.substr(7, 1), "Assertion `from <= length\\(\\)' failed");
    EXPECT_DEATH(s.substr(2, -1), "Assertion `new_size >= 0' failed");
    EXPECT_DEATH(s.substr(-1, 2), "Assertion `from >= 0' failed");
}

} // namespace
