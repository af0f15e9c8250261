// Owner changes of single elements: tiles, eco-sector notices in their
// order, enclosed blocked land, border stones and the fog's notices.
#include <gtest/gtest.h>

#include "OwnerChangeWorld.h"
#include "Pathing/OwnerMapExEx.h"
#include "world/OwnerMap.h"

namespace {

using ChangeOwnerTest = OwnerChangeWorld;

TEST_F(ChangeOwnerTest, SplitAndMergeSendTheNoticesInOrder)
{
    Own(5, 30, 50, 30, 1);    // a line of player 1
    Own(20, 20, 30, 29, 2);   // player 2 above it
    Own(20, 31, 30, 41, 2);   // and below, a larger part
    Build();
    const int line = EcoSector(40, 30), upper = EcoSector(25, 25), lower = EcoSector(25, 35);
    ASSERT_NE(upper, lower);
    ASSERT_NE(line, 0);
    s_cTiling.ChangeOwner(25, 30, 2);
    const int split = EcoSector(10, 30);
    const std::string l = std::to_string(line), u = std::to_string(upper), lo = std::to_string(lower),
                      s = std::to_string(split);
    const std::vector<std::string> expected = {
        "change " + l + ">0",
        "create 1:" + s,
        "change " + l + ">" + s + " x20",
        "separate " + l + "," + s,
        "change 0>" + lo,
        "merge " + lo + "," + u,
        "change " + u + ">" + lo + " x110",
        "connect " + lo + "," + u,
        "delete " + u,
    };
    EXPECT_EQ(notices.Folded(), expected);
    // The larger part of the line keeps its id; both player 2 parts are one.
    EXPECT_EQ(EcoSector(40, 30), line);
    EXPECT_NE(split, line);
    EXPECT_EQ(EcoSector(25, 25), lower);
    EXPECT_EQ(EcoSector(25, 30), lower);
    EXPECT_EQ(Owner(25, 30), 2);
    EXPECT_EQ(s_cTiling.NumberOfOwnedLandElements(1), 45);
    EXPECT_EQ(s_cTiling.NumberOfOwnedLandElements(2), 110 + 121 + 1);
    ASSERT_EQ(fog.calls.size(), 1u);
    EXPECT_EQ(fog.calls[0], (COwnerFogRecorder::SCall{25, 30, 2}));
}

TEST_F(ChangeOwnerTest, NewTileOnFreeLandCreatesAnEcoSector)
{
    Build();
    s_cTiling.ChangeOwner(10, 10, 3);
    ASSERT_EQ(notices.log.size(), 2u);
    EXPECT_EQ(notices.log[0].rfind("create 3:", 0), 0u);
    EXPECT_EQ(notices.log[1].rfind("change 0>", 0), 0u);
    EXPECT_EQ(Owner(10, 10), 3);
    EXPECT_TRUE(COwnerMap::Square(0, 0)[0] & 0x4);
    EXPECT_TRUE(BorderStone(10, 10));
    // Back to nobody: its eco-sector goes.
    notices.Clear();
    s_cTiling.ChangeOwner(10, 10, 0);
    ASSERT_EQ(notices.log.size(), 2u);
    EXPECT_EQ(notices.log[1].rfind("delete ", 0), 0u);
    EXPECT_FALSE(COwnerMap::Square(0, 0)[0] & 0x4);
    EXPECT_FALSE(BorderStone(10, 10));
}

TEST_F(ChangeOwnerTest, SameOwnerAndWaterChangeNoTiles)
{
    Own(10, 10, 12, 12, 1);
    Water(30, 30);
    Build();
    const uint64_t before = CTiling::StateHash();
    s_cTiling.ChangeOwner(11, 11, 1);
    EXPECT_EQ(CTiling::StateHash(), before);
    const int water1 = s_cTiling.NumberOfOwnedLandElements(1);
    s_cTiling.ChangeOwner(30, 30, 1);
    EXPECT_EQ(CTiling::StateHash(), before);
    EXPECT_EQ(s_cTiling.NumberOfOwnedLandElements(1), water1 + 1);
    EXPECT_TRUE(notices.log.empty());
    EXPECT_TRUE(fog.calls.empty());
}

TEST_F(ChangeOwnerTest, BlockedLandChangesOnlyOwnerStonesAndFog)
{
    Own(20, 20, 20, 20, 1);
    Tree(21, 20);
    Build();
    s_cTiling.ChangeOwner(21, 20, 1);
    EXPECT_EQ(Owner(21, 20), 1);
    EXPECT_EQ(CTiling::Layer(TILING_TYPE_NORMAL)[Idx(21, 20)], 1);
    EXPECT_TRUE(notices.log.empty());
    EXPECT_TRUE(BorderStone(21, 20));
    ASSERT_EQ(fog.calls.size(), 1u);
    EXPECT_EQ(fog.calls[0], (COwnerFogRecorder::SCall{21, 20, 1}));
}

struct SEnclosureCase {
    const char* name;
    bool water;      // the tree region touches water
    bool foreign;    // a neighbour of the region belongs to player 3
    bool takes;
};

class EnclosureTest : public OwnerChangeWorld, public ::testing::WithParamInterface<SEnclosureCase> {};

TEST_P(EnclosureTest, TreeTakesTheOwnerWhenItsLastNeighbourChanges)
{
    const SEnclosureCase& c = GetParam();
    // Two trees side by side at (30, 30) and (31, 30), player 1 around them
    // except (29, 30), which changes last.
    Own(26, 26, 35, 34, 1);
    Tree(30, 30);
    Tree(31, 30);
    Own(30, 30, 31, 30, 0);
    Own(29, 30, 29, 30, 0);
    if (c.water)
        Water(32, 30);
    if (c.foreign)
        Own(32, 31, 32, 31, 3);
    Build();
    s_cTiling.ChangeOwner(29, 30, 1);
    EXPECT_EQ(Owner(30, 30), c.takes ? 1 : 0);
    EXPECT_EQ(Owner(31, 30), c.takes ? 1 : 0);
    std::vector<COwnerFogRecorder::SCall> expected;
    if (c.takes)
        expected = {{30, 30, 1}, {31, 30, 1}};
    expected.push_back({29, 30, 1});
    EXPECT_EQ(fog.calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnclosureTest,
                         ::testing::Values(SEnclosureCase{"enclosed", false, false, true},
                                           SEnclosureCase{"water", true, false, false},
                                           SEnclosureCase{"foreign", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChangeOwnerTest, TreeOnTheMapBorderRegionIsBounded)
{
    // Blocked land reaching the blocked map border: the walk meets the
    // border and the region is given away only if enclosed; nothing hangs.
    Own(1, 1, 10, 10, 2);
    for (int x = 1; x <= 5; ++x)
        Tree(x, 1);
    Own(1, 1, 5, 1, 0);
    Build();
    s_cTiling.ChangeOwner(3, 3, 0);
    s_cTiling.ChangeOwner(3, 3, 2);
    EXPECT_EQ(Owner(3, 3), 2);
}

} // namespace

namespace {

TEST_F(ChangeOwnerTest, FreshOwnerMasksAgreeWithTheKeptOnesUntilATileGoes)
{
    Own(20, 20, 20, 20, 3);
    Own(40, 40, 41, 40, 5);
    Build();
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            EXPECT_EQ(COwnerMapExEx::CalculateOwnerBits1(sx, sy), COwnerMap::Square(sx, sy)[0]) << sx << "," << sy;
            EXPECT_EQ(COwnerMapExEx::CalculateOwnerBits9(sx, sy), COwnerMap::Square(sx, sy)[1]) << sx << "," << sy;
        }
    // The last tile of player 3 leaves square (1, 1): byte 0 follows, the
    // nine-square masks keep the stale bit until the next recount.
    s_cTiling.ChangeOwner(20, 20, 0);
    EXPECT_EQ(COwnerMap::Square(1, 1)[0], 0);
    EXPECT_EQ(COwnerMap::Square(1, 1)[1], 0x14);
    EXPECT_EQ(COwnerMapExEx::CalculateOwnerBits9(1, 1), 0x10);
    EXPECT_EQ(COwnerMapExEx::CalculateOwnerBits1(2, 2), 0x10);
}

} // namespace
