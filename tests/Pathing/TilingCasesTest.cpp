// Build and update cases of the tiling: tile shapes, catapult elements,
// eco-sector numbering, deletes, splits, merges and the notices they send.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PathingTestSupport.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"

namespace {

using Notice = worldgen::CRecordingEcoSectors::SNotice;
using worldgen::SWorld;

// Everything in x 14..25, y 17..23 blocked except the free elements of row
// 20 from x0 to x1 (owner 1), minus the blocked ones listed.
SWorld Line(int x0, int x1, std::initializer_list<int> trees)
{
    // The blocked frame cuts the row off from the grass around it, so its runs can join or split
    // only along the row. Line(17, 22, {20}) leaves the runs 17..19 and 21..22.
    SWorld w = TilingTest::Plain(64);
    for (int y = 17; y <= 23; ++y)
        for (int x = 14; x <= 25; ++x)
            w.blocked[w.Index(x, y)] = 1;
    for (int x = x0; x <= x1; ++x) {
        w.blocked[w.Index(x, 20)] = 0;
        w.owner[w.Index(x, 20)] = 1;
    }
    // Done last so that a listed element ends up blocked but keeps owner 1; freed later, it joins
    // the eco-sector beside it.
    for (int x : trees)
        w.blocked[w.Index(x, 20)] = 1;
    return w;
}

class TilingCasesTest : public TilingTest {
protected:
    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static int Eco(int x, int y) { return Record(x, y).m_uEcoSector; }
};

// The water covers 12..35 and the square examined 16..31, so the nearest land is more than two
// steps from any of its elements. Shifting a coordinate right by 4 gives its square, hence the
// test for 1.
TEST_F(TilingCasesTest, AnAllWaterSquareHasNoCatapultTiles)
{
    SWorld w = Plain(64);
    for (int y = 12; y < 36; ++y)
        for (int x = 12; x < 36; ++x)
            w.type[w.Index(x, y)] = 4;
    Build(w);
    EXPECT_EQ("", Check());
    for (int t = TileId::kFirst; t <= CTilesEx::m_iLastUsedTileId; ++t) {
        const STile& r = CTiles::m_cTiles[t];
        if (!CTiles::InUse(static_cast<unsigned>(t)) || !(r.m_uType & TileType::kCatapult))
            continue;
        EXPECT_FALSE(Y16X16::X(static_cast<int32_t>(r.m_uPosition)) >> 4 == 1 && Y16X16::Y(static_cast<int32_t>(r.m_uPosition)) >> 4 == 1);
    }
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            ASSERT_FALSE(TileId::IsValid(static_cast<unsigned>(Tile(x, y, 1)))) << x << "," << y;
}

TEST_F(TilingCasesTest, RegionsTouchingOnlyAcrossTheNonHexDiagonalAreTwoTiles)
{
    // Blocking the whole square first isolates the two pairs, so each result depends on the offset
    // within the pair alone.
    SWorld w = Plain(64);
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            w.blocked[w.Index(x, y)] = 1;
    for (auto [x, y] : {std::pair{20, 21}, std::pair{21, 20}, std::pair{24, 24}, std::pair{25, 25}})
        w.blocked[w.Index(x, y)] = 0;
    Build(w);
    EXPECT_EQ("", Check());
    EXPECT_NE(Tile(20, 21), Tile(21, 20));   // (x + 1, y - 1) is no neighbour
    EXPECT_EQ(Tile(24, 24), Tile(25, 25));   // (x + 1, y + 1) is
    // Equal-typed elements of neighbouring squares are different tiles.
    EXPECT_NE(Tile(15, 5), Tile(16, 5));
    EXPECT_NE(Tile(5, 15), Tile(5, 16));
}

// Steps are hex steps: offsets of equal sign count the larger one, offsets of opposite sign their
// sum. So (2, 2) is two steps away and spoils the element, while (2, -1) is three away and does
// not.
TEST_F(TilingCasesTest, ACatapultElementNeedsTwoFreeStepsAllRound)
{
    struct SCase {
        int dx, dy;
        bool catapult;
    };
    const SCase cases[] = {{2, 2, false}, {-2, -2, false}, {2, 0, false}, {0, -2, false}, {-1, 1, false},
                           {2, -1, true},  {-2, 1, true},   {3, 0, true},  {1, -2, true},  {3, 3, true}};
    for (const SCase& c : cases) {
        SWorld w = Plain(64);
        w.blocked[w.Index(20 + c.dx, 20 + c.dy)] = 1;
        Build(w);
        EXPECT_EQ(c.catapult, TileId::IsValid(static_cast<unsigned>(Tile(20, 20, 1)))) << c.dx << "," << c.dy;
        s_cTiling.Done();
    }
    // The outer lines are blocked, so nothing within two of them is a catapult element.
    Build(Plain(64));
    EXPECT_FALSE(TileId::IsValid(static_cast<unsigned>(Tile(2, 30, 1))));
    EXPECT_TRUE(TileId::IsValid(static_cast<unsigned>(Tile(3, 30, 1))));
    EXPECT_FALSE(TileId::IsValid(static_cast<unsigned>(Tile(61, 30, 1))));
    EXPECT_FALSE(TileId::IsValid(static_cast<unsigned>(Tile(0, 30))));
}

// Walking the tile ids upwards, each eco-sector not met before must carry the next number from 1.
// The last number given has to match the tiling's own record of it.
TEST_F(TilingCasesTest, ALoadNumbersEcoSectorsByLowestTileIdAndTellsNoOne)
{
    worldgen::SOptions o;
    o.side = 128;
    o.seed = 7;
    o.players = 5;
    Build(worldgen::Generate(o), false);
    // The model is asked directly, since a build without notices leaves the recorder knowing
    // nothing.
    EXPECT_EQ("", m_pModel->Check());
    EXPECT_TRUE(m_pEco->m_vNotices.empty());
    int next = 1;
    std::set<int> seen;
    for (int t = TileId::kFirst; t <= CTilesEx::m_iLastUsedTileId; ++t) {
        const int e = CTiles::m_cTiles[t].m_uEcoSector;
        if (!CTiles::InUse(static_cast<unsigned>(t)) || e == 0 || seen.count(e))
            continue;
        EXPECT_EQ(next, e) << t;
        seen.insert(e);
        ++next;
    }
    EXPECT_GT(next, 3);
    EXPECT_EQ(next - 1, CTiling::m_iInitLastEcoSectorId);
}

TEST_F(TilingCasesTest, EcoSectorPositionIsFoundWhenTheCachedTileIsGone)
{
    SWorld w = Line(17, 22, {20});
    Build(w);
    const int left = Eco(17, 20), right = Eco(22, 20);
    ASSERT_NE(left, right);
    ASSERT_NE(0, s_cTiling.EcoSectorPackedPosition(right));
    // Freeing the gap merges the right tile away (equal sizes keep the left).
    s_cTiling.ClearBlockedLand(20, 20);
    ASSERT_EQ("", Check());
    ASSERT_EQ(left, Eco(22, 20));
    const int32_t p = s_cTiling.EcoSectorPackedPosition(left);
    ASSERT_NE(0, p);
    EXPECT_EQ(left, Eco(Y16X16::X(p), Y16X16::Y(p)));
    // The merged-away eco-sector has no tile left, so the search must end in 0 and not return a
    // stale position.
    EXPECT_EQ(0, s_cTiling.EcoSectorPackedPosition(right));
    // A cache entry naming a tile of another eco-sector is scanned past.
    CTiling::m_uEcoSectorAnyTileIds[left] = static_cast<uint16_t>(Tile(5, 5));
    const int32_t q = s_cTiling.EcoSectorPackedPosition(left);
    EXPECT_EQ(left, Eco(Y16X16::X(q), Y16X16::Y(q)));
    EXPECT_EQ(0, s_cTiling.EcoSectorPackedPosition(0));
    EXPECT_EQ(0, s_cTiling.EcoSectorPackedPosition(16384));
}

// The run is a single element, so blocking it empties tile, sector and eco-sector at once.
TEST_F(TilingCasesTest, BlockingATilesLastElementDeletesItsSectorAndEcoSector)
{
    Build(Line(18, 18, {}));
    const int t = Tile(18, 20);
    const int e = Eco(18, 20);
    const int s = Record(18, 20).m_uSector;
    ASSERT_TRUE(TileId::IsValid(static_cast<unsigned>(t)));
    ASSERT_EQ(1, s_cTiling.EcoSectorSize(e));
    m_pEco->m_vNotices.clear();
    s_cTiling.SetBlockedLand(18, 20);
    EXPECT_EQ("", Check());
    // A blocked land element holds its owner's id in place of a tile id, here owner 1.
    EXPECT_EQ(1, Tile(18, 20));
    EXPECT_FALSE(CTiles::InUse(static_cast<unsigned>(t)));
    // The element leaves before the eco-sector is deleted, so a listener can still look up the old
    // id while handling the first notice.
    EXPECT_EQ((std::vector<Notice>{{'c', Idx(18, 20), e, 0}, {'d', e, 0, 0}}), m_pEco->m_vNotices);
    EXPECT_EQ(0, s_cTiling.EcoSectorSize(e));
    EXPECT_EQ(0, CTiling::m_cSectors.m_uKind[s]);
}

TEST_F(TilingCasesTest, ACutInTwoSplitsTheTileAndTheEcoSectorFirstGroupKeepingTheId)
{
    Build(Line(17, 21, {}));
    const int e = Eco(17, 20);
    const int sector = Record(17, 20).m_uSector;
    m_pEco->m_vNotices.clear();
    // Cuts 17..21 into 17..18 and 20..21, two elements each.
    s_cTiling.SetBlockedLand(19, 20);
    EXPECT_EQ("", Check());
    EXPECT_NE(Tile(18, 20), Tile(20, 20));
    // Direction 0 (+x) comes first: that part keeps the id.
    EXPECT_EQ(e, Eco(20, 20));
    const int created = Eco(17, 20);
    EXPECT_NE(e, created);
    // The blocked element leaves first, then the new id is announced with its owner, then the
    // elements of the split-off part move, and the split itself is told last. The new id thus
    // exists before any element is reported in it.
    EXPECT_EQ((std::vector<Notice>{{'c', Idx(19, 20), e, 0},
                                   {'n', 1, created, 0},
                                   {'c', Idx(18, 20), e, created},
                                   {'c', Idx(17, 20), e, created},
                                   {'s', e, created, 0}}),
              m_pEco->m_vNotices);
    // The split-off sector starts at size 0; the old one keeps its count.
    EXPECT_EQ(sector, Record(20, 20).m_uSector);
    EXPECT_NE(sector, Record(18, 20).m_uSector);
    EXPECT_EQ(0, s_cTiling.SectorSize(Record(18, 20).m_uSector));
    EXPECT_EQ(5, s_cTiling.SectorSize(sector));
}

TEST_F(TilingCasesTest, AFailedEcoSectorCreationLeavesThePartWithout)
{
    Build(Line(17, 21, {}));
    // Set after Build, so that the failure hits the split and not the first creation.
    m_pEco->m_iFailCreates = 1;
    ::testing::internal::CaptureStdout();
    s_cTiling.SetBlockedLand(19, 20);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("No eco-sector for player 1")) << out;
    // The left part now has tiles of an owner but no eco-sector, which Check accepts only with
    // allowEmpty set.
    EXPECT_EQ("", Check(true));
    EXPECT_EQ(0, Eco(17, 20));
    EXPECT_NE(0, Eco(20, 20));
    EXPECT_EQ(0, m_pEco->m_iWrongChanges);
}

