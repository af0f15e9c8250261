// The watch towers' table: sums of enemy influence around a position,
// recomputed about once in 15 calls per slot in use.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/AIWatchTowers.h"
#include "world/InfluMap.h"

namespace {

std::vector<std::pair<int, int>> s_vCalls;

void Record(int slot, int flags)
{
    s_vCalls.emplace_back(slot, flags);
}

class AIWatchTowersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(CInfluMap::m_uValues, 0, sizeof CInfluMap::m_uValues);
        s_vCalls.clear();
    }
    void TearDown() override { std::memset(CInfluMap::m_uValues, 0, sizeof CInfluMap::m_uValues); }

    static void Influence(int sx, int sy, int total, int team, int share)
    {
        CInfluMap::m_uValues[sy + 1][sx][0] = static_cast<uint16_t>(total);
        CInfluMap::m_uValues[sy + 1][sx][team] = static_cast<uint16_t>(share);
    }

    CAIWatchTowers m_cTowers;
};

} // namespace

TEST_F(AIWatchTowersTest, TheSumCoversTheNineteenSquaresAroundLessTheOwnParty)
{
    // Around square (5, 5): the square itself, a ring-1 and a ring-2
    // neighbour count; a square three away does not.
    Influence(5, 5, 10, 2, 4);
    Influence(6, 6, 7, 2, 0);
    Influence(3, 5, 5, 3, 5);
    Influence(8, 5, 100, 2, 0);
    const int slot = m_cTowers.AddWatchTower(5 * 16 + 3, 5 * 16 + 9, 2);
    ASSERT_EQ(slot, 0);
    m_cTowers.CalculateAll();
    EXPECT_EQ(m_cTowers.Slot(slot).Sum(), 6 + 7 + 5);
    EXPECT_EQ(m_cTowers.Slot(slot).Party(), 2);
    EXPECT_EQ(m_cTowers.Slot(slot).X(), 83);
    EXPECT_EQ(m_cTowers.Slot(slot).Y(), 89);
    EXPECT_TRUE(s_vCalls.empty());
    // At the map's corner the squares outside are left out.
    const int corner = m_cTowers.AddWatchTower(0, 0, 1);
    Influence(0, 0, 3, 1, 0);
    Influence(1, 1, 2, 1, 0);
    m_cTowers.CalculateAll();
    EXPECT_EQ(m_cTowers.Slot(corner).Sum(), 5);
}

TEST_F(AIWatchTowersTest, EachSlotIsRecomputedAboutOnceInFifteenCalls)
{
    m_cTowers.RegisterCallback(&Record);
    Influence(2, 2, 9, 1, 0);
    m_cTowers.AddWatchTower(40, 40, 1);  // square (2, 2)
    m_cTowers.AddWatchTower(400, 400, 1);
    m_cTowers.AddWatchTower(800, 100, 1);
    for (int call = 0; call < 15; ++call)
        m_cTowers.CalculateAndCallback();
    // Three slots: one recomputation every fifth call, in cyclic order.
    ASSERT_EQ(s_vCalls.size(), 3u);
    EXPECT_EQ(s_vCalls[0], std::make_pair(0, 2 | 1));  // changed, above 0
    EXPECT_EQ(s_vCalls[1], std::make_pair(1, 0));
    EXPECT_EQ(s_vCalls[2], std::make_pair(2, 0));
    for (int call = 0; call < 15; ++call)
        m_cTowers.CalculateAndCallback();
    ASSERT_EQ(s_vCalls.size(), 6u);
    EXPECT_EQ(s_vCalls[3], std::make_pair(0, 1));  // unchanged, above 0
    m_cTowers.RemoveWatchTower(1);
    m_cTowers.RemoveWatchTower(2);
    s_vCalls.clear();
    for (int call = 0; call < 30; ++call)
        m_cTowers.CalculateAndCallback();
    EXPECT_EQ(s_vCalls.size(), 2u);
    for (const auto& c : s_vCalls)
        EXPECT_EQ(c.first, 0);
}

TEST_F(AIWatchTowersTest, TheTableIsSmallAndRefusesBadParties)
{
    EXPECT_EQ(m_cTowers.AddWatchTower(1, 1, 0), -1);
    EXPECT_EQ(m_cTowers.AddWatchTower(1, 1, 9), -1);
    EXPECT_EQ(m_cTowers.AddWatchTower(-1, 1, 1), -1);
    for (int i = 0; i < CAIWatchTowers::kSlots; ++i)
        EXPECT_EQ(m_cTowers.AddWatchTower(i, i, 1), i);
    EXPECT_EQ(m_cTowers.AddWatchTower(5, 5, 1), -1);
    EXPECT_EQ(m_cTowers.UsedSlots(), CAIWatchTowers::kSlots);
    // The default callback does nothing; without slots nothing runs.
    m_cTowers.Clear();
    m_cTowers.CalculateAndCallback();
    EXPECT_EQ(m_cTowers.UsedSlots(), 0);
    EXPECT_NE(g_pWatchTowers, nullptr);
}
