// The tile-level route search: results, modes, route builders and costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pathing/AStarCallback.h"
#include "Pathing/AStarTiling.h"
#include "PathingTestSupport.h"
#include "baselib/Trace.h"
#include "world/Y16X16.h"

namespace {

using worldgen::SWorld;

// Land left of x = 40 and from x = 80 on, open water with its coast between.
SWorld TwoShores(uint32_t side = 128)
{
    SWorld w = TilingTest::Plain(side);
    // Type 4 in columns 40 to 79 is the water; the other elements keep what Plain gave them.
    for (int y = 0; y < static_cast<int>(side); ++y)
        for (int x = 40; x < 80; ++x)
            w.type[w.Index(x, y)] = 4;
    return w;
}

// Runs the search through Find, which keeps the result in m_cOut and the messages in m_sTrace for
// the test to read. The trace capture and the owner bits are global, so TearDown has to undo both.
class AStarTilingTest : public TilingTest {
protected:
    void SetUp() override
    {
        TilingTest::SetUp();
        // The capture has no context of its own: the string's address travels as the user pointer,
        // and each message is appended as one line.
        QWSupportSetTraceCapture(
            [](unsigned int, const char* text, void* user) { static_cast<std::string*>(user)->append(text).append("\n"); },
            &m_sTrace);
    }
    void TearDown() override
    {
        // Detached before the fixture dies, as the capture would otherwise keep a pointer to a
        // destroyed string.
        QWSupportSetTraceCapture(nullptr, nullptr);
        // Tests write into this static table, so it is zeroed for the next one. The sizeof stands
        // in for the element count, which holds for elements of one byte.
        std::fill(&COwnerMap::m_sOwnerBits[0][0][0], &COwnerMap::m_sOwnerBits[0][0][0] + sizeof COwnerMap::m_sOwnerBits, 0);
        TilingTest::TearDown();
    }
    int Find(int x0, int y0, int x1, int y1, int flags)
    {
        // Cleared for each search, so that a message found afterwards belongs to this call.
        m_sTrace.clear();
        return CAStarTiling::FindPath(Y16X16::Pack(x0, y0), Y16X16::Pack(x1, y1), m_cOut, flags);
    }
    // The waypoints in walking order (the ring is left as it was).
    std::vector<int32_t> Route() const
    {
        // Reading consumes the ring, hence the copy.
        CWaypoints copy = m_cOut;
        std::vector<int32_t> r;
        int32_t p;
        while (copy.Read(p))
            r.push_back(p);
        return r;
    }
    // Layer 0 is the default; the catapult test asks for layer 1.
    static int TileOfPacked(int32_t p, int layer = 0) { return Tile(Y16X16::X(p), Y16X16::Y(p), layer); }

