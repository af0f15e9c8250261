// The local route search: window limits, the steps it hands back and the
// costs of the four kinds.
#include <gtest/gtest.h>

#include <vector>

#include "Pathing/AStar64.h"
#include "PathingTestSupport.h"
#include "world/HexPoints.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"

namespace {

// Builds small worlds, runs the local search of each unit kind over them and reads the resulting
// steps out of a direction cache. Walk turns those steps back into positions, which the tests
// check against walls, units and the map's edge. Other tests skip the search and call a kind's
// MoveCosts or IsNotBlocked for one element after writing its flags, walk class or unit id. These
// tables are global, so a test that reuses a world has to set or clear each element it depends on.
class AStar64Test : public TilingTest {
protected:
    // The positions the cached steps lead through, from the start on.
    static std::vector<int32_t> Walk(int x, int y, CDirCache cache)
    {
        std::vector<int32_t> r;
        int d;
        // The cache was passed by value, so reading it empty here leaves the caller's read
        // position alone. The last position is the end of the cached steps, which on a long route
        // is short of the target.
        while (cache.Next(d)) {
            x += g_sNeighborPoints[d].dx;
            y += g_sNeighborPoints[d].dy;
            r.push_back(Y16X16::Pack(x, y));
        }
        return r;
    }
    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    // An id of 0 clears the element.
    static void SetUnit(int x, int y, int id) { g_cWorld.SetMapObjectId(Idx(x, y), id); }
    CDirCache m_cCache;
};

TEST_F(AStar64Test, TheWindowReachesSixtyThreeOnEitherAxis)
{
    Build(Plain(256));
    struct SCase {
        int sx, sy, tx, ty;
        bool runs;
        int result;
    };
    // Differences of 62 and 63 run, 64 does not: 10 to 73 is 63 and passes, 10 to 74 is 64 and is
    // refused. The limit holds per axis, so 30,30 to 93,93 passes too. A start equal to its target
    // is refused without a search.
    const SCase cases[] = {
        {10, 100, 72, 100, true, 1},  {10, 100, 73, 100, true, 1},  {73, 100, 10, 100, true, 1},
        {10, 100, 74, 100, false, 0}, {74, 100, 10, 100, false, 0}, {100, 10, 100, 73, true, 1},
        {100, 73, 100, 10, true, 1},  {100, 10, 100, 74, false, 0}, {100, 74, 100, 10, false, 0},
        {30, 30, 93, 93, true, 1},    {93, 93, 30, 30, true, 1},    {30, 30, 30, 30, false, 0},
        {30, 30, 31, 30, true, 1},
    };
    for (const SCase& c : cases) {
        // A stale count, so that the zero expected after a failure shows FindPath cleared the
        // cache itself.
        m_cCache.m_uCount = 9;
        // A marker that a search overwrites; if it is still -1 afterwards, the call returned
        // before searching.
        AStar64::s_iEndPackedIdx = -1;
        EXPECT_EQ(c.result, g_cAStar64Normal.FindPath(Y16X16::Pack(c.sx, c.sy), Y16X16::Pack(c.tx, c.ty), m_cCache))
            << c.sx << "," << c.sy << " " << c.tx << "," << c.ty;
        EXPECT_EQ(c.runs, AStar64::s_iEndPackedIdx != -1) << c.sx << "," << c.sy << " " << c.tx << "," << c.ty;
        if (c.result == 0) {
            EXPECT_EQ(0, m_cCache.m_uCount);
            // An emptied cache has its read index at 15.
            EXPECT_EQ(15, m_cCache.m_uReadIndex);
        } else {
            EXPECT_GE(m_cCache.m_uCount, 1);
            EXPECT_LE(m_cCache.m_uCount, 16);
        }
    }
}

TEST_F(AStar64Test, ALongRouteKeepsItsFirstSixteenSteps)
{
    worldgen::SWorld w = Plain(128);
    for (int y = 45; y < 76; ++y)
        w.blocked[w.Index(50, y)] = 1;  // a wall to walk around
    Build(w);
    // The target is 20 steps away even in a straight line, and the wall adds more, so the route
    // cannot fit into the cache's 16 entries.
    ASSERT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(40, 60), Y16X16::Pack(60, 60), m_cCache));
    EXPECT_EQ(16, m_cCache.m_uCount);
    const std::vector<int32_t> steps = Walk(40, 60, m_cCache);
    ASSERT_EQ(16u, steps.size());
    for (int32_t p : steps)
        EXPECT_FALSE(g_cWorld.Flags(Idx(Y16X16::X(p), Y16X16::Y(p))) & WORLD_FLAG_BLOCKED);
    // A route that fits is followed to the target.
    ASSERT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(40, 60), Y16X16::Pack(48, 64), m_cCache));
    // The target is 8 steps away, as dx 8 and dy 4 have the same sign, and it lies short of the
    // wall at x 50.
    EXPECT_LT(m_cCache.m_uCount, 16);
    EXPECT_EQ(Y16X16::Pack(48, 64), Walk(40, 60, m_cCache).back());
}