TEST_F(TilingCasesTest, FreeingBetweenTwoEqualTilesMergesThemNeighbourWinningOnEqualSizes)
{
    // Left part 3 elements, right part 2: the freed element joins the right
    // (direction 0) tile, which then holds 3 like its neighbour.
    Build(Line(17, 22, {20}));
    const int left = Eco(17, 20), right = Eco(22, 20);
    const int tiles = CTilesEx::m_iNumberOfUsedTiles;
    m_pEco->m_vNotices.clear();
    s_cTiling.ClearBlockedLand(20, 20);
    EXPECT_EQ("", Check());
    EXPECT_EQ(Tile(17, 20), Tile(22, 20));
    EXPECT_EQ(left, Eco(21, 20));
    EXPECT_EQ(tiles - 1, CTilesEx::m_iNumberOfUsedTiles);
    // Stops before the indexing below if notices are missing: one for the freed element, the
    // merge, at least one move, the join and the delete.
    ASSERT_GE(m_pEco->m_vNotices.size(), 5u);
    const std::vector<Notice>& n = m_pEco->m_vNotices;
    // The freed element enters the right eco-sector first and moves again in the merge, which is
    // why index 20 also turns up among the moved ones.
    EXPECT_EQ((Notice{'c', Idx(20, 20), 0, right}), n[0]);
    EXPECT_EQ((Notice{'m', left, right, 0}), n[1]);
    // A set, because the order in which the absorbed elements are reported is left open.
    std::set<int> moved;
    size_t i = 2;
    for (; i < n.size() && n[i].kind == 'c'; ++i) {
        EXPECT_EQ(right, n[i].b);
        EXPECT_EQ(left, n[i].c);
        moved.insert(n[i].a);
    }
    EXPECT_EQ((std::set<int>{Idx(20, 20), Idx(21, 20), Idx(22, 20)}), moved);
    ASSERT_EQ(i + 2, n.size());
    EXPECT_EQ((Notice{'j', left, right, 0}), n[i]);
    EXPECT_EQ((Notice{'d', right, 0, 0}), n[i + 1]);
    // Three from the left, two from the right and the freed one.
    EXPECT_EQ(6, s_cTiling.EcoSectorSize(left));
}

