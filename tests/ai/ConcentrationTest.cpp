// The eco manager's walks over its eco-sector's squares and its resource
// and landscape questions, on the resource map and the world's layers.
#include "EcoAITestSupport.h"

#include <cstring>
#include <set>

#include "ai/EcoSectorGridIterator.h"
#include "ai/resourcemap/AIResourceMap.h"
#include "world/OwnerMap.h"

namespace {

// The high four bits of a resource byte name the kind, the low four the amount: kTrees | 4 is
// 0x74, four units of trees. Shifted right by four, the code gives the index the sums use, 7 for
// trees and 6 for stones.
constexpr int kTrees = 0x70, kStones = 0x60;

// Writes one kind's two 16-bit sums straight into the square's record: the square's own and its
// neighbourhood's. The world's resource bytes are not touched, so the two need not agree.
void SetSum(int sx, int sy, int kind, int own, int around = 0)
{
    uint8_t* r = CAIResourceMap::Record(sx, sy);
    const uint16_t a = static_cast<uint16_t>(own), b = static_cast<uint16_t>(around);
    std::memcpy(r + CAIResourceMap::kResourceSums + 2 * kind, &a, 2);
    std::memcpy(r + CAIResourceMap::kAreaSums + 2 * kind, &b, 2);
}

// Covers the whole 64 x 64 table although a 128 map uses squares 0 to 7, so that no sum left by
// the generated map can answer for the one a test sets.
void ClearKind(int kind)
{
    for (int sy = 0; sy < 64; ++sy)
        for (int sx = 0; sx < 64; ++sx)
            SetSum(sx, sy, kind, 0, 0);
}

uint8_t& Resource(int x, int y)
{
    return (*g_cWorld.m_pResources)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))];
}

class ConcentrationTest : public EcoAITest {
protected:
    void SetUp() override { Start(); }
};

TEST_F(ConcentrationTest, TheWalkGoesThroughSidesNeverThroughCorners)
{
    CEcoManager& m = Manager();
    // Player n has bit n - 1 of a square's first byte, so player 2 has 0x02.
    const uint8_t bit = 1u << (ecoaitest::kComputer - 1);
    for (int sy = -1; sy <= 64; ++sy)
        for (int sx = 0; sx < 64; ++sx)
            COwnerMap::Square(sx, sy)[0] &= static_cast<uint8_t>(~bit);
    // (4, 3) and (5, 3) share a side, while (6, 4) touches (5, 3) at a corner alone and must stay
    // out of the walk.
    for (auto [sx, sy] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{6, 4}})
        COwnerMap::Square(sx, sy)[0] |= bit;
    CAI_Ecosector_Grid_Iterator walk;
    walk.Init(m.GetEcoSectorID());
    // A square is packed as column + row * 256, here 4 + 3 * 256 = 772.
    EXPECT_EQ(walk.StartSquare(), 4 | 3 << 8);
    EXPECT_EQ(walk.GetNext(), 4u | 3u << 8);
    EXPECT_EQ(walk.GetNext(), 5u | 3u << 8);
    EXPECT_TRUE(walk.IsEnd());
    EXPECT_EQ(walk.GetNext(), CAI_Ecosector_Grid_Iterator::kEnd);
}

TEST_F(ConcentrationTest, TheWalkOfAGoneSectorEndsAtOnce)
{
    CAI_Ecosector_Grid_Iterator walk;
    walk.Init(16000);
    // Init alone does not reveal the end; the first GetNext has to find that there is nothing to
    // hand out.
    EXPECT_FALSE(walk.IsEnd());
    EXPECT_EQ(walk.GetNext(), CAI_Ecosector_Grid_Iterator::kEnd);
}

TEST_F(ConcentrationTest, ResourcesAroundASquareAreLookedForInTheDisc)
{
    CEcoManager& m = Manager();
    ClearKind(6);
    EXPECT_FALSE(m.IsResourceAround(kStones, 3, 3, 2));
    // (5, 3) is two columns from the centre: 4 + 0 equals the radius squared, so the rim of the
    // disc still counts.
    SetSum(5, 3, 6, 5);
    EXPECT_TRUE(m.IsResourceAround(kStones, 3, 3, 2));
    SetSum(5, 3, 6, 0);
    SetSum(5, 4, 6, 5);
    EXPECT_FALSE(m.IsResourceAround(kStones, 3, 3, 2)) << "4 + 1 is beyond the radius";
    SetSum(3, 3, 6, 0, 1);
    EXPECT_TRUE(m.IsResourceAround(kStones, 3, 3, 2)) << "the centre's neighbourhood sum counts";
}