TEST_F(AStar64Test, ATargetOnABlockedElementIsTakenWhenGenerated)
{
    worldgen::SWorld w = Plain(64);
    w.blocked[w.Index(21, 20)] = 1;
    Build(w);
    ASSERT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(20, 20), Y16X16::Pack(21, 20), m_cCache));
    EXPECT_EQ(1, m_cCache.m_uCount);
    // The entry at the read index is the first step to walk; direction 0 leads one element to the
    // right.
    EXPECT_EQ(0, m_cCache.m_uDirections[m_cCache.m_uReadIndex]);
    // Enclosed, with the target beyond: nothing inside the window leads on.
    for (int d = 0; d < 6; ++d)
        g_cWorld.m_pFlags->m_pData[Idx(30 + g_sNeighborPoints[d].dx, 30 + g_sNeighborPoints[d].dy)] |= WORLD_FLAG_BLOCKED;
    EXPECT_EQ(0, g_cAStar64Normal.FindPath(Y16X16::Pack(30, 30), Y16X16::Pack(40, 30), m_cCache));
}

TEST_F(AStar64Test, AWindowPastTheRightEdgeDoesNotWrap)
{
    worldgen::SWorld w = Plain(64);
    // A wall across the window's part of the map; its way round lies left
    // of the window, and only cells wrapped into the next row would pass.
    for (int x = 28; x < 64; ++x)
        w.blocked[w.Index(x, 40)] = 1;
    Build(w);
    // Opens the map's last column except at the wall, so that the search can reach x 63. Stepping
    // on from there would lead into the next row if the window wrapped.
    for (int y = 1; y < 63; ++y)
        if (y != 40)
            g_cWorld.m_pFlags->m_pData[Idx(63, y)] &= static_cast<uint8_t>(~WORLD_FLAG_BLOCKED);
    EXPECT_EQ(0, g_cAStar64Normal.FindPath(Y16X16::Pack(60, 30), Y16X16::Pack(60, 50), m_cCache));
    // The same start with a target on the near side of the wall succeeds, so the failure above is
    // the wall's doing.
    EXPECT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(60, 30), Y16X16::Pack(62, 38), m_cCache));
    for (int32_t p : Walk(60, 30, m_cCache))
        EXPECT_LT(Y16X16::X(p), 64);
}

TEST_F(AStar64Test, NormalAndWorkerCostsByWalkClass)
{
    Build(Plain(64));
    struct SCase {
        int cls, normal, worker;
    };
    // The worker pays 8 less than the normal kind in classes 0 and 1 and the same in 2, 3 and 7.
    const SCase cases[] = {{0, 16, 8}, {1, 20, 12}, {2, 16, 16}, {3, 20, 20}, {7, 36, 36}};
    const int i = Idx(20, 20);
    for (const SCase& c : cases) {
        g_cWorld.m_pWalkWear->m_pData[i] = WalkWear(5, c.cls);
        // With no unit standing on the element, the step count must not change the cost.
        for (int s = 0; s < 8; ++s) {
            EXPECT_EQ(c.normal, CAStar64Normal::MoveCosts(i, s)) << c.cls;
            EXPECT_EQ(c.worker, CAStar64Worker::MoveCosts(i, s)) << c.cls;
        }
    }
}