// Freeing 19 puts it into the right run, making 4 against 3, so this time the left one is
// absorbed. The 'm' notice names the survivor first.
TEST_F(TilingCasesTest, TheLargerEcoSectorSurvivesAMerge)
{
    Build(Line(16, 22, {19}));  // left 3, right 3: the joined right has 4
    const int left = Eco(16, 20), right = Eco(22, 20);
    m_pEco->m_vNotices.clear();
    s_cTiling.ClearBlockedLand(19, 20);
    EXPECT_EQ("", Check());
    EXPECT_EQ(right, Eco(16, 20));
    ASSERT_GE(m_pEco->m_vNotices.size(), 2u);
    EXPECT_EQ((Notice{'m', right, left, 0}), m_pEco->m_vNotices[1]);
}

// The obstacles are four apart, so (32, 30) is two steps from both. Freeing only the first must
// leave it without a catapult tile; freeing the second brings it back.
TEST_F(TilingCasesTest, CatapultTilesFollowBlockingBothWays)
{
    Build(Plain(64));
    s_cTiling.SetBlockedLand(30, 30);
    s_cTiling.SetBlockedLand(34, 30);
    EXPECT_EQ("", Check());
    for (int y = 26; y <= 34; ++y)
        for (int x = 26; x <= 38; ++x) {
            const bool near = Grid::Distance(x - 30, y - 30) <= 2 || Grid::Distance(x - 34, y - 30) <= 2;
            EXPECT_EQ(!near, TileId::IsValid(static_cast<unsigned>(Tile(x, y, 1)))) << x << "," << y;
        }
    s_cTiling.ClearBlockedLand(30, 30);
    EXPECT_EQ("", Check());
    EXPECT_TRUE(TileId::IsValid(static_cast<unsigned>(Tile(29, 30, 1))));
    EXPECT_TRUE(TileId::IsValid(static_cast<unsigned>(Tile(30, 30, 1))));
    EXPECT_FALSE(TileId::IsValid(static_cast<unsigned>(Tile(32, 30, 1))));  // two from (34, 30)
    s_cTiling.ClearBlockedLand(34, 30);
    EXPECT_EQ("", Check());
    EXPECT_TRUE(TileId::IsValid(static_cast<unsigned>(Tile(32, 30, 1))));
}

