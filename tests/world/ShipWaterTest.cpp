#include <gtest/gtest.h>

#include <vector>

#include "world/Grid.h"
#include "world/ShipList.h"

#include "world/ShipMap.h"
#include "world/Water.h"
#include "world/WaterFlags.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"
#include "WorldTestSupport.h"

namespace {

class ShipWaterTest : public WorldTest {
protected:
    void TearDown() override
    {
        CWater::Done();
        WorldTest::TearDown();
    }
    void InitWater() { CWater::Init(g_cWorld.m_pCatapultTileIds->Data()); }
    uint16_t Flags(int x, int y) const { return CWaterFlags::At(Y16X16::Pack(x, y)); }
    static int P(int x, int y) { return Y16X16::Pack(x, y); }
    void Water(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                (*g_cWorld.m_pLandscape)[Idx(x, y)].m_uLandscapeType = 1;
    }
};

TEST_F(ShipWaterTest, FlagsOfALakeOnLand)
{
    MakeWorld(64);
    Water(10, 10, 40, 40);
    g_cWorld.m_pFlags->m_pData[Idx(30, 30)] |= WORLD_FLAG_PILE_OR_BUILDING;  // a building spot in the water
    g_cWorld.m_pFlags->m_pData[Idx(5, 5)] |= WORLD_FLAG_BLOCKED;
    InitWater();
    struct {
        int x, y;
        uint16_t flags;
    } const cases[] = {
        {25, 20, 0xC000},  // open water
        {10, 20, 0xC500},  // 1 to 4 from land: shore, with free land and open water within 4
        {13, 20, 0xC500},
        {14, 20, 0xC000},  // 5 from land
        {30, 30, 0xC300},  // pile or building ground
        {31, 30, 0xC100},  // next to the obstacle, far from land: coastal only
        {5, 20, 0x0000},   // land is not written
    };
    for (const auto& c : cases)
        EXPECT_EQ(Flags(c.x, c.y), c.flags) << c.x << "," << c.y;
    EXPECT_EQ(CWater::IsPlaceShipOk(P(25, 20)), 1);
    EXPECT_EQ(CWater::IsPlaceShipOk(P(13, 20)), 0);
    EXPECT_EQ(CWater::IsPlaceShipOk(P(14, 20)), 1);
    EXPECT_EQ(CWater::IsPlaceShipOk(P(5, 20)), 0);
    EXPECT_EQ(CWater::IsPlaceShipOk(P(200, 20)), 0);  // off the map
}

TEST_F(ShipWaterTest, OuterRowsAreObstaclesAndSmallLakesTakeNoShip)
{
    MakeWorld(64, 1);  // all water
    (*g_cWorld.m_pLandscape)[Idx(32, 32)].m_uLandscapeType = 16;
    InitWater();
    for (int k : {0, 1, 62, 63}) {
        EXPECT_EQ(Flags(k, 30), 0xC300) << k;
        EXPECT_EQ(Flags(30, k), 0xC300) << k;
    }
    EXPECT_EQ(Flags(2, 30), 0xC000);

    // A lake whose every element lies within 4 of land.
    TearDown();
    SetUp();
    MakeWorld(64);
    Water(20, 20, 26, 26);
    InitWater();
    for (int y = 20; y <= 26; ++y) {
        for (int x = 20; x <= 26; ++x) {
            const uint16_t f = Flags(x, y);
            EXPECT_TRUE(f == 0xC100 || f == 0xC500) << x << "," << y << " " << f;
            EXPECT_EQ(CWater::PlaceShip(P(x, y)), 0);
        }
    }
}

TEST_F(ShipWaterTest, ClosenessOfTwoShips)
{
    MakeWorld(64, 1);
    InitWater();
    ASSERT_EQ(CWater::PlaceShip(P(10, 10)), 1);
    ASSERT_EQ(CWater::PlaceShip(P(13, 10)), 1);
    EXPECT_EQ(Flags(11, 10) & 0xFF, 0x89);  // nearest 9, second 8
    EXPECT_EQ(Flags(10, 10), 0xC000 | WATER_FLAG_SHIP | 0x7A);
    EXPECT_EQ(Flags(30, 30) & 0xFF, 0);
    EXPECT_EQ(CWater::PlaceShip(P(13, 10)), 0);  // a ship stands there
    ASSERT_EQ(CWater::RemoveShip(P(13, 10)), 1);
    EXPECT_EQ(Flags(11, 10) & 0xFF, 0x09);
    EXPECT_EQ(Flags(13, 10), 0xC000 | 0x07);
    EXPECT_EQ(Flags(10, 10), 0xC000 | WATER_FLAG_SHIP | 0x0A);
    // Not in any list: refused, flags untouched.
    EXPECT_EQ(CWater::RemoveShip(P(20, 20)), 0);
    EXPECT_EQ(Flags(11, 10) & 0xFF, 0x09);
}

TEST_F(ShipWaterTest, AtMostFourShipsPerSquareAndNotTwoFullNeighbours)
{
    MakeWorld(128, 1);
    InitWater();
    auto fill = [&](int sx, int sy, int ships) {
        int placed = 0;
        for (int k = 0; k < ships; ++k)
            placed += CWater::PlaceShip(P(16 * sx + 3 + 3 * k, 16 * sy + 5));
        return placed;
    };
    EXPECT_EQ(fill(2, 2, 4), 4);
    EXPECT_EQ(CWater::PlaceShip(P(16 * 2 + 8, 16 * 2 + 12)), 0);  // a fifth
    // The six hex neighbours of square (2, 2) take three ships, not four.
    const int neighbours[6][2] = {{3, 2}, {3, 3}, {2, 3}, {1, 2}, {1, 1}, {2, 1}};
    for (const auto& n : neighbours) {
        EXPECT_EQ(fill(n[0], n[1], 3), 3) << n[0] << "," << n[1];
        EXPECT_EQ(CWater::IsPlaceShipOk(P(16 * n[0] + 12, 16 * n[1] + 12)), 0) << n[0] << "," << n[1];
    }
    // The two other squares around it are no hex neighbours.
    EXPECT_EQ(fill(1, 3, 4), 4);
    EXPECT_EQ(fill(3, 1, 4), 4);
    // Leaving frees the place: the list keeps no gap.
    ASSERT_EQ(CWater::RemoveShip(P(16 * 2 + 3, 16 * 2 + 5)), 1);
    EXPECT_EQ(CShipMap::Square(2, 2)[3], 0);
    EXPECT_EQ(CShipMap::Square(2, 2)[0], P(16 * 2 + 6, 16 * 2 + 5));
    EXPECT_EQ(CWater::PlaceShip(P(16 * 3 + 12, 16 * 3 + 12)), 1);  // a fourth beside it now
}

TEST_F(ShipWaterTest, MovingShips)
{
    MakeWorld(64, 1);
    InitWater();
    ASSERT_EQ(CWater::PlaceShip(P(20, 20)), 1);
    ASSERT_EQ(CWater::PlaceShip(P(30, 20)), 1);
    EXPECT_EQ(CWater::MoveShip(P(21, 20), P(20, 20)), 1);
    EXPECT_TRUE(Flags(21, 20) & WATER_FLAG_SHIP);
    EXPECT_FALSE(Flags(20, 20) & WATER_FLAG_SHIP);
    EXPECT_EQ(Flags(20, 20) & 0x0F, 9);
    // Onto the other ship: back at the old element.
    EXPECT_EQ(CWater::MoveShip(P(30, 20), P(21, 20)), 0);
    EXPECT_TRUE(Flags(21, 20) & WATER_FLAG_SHIP);
    EXPECT_EQ(CShipMap::InShipList(P(21, 20)), 1);
    // Onto an obstacle: the same.
    EXPECT_EQ(CWater::MoveShip(P(1, 20), P(21, 20)), 0);
    EXPECT_EQ(CShipMap::InShipList(P(21, 20)), 1);
}

TEST_F(ShipWaterTest, PseudoShipsNeedAMapObject)
{
    MakeWorld(64, 1);
    InitWater();
    EXPECT_EQ(CWater::PlacePseudoShip(P(20, 20)), 0);
    g_cWorld.SetMapObjectId(Idx(20, 20), 77);
    EXPECT_EQ(CWater::PlacePseudoShip(P(20, 20)), 1);
    EXPECT_EQ(CWater::RemovePseudoShip(P(20, 20)), 1);
    CWater::Done();
    EXPECT_EQ(CWater::PlaceShip(P(20, 20)), 0);  // not initialised
}

// A leaving ship leaves every water element within 9 of it with the
// closeness counted anew from the ships gathered around it; an arriving one
// raises the two values of each water element within 9 of it; everything
// else keeps its flags. A busy sea with islands, at the map's edges and
// across square borders, against a copy of the layer taken before each
// change.
TEST_F(ShipWaterTest, ClosenessAroundArrivingAndLeavingShips)
{
    constexpr int kSide = 96;
    MakeWorld(kSide, 1);
    for (const auto& island : {std::vector<int>{20, 20, 24, 23}, {40, 6, 41, 30}, {60, 50, 70, 52}})
        for (int y = island[1]; y <= island[3]; ++y)
            for (int x = island[0]; x <= island[2]; ++x)
                (*g_cWorld.m_pLandscape)[Idx(x, y)].m_uLandscapeType = 16;
    InitWater();
    const uint16_t* layer = CWaterFlags::m_pWaterFlagsLayer;
    uint32_t seed = 99;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    std::vector<int> ships;
    int placed = 0, removed = 0;
    for (int step = 0; step < 1500; ++step) {
        const std::vector<uint16_t> before(layer, layer + kSide * kSide);
        const bool place = ships.size() < 20 || next(5) < 3;
        int at = 0;
        if (place) {
            // Mostly the crowded north-west corner, sometimes the far edges.
            at = next(4) ? P(next(48), next(48)) : P(kSide - 1 - next(12), kSide - 1 - next(12));
            if (!CWater::PlaceShip(at))
                continue;
            ships.push_back(at);
            ++placed;
        } else {
            const size_t k = static_cast<size_t>(next(static_cast<int>(ships.size())));
            at = ships[k];
            ships.erase(ships.begin() + static_cast<std::ptrdiff_t>(k));
            ASSERT_EQ(CWater::RemoveShip(at), 1);
            ++removed;
        }
        CShipList near;
        near.PushNeighborShips(at);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint16_t old = before[static_cast<size_t>(Idx(x, y))];
                const int d = Grid::Distance(x - Y16X16::X(at), y - Y16X16::Y(at));
                uint16_t want = old;
                if (d <= 9 && CWaterFlags::IsWater(old)) {
                    if (place) {
                        int l = old & 0x0F, h = (old >> 4) & 0x0F;
                        if (10 - d >= l) {
                            h = l;
                            l = 10 - d;
                        } else if (10 - d >= h) {
                            h = 10 - d;
                        }
                        want = static_cast<uint16_t>((old & 0xFF00) | h << 4 | l);
                    } else {
                        want = static_cast<uint16_t>((old & 0xFF00) | near.Nearest(P(x, y)));
                    }
                    if (d == 0)
                        want = static_cast<uint16_t>(place ? want | WATER_FLAG_SHIP : want & ~WATER_FLAG_SHIP);
                }
                ASSERT_EQ(layer[Idx(x, y)], want) << "step " << step << " at " << x << "," << y;
            }
    }
    // The walk met full squares and full neighbourhoods on the way.
    EXPECT_GT(placed, 400);
    EXPECT_GT(removed, 250) << placed;
}

} // namespace
