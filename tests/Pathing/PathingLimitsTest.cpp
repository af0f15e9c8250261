// Searches allocate nothing, and squares of the most tiles, links and
// components build and update without overruns.
#include <gtest/gtest.h>

#include "Pathing/AStar64.h"
#include "Pathing/AStarTiling.h"
#include "PathingTestSupport.h"
#include "Utils/OperatorNewCount.h"
#include "world/Y16X16.h"

namespace {

using worldgen::CRandom;

TEST_F(TilingTest, SearchesAfterTheFirstAllocateNothing)
{
    worldgen::SOptions o;
    o.side = 256;
    o.seed = 9;
    o.lakes = 3;
    o.rocks = 80;
    o.trees = 800;
    Build(worldgen::Generate(o));
    CWaypoints route;
    CDirCache steps;
    // One search of each kind runs before counting starts, so anything set up on first use,
    // including room in route and steps, stays out of the count.
    CAStarTiling::FindPath(Y16X16::Pack(5, 5), Y16X16::Pack(200, 200), route, 0);
    g_cAStar64Normal.FindPath(Y16X16::Pack(5, 5), Y16X16::Pack(40, 40), steps);
    CRandom r(3);
    int routes = 0, localRoutes = 0;
    const uint64_t before = OperatorNewCount();
    for (int i = 0; i < 100; ++i) {
        const int x = r.Range(2, 253), y = r.Range(2, 253);
        // The last argument varies three bits from bit 8 up and the low six bits, with 0x40 set
        // each time: draws of 5 and 3 give 0x543.
        routes += CAStarTiling::FindPath(Y16X16::Pack(x, y), Y16X16::Pack(r.Range(2, 253), r.Range(2, 253)), route,
                                         (r.Range(0, 7) << 8) | 0x40 | r.Range(0, 0x3F)) != 0;
        // Targets lie up to 40 elements away on each axis and are not held inside the map, so a
        // start at x = 2 may aim at x = -38.
        localRoutes += g_cAStar64Normal.FindPath(Y16X16::Pack(x, y), Y16X16::Pack(x + r.Range(-40, 40), y + r.Range(-40, 40)), steps);
    }
    EXPECT_EQ(before, OperatorNewCount());
    // Guards against an empty success: searches that all gave up early would allocate nothing
    // either.
    EXPECT_GT(routes, 10);
    EXPECT_GT(localRoutes, 10);
}

// paint fills one square, given by its square coordinates and not by elements.
struct SPatternCase {
    const char* name;
    void (*paint)(worldgen::SWorld&, int, int);
};

class PathologicalSquares : public TilingTest, public ::testing::WithParamInterface<SPatternCase> {};

TEST_P(PathologicalSquares, BuildAndUpdateWithoutOverruns)
{
    worldgen::SWorld w = Plain(64);
    // A square is 16 elements wide, so 4 x 4 of them cover the 64 x 64 map and the pattern also
    // meets itself across every inner square border.
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
            GetParam().paint(w, sx, sy);
    Build(w);
    EXPECT_EQ("", Check());
    CRandom r(1);
    // The seed is fixed, so a failure at a given op can be repeated. Coordinates from 2 to 61 keep
    // the edits two elements away from the map edge.
    for (int op = 0; op < 120; ++op) {
        const int x = r.Range(2, 61), y = r.Range(2, 61);
        if (r.Range(0, 1))
            s_cTiling.SetBlockedLand(x, y);
        else
            s_cTiling.ClearBlockedLand(x, y);
        // Update() compacts the link lists, so running it at ops 0, 8, 16 and so on mixes moved
        // lists with fresh edits. Check() after each op names the first one that breaks the
        // tiling.
        if (op % 8 == 0)
            s_cTiling.Update();
        ASSERT_EQ("", Check()) << op;
    }
    // The results are not examined; the searches only have to get through the battered tiling.
    CWaypoints route;
    CAStarTiling::FindPath(Y16X16::Pack(3, 3), Y16X16::Pack(60, 60), route, 0x40);
    CDirCache steps;
    g_cAStar64Worker.FindPath(Y16X16::Pack(3, 3), Y16X16::Pack(60, 60), steps);
}

INSTANTIATE_TEST_SUITE_P(Patterns, PathologicalSquares,
                         ::testing::Values(SPatternCase{"Comb", &worldgen::PaintComb},
                                           SPatternCase{"Checkerboard", &worldgen::PaintCheckerboard},
                                           SPatternCase{"ThreeColours", &worldgen::PaintThreeColours}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TilingTest, AThreeColourSquareMakesEveryElementATile)
{
    worldgen::SWorld w = Plain(64);
    worldgen::PaintThreeColours(w, 1, 1);
    Build(w);
    EXPECT_EQ("", Check());
    // Square (1, 1) covers elements 16 to 31 on both axes. Size 1 for all 256 means that no two
    // neighbours were joined, the largest number of tiles a square can have.
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            ASSERT_EQ(1, TileType::Size(Record(x, y).m_uType)) << x << "," << y;
}

// Even rows and the first column of each square belong to player 1 and
// join into one tile per square; the other elements of odd rows alternate
// between players 2 and 3 and are each a tile of their own, so every
// player-1 tile touches more tiles than a link list holds.
TEST_F(TilingTest, LinksBeyondWhatAListHoldsAreRefusedOnBothSides)
{
    // In square (1, 1) the 8 odd rows hold 15 single tiles each, 120 in all, and row 15 above adds
    // another 15. That makes at least 135 neighbours for the player 1 tile, more than the 127 a
    // list takes.
    worldgen::SWorld w = Plain(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            w.owner[w.Index(x, y)] = static_cast<uint8_t>(y % 2 == 0 || x % 16 == 0 ? 1 : 2 + x % 2);
    ::testing::internal::CaptureStdout();
    Build(w);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("cannot hold more than 127 links")) << out.substr(0, 400);
    int full = 0;
    for (int t = TileId::kFirst; t <= CTilesEx::m_iLastUsedTileId; ++t) {
        if (!CTiles::InUse(static_cast<unsigned>(t)))
            continue;
        const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
        ASSERT_LE(CLinks::Count(list), CLinks::kMaxLinks);
        full += CLinks::Count(list) == CLinks::kMaxLinks;
        for (int i = 0; i < CLinks::Count(list); ++i) {
            const int u = CLinks::Links(list)[i];
            // A refused link must be missing from both lists. If t still named u while u had
            // dropped t, later changes to u would leave a stale entry in t.
            ASSERT_TRUE(CLinks::LinkListContains(static_cast<int>(CTiles::m_cTiles[u].m_uLinks), t)) << t << " " << u;
        }
    }
    // At least one list must be exactly full, or the limit was not reached and the checks above
    // prove little.
    EXPECT_GT(full, 0);
    // Updates on it stay within the lists.
    CRandom r(2);
    ::testing::internal::CaptureStdout();
    for (int op = 0; op < 200; ++op) {
        const int x = r.Range(2, 61), y = r.Range(2, 61);
        if (r.Range(0, 1))
            s_cTiling.SetBlockedLand(x, y);
        else
            s_cTiling.ClearBlockedLand(x, y);
    }
    ::testing::internal::GetCapturedStdout();
    // The last used id is read again, since the edits may have added or freed tiles.
    for (int t = TileId::kFirst; t <= CTilesEx::m_iLastUsedTileId; ++t)
        if (CTiles::InUse(static_cast<unsigned>(t))) {
            ASSERT_LE(CLinks::Count(static_cast<int>(CTiles::m_cTiles[t].m_uLinks)), CLinks::kMaxLinks);
        }
}

} // namespace
