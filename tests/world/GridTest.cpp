/*
 * Checks the hex grid arithmetic and the tables built on it: distance, direction and area of an
 * offset, the ring tables, the index offsets for a given map width and the packed positions. The
 * neighbour table g_sNeighborPoints is the common reference, and its order of six directions must
 * be the same in all the other tables.
 */
#include <gtest/gtest.h>

#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/NeighborRelIndices.h"
#include "world/SurroundingHexPointsIndices.h"
#include "world/Y16X16.h"

namespace {

struct SCase {
    int dx, dy, expected;
};

TEST(GridTest, DistanceCases)
{
    // With equal signs the distance is the larger part, because (1, 1) is a single step: {-3, -2}
    // gives 3. With opposite signs the parts add up: {3, -2} gives 5.
    const SCase cases[] = {{3, -2, 5}, {-3, -2, 3}, {0, -4, 4}, {0, 0, 0}, {4, 0, 4}, {-2, 5, 7}, {3, 3, 3}, {-1, -6, 6}};
    for (const SCase& c : cases)
        EXPECT_EQ(Grid::Distance(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(Grid::Distance(0.5f, -0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Grid::Distance(2.5f, -1.5f), 4.0f);
}

TEST(GridTest, DirectionCases)
{
    // The zero offset has no direction but still has to give a fixed answer, 2.
    const SCase cases[] = {
        {1, 0, 0}, {1, 1, 1}, {0, 1, 2}, {-1, 0, 3}, {-1, -1, 4}, {0, -1, 5}, {0, 0, 2}, {4, 1, 0},
        // On a border the counter-clockwise direction wins.
        {3, 1, 1}, {1, 3, 2}, {-1, 1, 3}, {-3, -1, 4}, {-1, -3, 5}, {1, -1, 0},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Grid::Direction(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
        EXPECT_EQ(Grid::Direction(static_cast<float>(c.dx), static_cast<float>(c.dy)), c.expected);
    }
}

TEST(GridTest, DirectionFastAgreesOnTheSixRays)
{
    for (int d = 0; d < 6; ++d) {
        const SNeighborPoint p = g_sNeighborPoints[d];
        // Three steps along one neighbour direction lie exactly on its ray, where the fast form
        // must return that direction's index.
        EXPECT_EQ(Grid::DirectionFast(3 * p.dx, 3 * p.dy), d) << d;
    }
}

TEST(GridTest, AreaCases)
{
    const SCase area[] = {{1, 0, 0}, {2, 1, 0}, {1, 1, 1}, {-1, 0, 3}, {0, 0, 0}, {0, 1, 2}, {-1, -1, 4}, {0, -1, 5}};
    for (const SCase& c : area)
        EXPECT_EQ(Grid::Area(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    // The fast form differs on some rays.
    const SCase fast[] = {{0, -1, 4}, {-1, -1, 3}, {2, 1, 0}, {1, 2, 1}, {-2, 1, 2}};
    for (const SCase& c : fast)
        EXPECT_EQ(Grid::AreaFast(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
}

TEST(GridTest, RingTablesWalkEachHexRingCounterClockwise)
{
    EXPECT_EQ(g_sSurroundingHexPoints8[0].dx, 0);
    EXPECT_EQ(g_sSurroundingHexPoints8[0].ring, 0);
    for (int d = 0; d < 6; ++d) {
        EXPECT_EQ(g_sSurroundingHexPoints8[1 + d].dx, g_sNeighborPoints[d].dx);
        EXPECT_EQ(g_sSurroundingHexPoints8[1 + d].dy, g_sNeighborPoints[d].dy);
    }
    for (int r = 1; r < kHexPoints8Rings; ++r) {
        // Ring r has 6 * r points and starts at (r, 0). With the centre at index 0, ring 2 starts
        // at 1 + 6 = 7 and ring 3 at 7 + 12 = 19.
        const int first = HexRingFirst(r);
        EXPECT_EQ(g_sSurroundingHexPoints8[first].dx, r);
        EXPECT_EQ(g_sSurroundingHexPoints8[first].dy, 0);
        for (int i = first; i < first + 6 * r; ++i) {
            const SHexPoint8& p = g_sSurroundingHexPoints8[i];
            EXPECT_EQ(p.ring, r);
            EXPECT_EQ(Grid::Distance(p.dx, p.dy), r);
            // The last point of a ring is left out, since the record after it belongs to the next
            // ring.
            if (i + 1 < first + 6 * r) {
                const SHexPoint8& q = g_sSurroundingHexPoints8[i + 1];
                EXPECT_EQ(Grid::Distance(q.dx - p.dx, q.dy - p.dy), 1) << "consecutive records are neighbours";
            }
        }
    }
    EXPECT_EQ(HexRingFirst(2), 7);
    EXPECT_EQ(HexRingFirst(3), 19);
    for (int i = 0; i < kHexPointsCount; ++i) {
        EXPECT_EQ(g_sSurroundingHexPoints[i].dx, g_sSurroundingHexPoints8[i].dx);
        EXPECT_EQ(g_sSurroundingHexPoints[i].dy, g_sSurroundingHexPoints8[i].dy);
    }
}

TEST(GridTest, PerMapIndexTablesFollowTheWidth)
{
    CNeighborRelIndices n;
    n.Init(64);
    // On a map 64 wide a step of (1, 1) is 64 + 1 = 65. The six values are stored twice, so a
    // direction plus a turn of up to six needs no modulo.
    const int expected[6] = {1, 65, 64, -1, -65, -64};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(n[i], expected[i % 6]);
    CSurroundingHexPointsIndices s;
    s.Init(64);
    // Entry 0 is the centre itself, so direction i - 1 stands at entry i.
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(s[i], expected[i - 1]);
    EXPECT_EQ(s[HexRingFirst(15)], 15);
}

TEST(GridTest, PackedPositionsAndTheirDeltas)
{
    const int32_t p = Y16X16::Pack(10, 20);
    EXPECT_EQ(Y16X16::X(p), 10);
    EXPECT_EQ(Y16X16::Y(p), 20);
    for (int d = 0; d < 6; ++d) {
        // One addition moves both coordinates, also when a part of the step is negative. This
        // holds as long as neither coordinate leaves its range.
        const int32_t q = p + Y16X16::g_iNeighborY16X16Modifiers[d];
        EXPECT_EQ(Y16X16::X(q), 10 + g_sNeighborPoints[d].dx);
        EXPECT_EQ(Y16X16::Y(q), 20 + g_sNeighborPoints[d].dy);
        EXPECT_EQ(Y16X16::g_iNeighborY16X16Modifiers[d + 6], Y16X16::g_iNeighborY16X16Modifiers[d]);
    }
}

} // namespace
