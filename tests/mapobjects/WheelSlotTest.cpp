/*
 * Checks CWheelSlot, a queue of 16-bit ids, against a plain vector kept front to back as its
 * model. The first test pushes, removes and pops on both sides and compares them; the second
 * covers refilling a used queue with Assign.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mapobjects/WheelSlot.h"

namespace {

std::vector<uint16_t> FrontToBack(const CWheelSlot& q)
{
    return std::vector<uint16_t>(q.begin(), q.end());
}

// Pushes 1..n at the front, removes the given ids, and checks the order
// left, the look-ahead and the pops, past the first growth of the room.
TEST(WheelSlot, KeepsFrontOrderThroughGrowthAndRemoval)
{
    struct SCase {
        int pushed;
        std::vector<uint16_t> removed;
    };
    // The ids to remove include the newest, the oldest and a repeated 7, whose second removal must
    // return false.
    const SCase cases[] = {{1, {}}, {64, {64}}, {65, {1, 65}}, {200, {7, 100, 7}}, {130, {130, 129, 1}}};
    for (const SCase& c : cases) {
        CWheelSlot q;
        std::vector<uint16_t> expected;  // front to back
        for (int id = 1; id <= c.pushed; ++id) {
            q.push_front(static_cast<uint16_t>(id));
            expected.insert(expected.begin(), static_cast<uint16_t>(id));
        }
        for (uint16_t id : c.removed) {
            auto it = std::find(expected.begin(), expected.end(), id);
            EXPECT_EQ(q.RemoveFirst(id), it != expected.end()) << c.pushed << " remove " << id;
            if (it != expected.end())
                expected.erase(it);
        }
        ASSERT_EQ(FrontToBack(q), expected) << c.pushed;
        ASSERT_EQ(q.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            // The look-ahead gives the fourth id from the front, or the back one when fewer are
            // left: with two left, min(3, 1) picks the last.
            EXPECT_EQ(q.FromFrontOrBack(3), expected[std::min<size_t>(3, expected.size() - 1 - i) + i]);
            EXPECT_EQ(q.pop_front(), expected[i]);
        }
        EXPECT_TRUE(q.empty());
    }
}

TEST(WheelSlot, AssignTakesIdsFrontToBackAndGrowsOnFromThere)
{
    CWheelSlot q;
    q.push_front(9);
    q.Assign({3, 4, 5});
    q.push_front(2);
    EXPECT_EQ(FrontToBack(q), (std::vector<uint16_t>{2, 3, 4, 5}));
    EXPECT_FALSE(q.RemoveFirst(9));
}

} // namespace