TEST_F(ConcentrationTest, EdgeSquaresReadNothingPastTheMap)
{
    CEcoManager& m = Manager();
    ClearKind(6);
    // Column 8 is beyond the 128 map's squares.
    SetSum(8, 3, 6, 9);
    // From (7, 3) the disc would take in (8, 3) at distance 1, where 9 units now lie, so a true
    // here would mean a read past the map.
    EXPECT_FALSE(m.IsResourceAround(kStones, 7, 3, 2));
    EXPECT_FALSE(m.IsResourceAround(kStones, 63, 63, 2));
    EXPECT_FALSE(m.IsResourceAround(kStones, 64, 3, 2));
    EXPECT_EQ(m.GetResourceAmountAt(kTrees, 64, 3), 0);
    EXPECT_EQ(m.GetResourceAmountAt(0x80, 3, 3), 0);
    EXPECT_EQ(m.GetLandscapeAmount(7, 3, 3), 0);
}

TEST_F(ConcentrationTest, OutsideListsNeverHoldAnySquareOfThePlayersLand)
{
    CEcoManager& m = Manager();
    // Different values show which sum a list reads: 1 for the single lists, 2 for the around list.
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx)
            SetSum(sx, sy, 7, 1, 2);
    const uint8_t bit = 1u << (ecoaitest::kComputer - 1);
    std::set<std::pair<int, int>> expected;
    for (int sy = 0; sy < 8; ++sy)
        for (int sx = 0; sx < 8; ++sx)
            if (!(COwnerMap::Square(sx, sy)[0] & bit))
                expected.insert({sx, sy});
    ASSERT_FALSE(expected.empty());
    // Three entries are already in the list, so the call has to replace its contents; leftovers
    // would turn up in the loop below.
    std::vector<SRESOURCECONCENTRATIONDATA> out(3);
    EXPECT_EQ(m.GetSingleResourceConcentrationOutside(kTrees, out), static_cast<int>(expected.size()));
    std::set<std::pair<int, int>> got;
    for (const SRESOURCECONCENTRATIONDATA& r : out) {
        got.insert({r.m_uSX, r.m_uSY});
        EXPECT_EQ(r.m_uInside, 0);
        EXPECT_EQ(r.m_uAmount, 1);
        EXPECT_EQ(r.m_iResource, kTrees);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(m.GetAroundResourceConcentrationOutside(kTrees, out), static_cast<int>(expected.size()));
    EXPECT_EQ(out.front().m_uAmount, 2);
    // Inside: the walked squares, the island's land among them never.
    EXPECT_GT(m.GetSingleResourceConcentrationInside(kTrees, out), 0);
    for (const SRESOURCECONCENTRATIONDATA& r : out) {
        EXPECT_TRUE(COwnerMap::Square(r.m_uSX, r.m_uSY)[0] & bit);
        EXPECT_EQ(r.m_uInside, 1);
    }
}

// An element of the land's rim (ours, but not its lower right neighbour,
// or the other way round), with its square emptied of resources.
bool RimElement(CEcoManager& m, bool ours, int& ex, int& ey)
{
    // Takes the first fit, row by row. The bounds keep the diagonal neighbours and the square to
    // be emptied on the 128 x 128 map.
    for (ey = 16; ey < 100; ++ey)
        for (ex = 16; ex < 110; ++ex)
            if (m.IsMyEcoSector(ex, ey) == ours && m.IsMyEcoSector(ex + 1, ey + 1) != ours &&
                m.IsMyEcoSector(ex + 2, ey + 2) != ours) {
                // Rounds down to the square's first element: row 37 gives rows 32 to 47. With the
                // square empty, the element a test sets is its sole content.
                for (int y = ey / 16 * 16; y < ey / 16 * 16 + 16; ++y)
                    for (int x = ex / 16 * 16; x < ex / 16 * 16 + 16; ++x)
                        Resource(x, y) = 0;
                return true;
            }
    return false;
}