TEST_F(AStar64Test, AStandingUnitWeighsByItsClassAndTheStepCount)
{
    Build(Plain(64));
    // Ids from 100 on count as homlings, and their class is the id less 100, so id 110 is class
    // 10. Id 50 has another kind and costs nothing extra.
    WorldServices().EntityKind = [](unsigned int id) { return id >= 100 ? int{ENTITY_KIND_HOMLING} : 0; };
    PathingServices().UnitClassByte = [](int id) { return id - 100; };
    const int i = Idx(20, 20);
    struct SCase {
        int id, steps, surcharge;
    };
    // The surcharges fit 1 << class, halved for every two steps, capped at 256 and gone at step 7.
    // Class 5 gives 32 at step 0, 16 at 2 and 4 at 6. Class 10 would start at 1024, so the cap
    // holds it at 256 up to step 5, and step 6 gives 128.
    const SCase cases[] = {
        {110, 0, 256}, {110, 1, 256}, {110, 2, 512 > 256 ? 256 : 512}, {110, 4, 256}, {110, 5, 256},
        {110, 6, 128}, {110, 7, 0},   {105, 0, 32},  {105, 2, 16},   {105, 6, 4},    {105, 7, 0},
        {100, 0, 1},   {100, 2, 0},   {50, 0, 0},    {0, 0, 0},
    };
    for (const SCase& c : cases) {
        SetUnit(20, 20, c.id);
        EXPECT_EQ(16 + c.surcharge, CAStar64Normal::MoveCosts(i, c.steps)) << c.id << " " << c.steps;
    }
    // A class-10 unit beside the start: the route goes around it.
    SetUnit(20, 20, 110);
    ASSERT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(19, 20), Y16X16::Pack(25, 20), m_cCache));
    for (int32_t p : Walk(19, 20, m_cCache))
        EXPECT_NE(Y16X16::Pack(20, 20), p);
    // The control run: with the unit gone, the straight route through 20,20 is taken again.
    SetUnit(20, 20, 0);
    ASSERT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(19, 20), Y16X16::Pack(25, 20), m_cCache));
    EXPECT_EQ(Y16X16::Pack(20, 20), Walk(19, 20, m_cCache).front());
}

TEST_F(AStar64Test, CatapultCostsCountMarkedNeighbours)
{
    Build(Plain(64));
    const int i = Idx(20, 20);
    struct SCase {
        int marks, steps, cost;
    };
    // One mark adds 32, two add 40 and three or more add 48. Steps 5 and 6 take 16 off that, and
    // step 7 drops the surcharge. Two marks at step 6 give 16 + 40 - 16 = 40.
    const SCase cases[] = {
        {0, 0, 16}, {1, 0, 48}, {1, 4, 48}, {1, 5, 32}, {2, 3, 56}, {2, 6, 40}, {3, 0, 64},
        {3, 6, 48}, {7, 0, 64}, {7, 7, 16}, {1, 7, 16},
    };
    for (const SCase& c : cases) {
        for (int k = 0; k < 7; ++k) {
            // k 0 is the element itself and k 1 to 6 are its six neighbours. Each round writes all
            // seven, with 0 beyond the marks, so nothing is left over from the case before.
            const int ex = k == 0 ? 20 : 20 + g_sNeighborPoints[k - 1].dx, ey = k == 0 ? 20 : 20 + g_sNeighborPoints[k - 1].dy;
            SetUnit(ex, ey, k < c.marks ? 1 + k : 0);
        }
        EXPECT_EQ(c.cost, CAStar64Catapult::MoveCosts(i, c.steps)) << c.marks << " " << c.steps;
    }
    // Ids above 7 are no marks.
    SetUnit(20, 20, 8);
    EXPECT_EQ(16, CAStar64Catapult::MoveCosts(i, 0));
}