TEST_F(TilingCasesTest, TheOuterTwoLinesOnEachSideChangeNothing)
{
    // Water on the left edge and land elsewhere let both the land and the water calls meet either
    // ground on the border lines.
    SWorld w = Plain(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 8; ++x)
            w.type[w.Index(x, y)] = 4;
    Build(w);
    const uint64_t before = CTiling::StateHash();
    const size_t notices = m_pEco->m_vNotices.size();
    // Compared apart from the hash, since the flags belong to the world and a call could alter
    // them without touching a tile.
    std::vector<uint8_t> flags(g_cWorld.m_pFlags->m_pData, g_cWorld.m_pFlags->m_pData + 64 * 64);
    for (int line : {0, 1, 62, 63})
        for (int k = 0; k < 64; ++k)
            for (auto [x, y] : {std::pair{line, k}, std::pair{k, line}}) {
                s_cTiling.SetBlockedLand(x, y);
                s_cTiling.ClearBlockedLand(x, y);
                s_cTiling.SetBlockedWater(x, y);
                s_cTiling.ClearBlockedWater(x, y);
            }
    EXPECT_EQ(before, CTiling::StateHash());
    EXPECT_EQ(flags, std::vector<uint8_t>(g_cWorld.m_pFlags->m_pData, g_cWorld.m_pFlags->m_pData + 64 * 64));
    EXPECT_EQ(notices, m_pEco->m_vNotices.size());
}

