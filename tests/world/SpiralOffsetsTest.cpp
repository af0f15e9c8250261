/*
 * Checks a constant table of hex offsets that is ordered outwards from the centre, where each
 * record carries a ring and a direction. First and Last give the index range of a ring, and a
 * second table bounds the row distance reached up to each ring. Some tests compare against listed
 * values; the others walk the whole table and check rules such as no duplicates, rings that never
 * decrease and sixfold symmetry. Up to ring 7 the ranges hold true hex rings, but farther out the
 * ring number can be smaller than the hex distance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"

namespace {

using Table = CSpiralOffsets;

// Linear search that stops at kOffsetCount, so the zero records behind the real ones are not
// looked at. Returns -1 for an offset that is not in the table, which callers must check before
// indexing.
int IndexOf(int dx, int dy)
{
    for (int i = 0; i < Table::kOffsetCount; ++i)
        if (Table::m_sOffsets[i].dx == dx && Table::m_sOffsets[i].dy == dy)
            return i;
    return -1;
}

TEST(SpiralOffsetsTest, RingsZeroToSevenAreTheHexRings)
{
    // Ring r has 6 * r elements, so its last index is 3 * r * (r + 1): 18 for ring 2 and 168 for
    // ring 7.
    const std::pair<int, int> ranges[8] = {{0, 0}, {1, 6}, {7, 18}, {19, 36}, {37, 60}, {61, 90}, {91, 126}, {127, 168}};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(Table::First(r), ranges[r].first) << r;
        EXPECT_EQ(Table::Last(r), ranges[r].second) << r;
        std::set<std::pair<int, int>> seen;
        for (int i = Table::First(r); i <= Table::Last(r); ++i) {
            const SSpiralOffset& o = Table::m_sOffsets[i];
            EXPECT_EQ(Grid::Distance(o.dx, o.dy), r) << i;
            EXPECT_EQ(o.ring, r) << i;
            seen.insert({o.dx, o.dy});
        }
        // Distance alone would let a repeated offset pass. With 6 * r distinct offsets at distance
        // r, the ring is complete.
        EXPECT_EQ(static_cast<int>(seen.size()), r == 0 ? 1 : 6 * r);
    }
}

TEST(SpiralOffsetsTest, FirstRingsInTheirListedOrder)
{
    // Each row is dx, dy and the expected direction.
    const int ring2[12][3] = {{1, -1, 0}, {2, 0, 0}, {2, 1, 1}, {2, 2, 1}, {1, 2, 2}, {0, 2, 2},
                              {-1, 1, 3}, {-2, 0, 3}, {-2, -1, 4}, {-2, -2, 4}, {-1, -2, 5}, {0, -2, 5}};
    const int ring3[18][2] = {{3, 1},  {2, 3},  {-1, 2}, {-3, -1}, {-2, -3}, {1, -2}, {3, 2},  {1, 3},  {-2, 1},
                              {-3, -2}, {-1, -3}, {2, -1}, {3, 0},  {3, 3},   {0, 3},   {-3, 0}, {-3, -3}, {0, -3}};
    const SSpiralOffset& c = Table::m_sOffsets[0];
    EXPECT_TRUE(c.dx == 0 && c.dy == 0 && c.ring == 0 && c.direction == 0);
    for (int d = 0; d < 6; ++d) {
        // Ring 1 must follow the neighbour table, so that index 1 + d is the step in direction d.
        EXPECT_EQ(Table::m_sOffsets[1 + d].dx, g_sNeighborPoints[d].dx);
        EXPECT_EQ(Table::m_sOffsets[1 + d].dy, g_sNeighborPoints[d].dy);
        EXPECT_EQ(Table::m_sOffsets[1 + d].direction, d);
    }
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(Table::m_sOffsets[7 + i].dx, ring2[i][0]) << i;
        EXPECT_EQ(Table::m_sOffsets[7 + i].dy, ring2[i][1]) << i;
        EXPECT_EQ(Table::m_sOffsets[7 + i].direction, ring2[i][2]) << i;
    }
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(Table::m_sOffsets[19 + i].dx, ring3[i][0]) << i;
        EXPECT_EQ(Table::m_sOffsets[19 + i].dy, ring3[i][1]) << i;
    }
}

TEST(SpiralOffsetsTest, RingsOfTheListedOffsets)
{
    // Each row is dx, dy and the expected ring. (23, 10) is 23 hex steps away but belongs to ring
    // 20.
    const int cases[][3] = {{7, 0, 7}, {7, 7, 7}, {8, 3, 8}, {8, 4, 7}, {23, 10, 20}, {23, 13, 21}};
    for (const auto& c : cases) {
        const int i = IndexOf(c[0], c[1]);
        ASSERT_GE(i, 0) << c[0] << "," << c[1];
        EXPECT_EQ(Table::m_sOffsets[i].ring, c[2]) << c[0] << "," << c[1];
    }
    // (8, 4) carries ring 7 but lies after the range of ring 7.
    const int late = IndexOf(8, 4);
    EXPECT_GT(late, Table::Last(7));
    EXPECT_LT(late, Table::First(8));
}

TEST(SpiralOffsetsTest, EveryOffsetOnceAndRingsNeverDecrease)
{
    // The entry after ring 74 is an empty range: its first is one more than its last, so a loop
    // from first to last does nothing.
    EXPECT_EQ(Table::m_sFirstLast[75].first, Table::kOffsetCount);
    EXPECT_EQ(Table::m_sFirstLast[75].last, Table::kOffsetCount - 1);
    std::set<std::pair<int, int>> seen;
    int maxComponent = 0;
    for (int i = 0; i < Table::kOffsetCount; ++i) {
        const SSpiralOffset& o = Table::m_sOffsets[i];
        EXPECT_TRUE(seen.insert({o.dx, o.dy}).second) << "duplicate at " << i;
        if (i > 0) {
            EXPECT_GE(o.ring, Table::m_sOffsets[i - 1].ring) << i;
        }
        maxComponent = std::max({maxComponent, std::abs(o.dx), std::abs(o.dy)});
    }
    EXPECT_EQ(maxComponent, 85);
    // The records from kOffsetCount to kRecordCount are all zero. They look like the centre, so a
    // walk over the table has to end at kOffsetCount.
    for (int i = Table::kOffsetCount; i < Table::kRecordCount; ++i) {
        const SSpiralOffset& o = Table::m_sOffsets[i];
        EXPECT_TRUE(o.dx == 0 && o.dy == 0 && o.ring == 0 && o.direction == 0);
    }
}

TEST(SpiralOffsetsTest, FromRingThreeOnGroupsOfSixRotationsInDirectionOrder)
{
    // Each step turns the offset by one sector through (dx, dy) -> (dx - dy, dx): (3, 1) gives (2,
    // 3), then (-1, 2), (-3, -1), (-2, -3) and (1, -2). Rings 1 and 2 are left out; ring 2 is
    // listed in another order.
    for (int i = Table::First(3); i < Table::kOffsetCount; i += 6) {
        const SSpiralOffset& a = Table::m_sOffsets[i];
        EXPECT_EQ(Grid::Area(a.dx, a.dy), 0) << "a group starts in sector 0 at " << i;
        for (int k = 1; k < 6; ++k) {
            const SSpiralOffset& p = Table::m_sOffsets[i + k - 1];
            const SSpiralOffset& q = Table::m_sOffsets[i + k];
            EXPECT_EQ(q.dx, p.dx - p.dy) << i + k;
            EXPECT_EQ(q.dy, p.dx) << i + k;
            EXPECT_EQ(q.ring, p.ring);
            EXPECT_EQ(q.direction, (p.direction + 1) % 6) << i + k;
        }
    }
}

TEST(SpiralOffsetsTest, DirectionsOnSectorBorders)
{
    // The border line dx = 2 * dy is not treated alike at every distance: (2, 1) has direction 1,
    // while (4, 2) and (6, 3) have direction 0.
    const int cases[][3] = {{2, 1, 1}, {1, 2, 2}, {1, -1, 0}, {4, 2, 0}, {6, 3, 0}, {5, 0, 0}, {3, 1, 0}, {5, 4, 1}};
    for (const auto& c : cases) {
        const int i = IndexOf(c[0], c[1]);
        ASSERT_GE(i, 0);
        EXPECT_EQ(Table::m_sOffsets[i].direction, c[2]) << c[0] << "," << c[1];
    }
}

TEST(SpiralOffsetsTest, RangesTileTheTable)
{
    int next = 0;
    for (int r = 0; r <= Table::kMaxRing; ++r) {
        const int first = Table::First(r), last = Table::Last(r);
        // A gap before a range is allowed because of records like (8, 4), which carry ring 7 but
        // lie behind Last(7).
        EXPECT_GE(first, next) << r;
        EXPECT_LE(first, last) << r;
        // Between two ranges only records of the earlier ring lie.
        for (int i = next; i < first; ++i)
            EXPECT_EQ(Table::m_sOffsets[i].ring, r - 1) << i;
        for (int i = first; i <= last; ++i)
            EXPECT_EQ(Table::m_sOffsets[i].ring, r) << i;
        next = last + 1;
    }
    for (int i = next; i < Table::kOffsetCount; ++i)
        EXPECT_EQ(Table::m_sOffsets[i].ring, Table::kMaxRing);
}

TEST(SpiralOffsetsTest, MaxDistsFollowTheTable)
{
    std::map<int, int> largest;
    for (int i = 0; i < Table::kOffsetCount; ++i) {
        const SSpiralOffset& o = Table::m_sOffsets[i];
        largest[o.ring] = std::max(largest[o.ring], std::abs(o.dy));
    }
    int running = 0;
    for (int r = 0; r <= Table::kMaxRing; ++r) {
        // The bound is a running maximum, so the value for ring r covers the smaller rings too and
        // never falls.
        running = std::max(running, largest[r]);
        EXPECT_EQ(Table::m_uMaxDists[r], running) << r;
    }
    // Ring 7 has 8 here, not 7: (8, 4) carries ring 7, and so does its rotation (4, 8), which
    // reaches 8 rows away.
    const int listed[] = {0, 1, 2, 3, 4, 5, 6, 8, 9};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(Table::m_uMaxDists[r], listed[r]);
    EXPECT_EQ(Table::m_uMaxDists[13], 14);
    EXPECT_EQ(Table::m_uMaxDists[74], 85);
}

} // namespace