TEST_F(AStar64Test, ShipCostsFollowTheNearestShip)
{
    Build(Plain(64));
    const int i = Idx(20, 20);
    // Ships read their water flags from the array that otherwise holds the catapult tile ids.
    unsigned short* water = g_cWorld.m_pCatapultTileIds->m_pData;
    struct SCase {
        int closeness, steps, cost;
    };
    // The extra over 16 is 4 << closeness at steps 0 and 2, and half of that at step 7. Closeness
    // 9 gives 2048 at first and 1024 at step 7; closeness 3 at step 2 gives 32.
    for (const SCase& c : {SCase{0, 0, 20}, SCase{0, 7, 18}, SCase{9, 0, 2064}, SCase{9, 7, 1040}, SCase{3, 2, 48}}) {
        water[i] = static_cast<unsigned short>(WATER_FLAG_WATER | c.closeness);
        EXPECT_EQ(c.cost, CAStar64Ship::MoveCosts(i, c.steps)) << c.closeness;
    }
    struct SPass {
        unsigned short flags;
        bool passable;
    };
    // Both top bits are needed, and either 0x100 or 0x200 bars the way. The closeness in the low
    // bits and 0x400 do not matter.
    for (const SPass& p : {SPass{0xC000, true}, SPass{0xC005, true}, SPass{0xC100, false}, SPass{0xC200, false},
                           SPass{0xC400, true}, SPass{0x8000, false}, SPass{0x0010, false}}) {
        water[i] = p.flags;
        EXPECT_EQ(p.passable, CAStar64Ship::IsNotBlocked(i)) << std::hex << p.flags;
    }
}

TEST_F(AStar64Test, AWorkerKeepsToItsEcoSector)
{
    worldgen::SWorld w = Plain(64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            w.owner[w.Index(x, y)] = x < 30 ? 1 : x < 34 ? 0 : 2;
    Build(w);
    EXPECT_EQ(1, g_cAStar64Worker.FindPath(Y16X16::Pack(10, 20), Y16X16::Pack(25, 30), m_cCache));
    // The search leaves the start's eco-sector in this static, which is what its steps are held
    // to.
    EXPECT_EQ(Record(10, 20).m_uEcoSector, CAStar64Worker::m_iEcoSectorId);
    // Across unowned land into another player's land: no way inside.
    EXPECT_EQ(0, g_cAStar64Worker.FindPath(Y16X16::Pack(10, 20), Y16X16::Pack(40, 20), m_cCache));
    // Standing outside every eco-sector.
    EXPECT_EQ(0, g_cAStar64Worker.FindPath(Y16X16::Pack(31, 20), Y16X16::Pack(25, 20), m_cCache));
    EXPECT_EQ(0, m_cCache.m_uCount);
    // The normal kind finds this same route, so it was the missing eco-sector that stopped the
    // worker and not the ground.
    EXPECT_EQ(1, g_cAStar64Normal.FindPath(Y16X16::Pack(31, 20), Y16X16::Pack(25, 20), m_cCache));
}

TEST_F(AStar64Test, CatapultsKeepToTheCatapultTiling)
{
    worldgen::SWorld w = Plain(64);
    w.blocked[w.Index(30, 30)] = 1;
    Build(w);
    ASSERT_EQ(1, g_cAStar64Catapult.FindPath(Y16X16::Pack(26, 30), Y16X16::Pack(34, 30), m_cCache));
    // The straight row would run over the blocked element at 30,30. The catapult tiling keeps its
    // distance from it, so the route has to bend until every step is at least 3 away.
    for (int32_t p : Walk(26, 30, m_cCache))
        EXPECT_GE(Grid::Distance(Y16X16::X(p) - 30, Y16X16::Y(p) - 30), 3) << Y16X16::X(p) << "," << Y16X16::Y(p);
}

} // namespace