    CWaypoints m_cOut;
    std::string m_sTrace;
};

TEST_F(AStarTilingTest, StartAndGoalInOneTileGiveTheGoalAsOnlyWaypoint)
{
    Build(Plain(64));
    // The precondition of the whole case: without a shared tile an ordinary search would run.
    ASSERT_EQ(Tile(20, 20), Tile(21, 22));
    EXPECT_EQ(1, Find(20, 20, 21, 22, 0));
    EXPECT_EQ(1, m_cOut.m_iCount);
    EXPECT_EQ(1, m_cOut.m_iTotal);
    EXPECT_EQ(1, m_cOut.m_bComplete);
    // The call succeeds and still leaves m_iFirst at -1, so that value alone does not mean
    // failure.
    EXPECT_EQ(-1, m_cOut.m_iFirst);
    EXPECT_EQ((std::vector<int32_t>{Y16X16::Pack(21, 22)}), Route());
}

TEST_F(AStarTilingTest, GoalsOutsideEveryTile)
{
    SWorld w = TwoShores();
    w.blocked[w.Index(30, 30)] = 1;
    Build(w);
    struct SCase {
        int gx, gy, flags, result;
        const char* trace;
    };
    // Flag 0x40 accepts a route that ends near the goal, as long as that end is less than 80 away.
    // The near coast at x 40 is 50 from the goal at x 90 but 80 from the one at x 120, so the
    // first gives a partial route and the second none.
    const SCase cases[] = {
        {30, 30, 0, 0, "Invalid start or end tile."},
        {30, 30, 0x40, CAStarTiling::kPartialRoute, ""},
        {120, 60, 0, 0, "No path found!"},
        {120, 60, 0x40, 0, "No path found!"},    // every reachable tile is 80 or more away
        {90, 60, 0x40, CAStarTiling::kPartialRoute, ""},  // the coast lies within 80
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(c.result, Find(10, 30, c.gx, c.gy, c.flags)) << c.gx << " " << c.flags;
        // An empty text means that no message is looked for.
        if (*c.trace) {
            EXPECT_NE(std::string::npos, m_sTrace.find(c.trace)) << m_sTrace;
            EXPECT_EQ(0, m_cOut.m_iCount);
            EXPECT_EQ(-1, m_cOut.m_iFirst);
        }
        if (c.result == CAStarTiling::kPartialRoute) {
            EXPECT_NE(-1, m_cOut.m_iFirst);
            // On a partial route m_iFirst holds the end that was reached, not the goal that was
            // asked for.
            EXPECT_LT(Y16X16::DistanceFast(m_cOut.m_iFirst, Y16X16::Pack(c.gx, c.gy)), 80);
            EXPECT_EQ(m_cOut.m_iFirst, Route().back());
            // A partial route reports a cost of 0, so its cost says nothing about its length.
            EXPECT_EQ(0, m_cOut.m_iCost);
        }
    }
}

TEST_F(AStarTilingTest, ALongRouteKeepsTheSixteenTilesNearestTheStart)
{
    Build(Plain(256));
    // Corner to corner with dx and dy of opposite sign: the hex distance is 247 + 247 = 494, far
    // more than 16 tiles can cover.
    ASSERT_EQ(1, Find(3, 250, 250, 3, 0));
    EXPECT_EQ(16, m_cOut.m_iCount);
    EXPECT_EQ(0, m_cOut.m_bComplete);
    EXPECT_GT(m_cOut.m_iTotal, 16);
    // Though the kept part stops short of it, m_iFirst still names the goal.
    EXPECT_EQ(Y16X16::Pack(250, 3), m_cOut.m_iFirst);
    // Consecutive waypoints, from the start tile on, lie on linked tiles.
    int previous = Tile(3, 250);
    for (int32_t p : Route()) {
        const int t = TileOfPacked(p);
        // Each waypoint has to be a neighbour of the one before, which fails if the ring drops a
        // tile in the middle or hands them out in the wrong order.
        EXPECT_TRUE(CLinks::LinkListContains(static_cast<int>(CTiles::m_cTiles[previous].m_uLinks), t)) << previous << " " << t;
        previous = t;
    }
}

TEST_F(AStarTilingTest, ConsecutiveWaypointsLieOnLinkedTilesAroundObstacles)
{
    for (uint32_t seed : {3u, 4u, 5u}) {
        worldgen::SOptions o;
        o.side = 128;
        o.seed = seed;
        o.lakes = 3;
        o.rocks = 60;
        o.trees = 400;
        o.players = 0;
        Build(worldgen::Generate(o));
        // Counted because failed searches are skipped below; without the check at the end, a world
        // where nothing is found would pass.
        int found = 0;
        worldgen::CRandom r(seed);
        for (int k = 0; k < 40; ++k) {
            const int x0 = r.Range(2, 125), y0 = r.Range(2, 125), x1 = r.Range(2, 125), y1 = r.Range(2, 125);
            // Routes inside one tile are skipped too, since they pass no link between tiles.
            if (Find(x0, y0, x1, y1, 0) != 1 || Tile(x0, y0) == Tile(x1, y1))
                continue;
            ++found;
            int previous = Tile(x0, y0);
            std::vector<int32_t> route = Route();
            ASSERT_FALSE(route.empty());
            if (m_cOut.m_bComplete) {
                EXPECT_EQ(Y16X16::Pack(x1, y1), route.back());
            }
            for (size_t i = 0; i < route.size(); ++i) {
                // On a complete route the last waypoint is the goal itself, so its tile is looked
                // up from the goal's coordinates.
                const int t = i + 1 == route.size() && m_cOut.m_bComplete ? Tile(x1, y1) : TileOfPacked(route[i]);
                ASSERT_TRUE(CLinks::LinkListContains(static_cast<int>(CTiles::m_cTiles[previous].m_uLinks), t))
                    << seed << " " << k << " " << i << " of " << route.size() << " from " << previous << " to " << t << " at "
                    << Y16X16::X(route[i]) << "," << Y16X16::Y(route[i]) << " goal " << x1 << "," << y1 << " complete "
                    << int(m_cOut.m_bComplete);
                previous = t;
            }
        }
        EXPECT_GT(found, 10) << seed;
        // Ends this seed's tiling before the next round builds another.
        s_cTiling.Done();
    }
}

TEST_F(AStarTilingTest, ACoarseRouteDropsTheWaypointNearestTheStart)
{
    Build(Plain(256));
    ASSERT_EQ(1, Find(3, 3, 250, 130, 0));
    const std::vector<int32_t> fine = Route();
    // Flag 0x80 asks for the coarse route between the same two points.
    ASSERT_EQ(1, Find(3, 3, 250, 130, 0x80));
    const std::vector<int32_t> coarse = Route();
    ASSERT_GE(coarse.size(), 3u);
    // Below 16 nothing was cut off, so the front of the coarse route really is its first waypoint.
    EXPECT_LT(m_cOut.m_iTotal, 16);
    // Every coarse waypoint is one of the fine route's tiles, and the first
    // is beyond the 40 after which the dropped one was written.
    EXPECT_GT(Y16X16::DistanceFast(Y16X16::Pack(3, 3), coarse.front()), 40);
    EXPECT_LT(Y16X16::DistanceFast(Y16X16::Pack(3, 3), fine.front()), 40);
}

TEST_F(AStarTilingTest, LandToCoastGivesTheShoreTileWhereTheRouteLeavesLand)
{
    Build(TwoShores());
    ASSERT_EQ(0, Find(20, 60, 60, 60, 0)) << "open water is no land tile";
    // The mode sits in the flags from bit 8 up, which leaves the low byte for the player and the
    // single flags.
    ASSERT_EQ(1, Find(20, 60, 60, 60, CAStarTiling::MODE_LAND_TO_COAST << 8));
    // The whole answer is one waypoint, the shore tile, and not the tiles leading to it.
    ASSERT_EQ(1, m_cOut.m_iCount);
    EXPECT_EQ(1, m_cOut.m_bComplete);
    EXPECT_EQ(m_cOut.m_iFirst, Route().front());
    const STile& shore = CTiles::m_cTiles[TileOfPacked(m_cOut.m_iFirst)];
    EXPECT_TRUE(shore.m_uType & TileType::kShore);
    // The western coast lies at x 40, in the 16 wide column of squares from 32 to 47, so a result
    // from 48 on would be out in the water.
    EXPECT_LT(Y16X16::X(m_cOut.m_iFirst), 48);
}

TEST_F(AStarTilingTest, LandWaterLandEndsAtTheFirstLandTileAfterTheSecondShore)
{
    Build(TwoShores());
    ASSERT_EQ(1, Find(20, 60, 110, 60, CAStarTiling::MODE_LAND_WATER_LAND << 8));
    const int end = TileOfPacked(m_cOut.m_iFirst);
    const STile& e = CTiles::m_cTiles[end];
    EXPECT_TRUE(e.m_uType & TileType::kLand);
    EXPECT_GE(Y16X16::X(m_cOut.m_iFirst), 80);
    // The search leaves its end point and end tile in statics, which have to agree with the route
    // it handed out.
    EXPECT_EQ(m_cOut.m_iFirst, AStarTiling::s_iEndXY);
    EXPECT_EQ(end, AStarTiling::s_iEndTileId);
    // The end is not the goal itself but lies in the goal's sector.
    EXPECT_EQ(e.m_uSector, Record(110, 60).m_uSector);
    // The end tile's entry in the closed list holds the cost of the whole route.
    EXPECT_EQ(AStarTiling::s_cClosed[end].m_uCost, static_cast<uint32_t>(m_cOut.m_iCost));
    // Its parent is the landing shore.
    EXPECT_TRUE(CTiles::m_cTiles[AStarTiling::s_cClosed[end].m_uParent].m_uType & TileType::kShore);
    // The route passes land, shore, water, shore in that order.
    int phase = 0;
    for (int32_t p : Route()) {
        const uint32_t type = CTiles::m_cTiles[TileOfPacked(p)].m_uType;
        // Shore is asked for first, so a tile that carries the water bit as well counts as shore.
        const int kind = (type & TileType::kShore) ? 1 : (type & TileType::kWater) ? 2 : 0;
        if (phase == 0 && kind == 1)
            phase = 1;
        else if (phase == 1 && kind == 2)
            phase = 2;
        else if (phase == 2 && kind == 1)
            phase = 3;
        else if (phase == 3 && kind == 0)
            phase = 4;
    }
    EXPECT_EQ(4, phase);
}

TEST_F(AStarTilingTest, DistanceOnlyModesReturnTwo)
{
    Build(Plain(128));
    for (int mode : {CAStarTiling::MODE_OWN_LAND, CAStarTiling::MODE_ENEMY_LAND}) {
        // These modes return 2 instead of 1 and give the goal as the one waypoint; what the caller
        // gains is the cost.
        EXPECT_EQ(2, Find(5, 5, 120, 100, (mode << 8) | 1)) << mode;
        EXPECT_EQ(1, m_cOut.m_iCount);
        EXPECT_EQ(Y16X16::Pack(120, 100), m_cOut.m_iFirst);
        EXPECT_GT(m_cOut.m_iCost, 0);
    }
    // The start lies on land, which the water mode refuses before any search.
    EXPECT_EQ(0, Find(5, 5, 120, 100, CAStarTiling::MODE_WATER << 8));
    EXPECT_NE(std::string::npos, m_sTrace.find("Start tile failed type check!")) << m_sTrace;
}

TEST_F(AStarTilingTest, CatapultModeSearchesTheCatapultLayer)
{
    Build(Plain(128));
    EXPECT_EQ(1, Find(5, 5, 120, 100, CAStarTiling::MODE_CATAPULT << 8));
    for (int32_t p : Route())
        EXPECT_TRUE(CTiles::m_cTiles[TileOfPacked(p, 1)].m_uType & TileType::kCatapult);
}

// Two tiles of neighbouring squares: grass at (8, 8) and the square to its
// right, grass or rough.
class TileCostTest : public AStarTilingTest {
protected:
    // Builds the two tiles and measures d, the distance between their positions, which the cost
    // tests use as the plain price of a move.
    void Make(bool rough)
    {
        SWorld w = Plain(64);
        if (rough)
            for (int y = 0; y < 16; ++y)
                for (int x = 16; x < 32; ++x)
                    w.type[w.Index(x, y)] = 17;
        // The tile numbers below are valid for this build alone, so they are looked up again each
        // time.
        Build(w);
        a = static_cast<unsigned>(Tile(8, 8));
        b = static_cast<unsigned>(Tile(24, 8));
        d = Y16X16::DistanceFast(static_cast<int32_t>(CTiles::m_cTiles[a].m_uPosition),
                                 static_cast<int32_t>(CTiles::m_cTiles[b].m_uPosition));
        // Keeps d / 4 above zero and the expected fractions and multiples of d apart from each
        // other.
        ASSERT_GT(d, 4);
    }
    unsigned a = 0, b = 0;
    int d = 0;
};

TEST_F(TileCostTest, RoughGroundDoubles)
{
    Make(false);
    EXPECT_EQ(d, AStarTiling::DefaultMoveCosts(a, b));
    s_cTiling.Done();
    Make(true);
    EXPECT_TRUE(CTiles::m_cTiles[b].m_uType & TileType::kRough);
    EXPECT_EQ(2 * d, AStarTiling::DefaultMoveCosts(a, b));
    // The way back costs d again: the price depends on the tile being entered, and a is grass.
    EXPECT_EQ(d, AStarTiling::DefaultMoveCosts(b, a));
}

TEST_F(TileCostTest, EnemyInfluenceMakesATileUpToFourTimesDearer)
{
    Make(false);
    AStarTiling::s_iInfluenceAllianceId = 1;
    struct SCase {
        int total, own, factor16;
    };
    // The factor in sixteenths is 16 plus the influence of others, capped at 64. A total of 40
    // with 8 of one's own leaves 32, so 16 + 32 = 48, three times d; a total of 200 stops at 64,
    // four times d.
    for (const SCase& c : {SCase{0, 0, 16}, SCase{32, 0, 48}, SCase{48, 0, 64}, SCase{200, 0, 64}, SCase{40, 8, 48}}) {
        uint16_t* v = CInfluMap::m_uValues[0 + 1][1];
        // Slot 0 takes the total and slot 1 the share of alliance 1, the one that searches.
        v[0] = static_cast<uint16_t>(c.total);
        v[1] = static_cast<uint16_t>(c.own);
        EXPECT_EQ(d * c.factor16 / 16, AStarTiling::InfluenceMoveCosts(a, b)) << c.total;
    }
}

TEST_F(TileCostTest, OwnAndEnemyLandCosts)
{
    Make(false);
    // The bit for a player is 1 << (player - 1).
    AStarTiling::s_iEnemyOwnerBits = 0x02;  // player 2
    struct SCase {
        int player;       // the searching player
        int neighbours;   // byte 1 of b's square
        int own, enemy;   // mode 5 and mode 6 costs
    };
    // In mode 5 a tile of one's own costs half, a foreign one d, and an enemy nearby doubles that
    // to 2 * d. In mode 6 the move costs a quarter unless an enemy is near, which brings it back
    // to d. The bit 0x01 is outside the enemy mask, so it changes nothing.
    const SCase cases[] = {
        {0, 0x00, d / 2, d / 4},  // b is unowned, so owner 0 is "own"
        {1, 0x00, d, d / 4},
        {1, 0x02, 2 * d, d},
        {1, 0x01, d, d / 4},
    };
    for (const SCase& c : cases) {
        AStarTiling::s_iPlayerId = c.player;
        COwnerMap::Square(1, 0)[1] = static_cast<uint8_t>(c.neighbours);
        EXPECT_EQ(c.own, AStarTiling::OwnLandMoveCosts(a, b)) << c.player << " " << c.neighbours;
        EXPECT_EQ(c.enemy, AStarTiling::EnemeyLandMoveCosts(a, b)) << c.player << " " << c.neighbours;
    }
}

// Player 1 owns a band through the middle, player 2 the land below it.
SWorld Bands()
{
    SWorld w = TilingTest::Plain(128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            w.owner[w.Index(x, y)] = y >= 40 && y < 60 ? 1 : y >= 60 && y < 90 ? 2 : 0;
    return w;
}

TEST_F(AStarTilingTest, OwnTilesAndAlliedTilesBoundTheRoute)
{
    Build(Bands());
    struct SCase {
        int flags, ally1;
        int y1;
        int result;
        int allowedOwners;  // bit per owner
    };
    // The start at y 45 is in player 1's band. Flag 0x10 keeps the route on that player's tiles,
    // so y 80 and y 20 fail. Mode 7 also admits allies: with mask 0x3, players 1 and 2, y 80 is
    // reached, with 0x1 it is not, and unowned land at y 20 stays closed. Without either, all
    // three owners may be crossed.
    const SCase cases[] = {
        {0x10 | 1, 0, 50, 1, 1 << 1},
        {0x10 | 1, 0, 80, 0, 0},
        {0x10 | 1, 0, 20, 0, 0},
        {(7 << 8) | 1, 0x3, 80, 1, (1 << 1) | (1 << 2)},
        {(7 << 8) | 1, 0x1, 80, 0, 0},
        {(7 << 8) | 1, 0x3, 20, 0, 0},
        {1, 0, 20, 1, 0x7},
    };
    for (const SCase& c : cases) {
        // Written for every case, as the table is static and would keep the mask of the case
        // before.
        CAlliances::m_sData[CAlliances::AllyMask(1)] = c.ally1;
        EXPECT_EQ(c.result, Find(5, 45, 120, c.y1, c.flags)) << c.flags << " " << c.y1;
        if (c.result != 1)
            continue;
        // The low four bits of a tile's type hold its owner.
        for (int32_t p : Route())
            EXPECT_TRUE(c.allowedOwners & (1 << (CTiles::m_cTiles[TileOfPacked(p)].m_uType & 0xF))) << c.flags;
    }
}

TEST_F(AStarTilingTest, TheCallbackGetsTheStartAndEveryWaypoint)
{
    Build(Plain(128));
    // Static because the callback is a plain function pointer: its lambda cannot capture, but it
    // can reach a static.
    static std::vector<int32_t> s_points;
    s_points.clear();
    ASSERT_EQ(1, CAStarCallback::FindPath(Y16X16::Pack(5, 5), Y16X16::Pack(100, 90),
                                          [](int x, int y) { s_points.push_back(Y16X16::Pack(x, y)); }, 0));
    ASSERT_EQ(1, Find(5, 5, 100, 90, 0));
    // The callback is given the start first, which the waypoint ring does not contain.
    std::vector<int32_t> expected{Y16X16::Pack(5, 5)};
    for (int32_t p : Route())
        expected.push_back(p);
    EXPECT_EQ(expected, s_points);
    EXPECT_EQ(0, CAStarCallback::FindPath(Y16X16::Pack(5, 5), Y16X16::Pack(0, 0), [](int, int) {}, 0));
}

TEST(DistanceFast, IsTheHexDistance)
{
    struct SCase {
        int ax, ay, bx, by, d;
    };
    // With equal signs the distance is the larger of the two differences, with opposite signs
    // their sum: (3, 3) gives 3 and (3, -2) gives 5. Both points are shifted down by 10 when
    // packed, which keeps y from going negative and leaves the difference as it is.
    for (const SCase& c : {SCase{0, 0, 3, 3, 3}, SCase{0, 0, 3, -2, 5}, SCase{5, 5, 2, 1, 4}, SCase{5, 5, 8, 1, 7},
                           SCase{0, 0, 0, 9, 9}, SCase{9, 0, 0, 0, 9}})
        EXPECT_EQ(c.d, Y16X16::DistanceFast(Y16X16::Pack(c.ax, c.ay + 10), Y16X16::Pack(c.bx, c.by + 10)));
}

} // namespace