TEST_F(ConcentrationTest, AStonesOrTreesElementCountsWhereItIsWorkedFrom)
{
    CEcoManager& m = Manager();
    int ox, oy;
    ASSERT_TRUE(RimElement(m, true, ox, oy));
    Resource(ox, oy) = kTrees | 4;
    EXPECT_EQ(m.GetSingleResourceConcentrationAt(kTrees, ox / 16, oy / 16), 0);
    // The -1 shows that a result of 0 leaves the outputs untouched.
    int cx = -1, cy = -1;
    EXPECT_EQ(m.GetResourceCenterXY(kTrees, ox / 16, oy / 16, cx, cy), 0);
    EXPECT_EQ(cx, -1);
    Resource(ox, oy) = kStones | 4;
    EXPECT_EQ(m.GetSingleResourceConcentrationAt(kStones, ox / 16, oy / 16), 0);
    Resource(ox, oy) = 0;
    int ix, iy;
    ASSERT_TRUE(RimElement(m, false, ix, iy));
    // The reverse case: the element is not ours, but the place it is worked from is, so its five
    // units count.
    Resource(ix, iy) = kTrees | 5;
    EXPECT_EQ(m.GetSingleResourceConcentrationAt(kTrees, ix / 16, iy / 16), 5);
    // With a single element the centre is that working place, one element down and to the right.
    EXPECT_EQ(m.GetResourceCenterXY(kTrees, ix / 16, iy / 16, cx, cy), 1);
    EXPECT_EQ(cx, ix + 1);
    EXPECT_EQ(cy, iy + 1);
    EXPECT_EQ(m.GetResourceAmountXY(kTrees, ix, iy), 5);
    EXPECT_EQ(m.GetResourceAmountXY(kStones, ix, iy), 0);
    EXPECT_EQ(m.GetResourceAmountXY(kTrees, -1, iy), 0);
}

TEST_F(ConcentrationTest, TheFirstRiverElementIsLookedForOneElementDownAndRight)
{
    CEcoManager& m = Manager();
    const int sx = 2, sy = 2;
    // Both loops include 16, so elements 32 to 48 are reset: the square and the row and column
    // beyond it, which the shifted search reaches.
    for (int y = sy * 16; y <= sy * 16 + 16; ++y)
        for (int x = sx * 16; x <= sx * 16 + 16; ++x)
            g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType = 16;
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(sx * 16, sy * 16)].m_uLandscapeType = 96;
    EXPECT_EQ(m.GetFirstRiverPos(sx, sy), 0);
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(sx * 16 + 16, sy * 16 + 16)].m_uLandscapeType = 97;
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(sx * 16 + 3, sy * 16 + 2)].m_uLandscapeType = 96;
    // The position is packed as x + y * 65536, here 48 + 48 * 65536 = 3145776.
    EXPECT_EQ(m.GetFirstRiverPos(sx, sy), (sx * 16 + 16) + (sy * 16 + 16) * 65536);
    EXPECT_EQ(m.GetFirstRiverPos(7, 7), 0);
}

TEST_F(ConcentrationTest, GroundClassesAndLandBits)
{
    CEcoManager& m = Manager();
    const int x = ecoaitest::kCentreX, y = ecoaitest::kCentreY;
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType = 17;
    EXPECT_TRUE(m.HasLandscapeType(static_cast<AI_ECO_LANDSCAPE_TYPE>(2), x, y));
    EXPECT_FALSE(m.HasLandscapeType(static_cast<AI_ECO_LANDSCAPE_TYPE>(0), x, y));
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType = 3;
    // Type 3 answers to class 0 and to class 11, so the classes may overlap.
    EXPECT_TRUE(m.HasLandscapeType(static_cast<AI_ECO_LANDSCAPE_TYPE>(0), x, y));
    EXPECT_TRUE(m.HasLandscapeType(static_cast<AI_ECO_LANDSCAPE_TYPE>(11), x, y));
    g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uLandscapeType = 144;
    EXPECT_TRUE(m.HasLandscapeType(AI_ECO_LANDSCAPE_LAST, x, y));
    EXPECT_FALSE(m.HasLandscapeType(AI_ECO_LANDSCAPE_GRASS, -1, y));
    uint8_t* r = CAIResourceMap::Record(3, 3);
    // The square and its neighbourhood have separate bytes. Under 0x02 the square answers water
    // but neither land nor river; under 0x07 the neighbourhood answers land and river.
    r[CAIResourceMap::kLandBits] = 0x02;
    r[CAIResourceMap::kLandBitsAround] = 0x07;
    EXPECT_FALSE(m.HasLand(3, 3));
    EXPECT_TRUE(m.HasLandAround(3, 3));
    EXPECT_TRUE(m.HasWater(3, 3));
    EXPECT_FALSE(m.HasRiver(3, 3));
    EXPECT_TRUE(m.HasRiverAround(3, 3));
    EXPECT_FALSE(m.HasLand(64, 3));
}

} // namespace