TEST_F(TilingCasesTest, WaterBlockedAndFreedAgainReturnsToATile)
{
    SWorld w = Plain(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 20; x < 50; ++x)
            w.type[w.Index(x, y)] = 4;
    Build(w);
    const int t = Tile(35, 30);
    ASSERT_TRUE(CTiles::m_cTiles[t].m_uType & TileType::kWater);
    s_cTiling.SetBlockedWater(35, 30);
    EXPECT_EQ("", Check());
    // Without an owner the blocked element falls back to id 0.
    EXPECT_EQ(0, Tile(35, 30));
    s_cTiling.ClearBlockedWater(35, 30);
    EXPECT_EQ("", Check());
    // Compared with its neighbour's present tile, as it is the joining that matters and not the id
    // held before.
    EXPECT_EQ(Tile(36, 30), Tile(35, 30));
}

TEST_F(TilingCasesTest, AMapSizeTheLoaderRefusesIsNotTiled)
{
    Build(Plain(64));
    ::testing::internal::CaptureStdout();
    // The layers passed are those of a 64-wide map, so a width of 2048 must be refused before any
    // of them is read. A tiling stood just before, yet each refusal has to leave the state
    // uninitialized.
    for (int w : {0, 8, 40, 2048}) {
        s_cTiling.Init(w, g_cWorld.m_pLandscape->Data(), g_cWorld.m_pFlags->Data(), g_cWorld.m_pTileIds->Data(),
                       g_cWorld.m_pCatapultTileIds->Data(), g_cWorld.m_pFog->Data(), true);
        EXPECT_EQ(0, CTiling::m_iInitialized) << w;
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("cannot be tiled")) << out;
}

} // namespace
