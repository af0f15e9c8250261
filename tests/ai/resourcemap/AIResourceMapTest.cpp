/*
 * Checks the table that keeps one record of resources, landscape and ground for each 16 by 16
 * square of the map. The main tool is a slow, independent recount of the whole world, compared
 * record by record with the table after a full count, after a round of sliced refreshes, and after
 * notices of single changes. The world is built and altered directly through small helpers, so the
 * table lags until a test refreshes or notifies it. Further tests pin the land type answers, map
 * sizes, flower and town squares, and the saved block.
 */
#include "ai/resourcemap/AIResourceMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/ChunkBytes.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/MapObjectsTestSupport.h"
#include "mapobjects/WarMap.h"
#include "world/WorldFlags.h"

namespace {

// The logic's generator, for the generated worlds.
struct SRandom {
    uint32_t state;
    int Next(int n)
    {
        // Unsigned arithmetic wraps by definition, so a given seed yields the same sequence on
        // every run. The result takes the upper 16 bits and lies in 0 to n - 1; n must be above 0.
        state = state * 1812433253u + 1u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
    }
};

// What a square's record must hold, counted element by element without
// the map's own helpers.
struct SExpected {
    // Amounts by resource kind within the square; a square of 256 elements with 15 each gives at
    // most 3840.
    int sums[8] = {};
    // The same sums over the square and its neighbours, up to nine squares.
    int area[8] = {};
    // Index 0 counts dark elements, 1 to 4 the ground classes, and 5 and 6 split class 1 into
    // gentle and steep.
    int counts[7] = {};
    int bits = 0;
    // The land bits of the square itself and its neighbours, joined by OR.
    int around = 0;
};

// Height of an element; off the map it yields own, so an edge adds no cliff to the slope.
int H(int x, int y, int own)
{
    if (x < 0 || y < 0 || x >= static_cast<int>(g_cWorld.Width()) || y >= static_cast<int>(g_cWorld.Height()))
        return own;
    return g_cWorld.m_pLandscape->m_pData[x + y * static_cast<int>(g_cWorld.Width())].m_uGfx0;
}

// Works in three steps, since each needs the one before it complete: sums, land bits and water
// first, then the ground counts, which depend on knowing the all-water squares, and last the sums
// over neighbours. It assumes a square map whose side is a multiple of 16.
std::vector<SExpected> Recount()
{
    const int w = static_cast<int>(g_cWorld.Width());
    const int n = w / 16;
    std::vector<SExpected> out(static_cast<size_t>(n * n));
    std::vector<int> water(out.size(), 0);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            SExpected& e = out[static_cast<size_t>(x / 16 + (y / 16) * n)];
            const int i = x + y * w;
            const uint8_t res = (*g_cWorld.m_pResources)[static_cast<size_t>(i)];
            // The high four bits are the kind and the low four the amount: 0x23 adds 3 to kind 2.
            // Kinds 8 to 15 have no sum and are left out.
            if ((res >> 4) < 8)
                e.sums[res >> 4] += res & 15;
            const int nib = g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType >> 4;
            if (nib == 0) {
                ++water[static_cast<size_t>(x / 16 + (y / 16) * n)];
                e.bits |= 0x02;
            }
            // Land bit by the high four bits of the landscape type; a 0 means that the type sets
            // no bit here. Type 0 is handled just above, where its elements are counted too.
            const int bit[16] = {0, 0, 0x20, 0, 0x08, 0x10, 0x04, 0, 0x40, 0, 0, 0, 0, 0, 0, 0};
            e.bits |= bit[nib];
        }
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t s = static_cast<size_t>(x / 16 + (y / 16) * n);
            // A square of 256 water elements keeps all its ground counts at 0, even where elements
            // carry the dark flag.
            if (water[s] == 256)
                continue;
            SExpected& e = out[s];
            const int i = x + y * w;
            const uint8_t f = g_cWorld.Flags(i);
            // Any of the flags 0x01, 0x08 and 0x40 takes the element out of the counts, and this
            // comes before the dark test: 0x05 counts nowhere. Flag 0x02 has no effect.
            if (f & 0x49)
                continue;
            if (f & 0x04) {
                ++e.counts[0];
                continue;
            }
            const int nib = g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType >> 4;
            const int cls = nib == 1 ? 1 : nib == 4 ? 2 : nib == 9 ? 3 : nib == 2 ? 4 : 0;
            if (!cls)
                continue;
            ++e.counts[cls];
            if (cls == 1) {
                const int own = H(x, y, 0);
                // The steepest of three differences, each across the element from one neighbour to
                // the opposite one: along x, along y and along one diagonal. Heights 10 and 17
                // differ by 7 and count as gentle; 10 and 18 count as steep.
                const int slope = std::max({std::abs(H(x - 1, y, own) - H(x + 1, y, own)),
                                            std::abs(H(x, y - 1, own) - H(x, y + 1, own)),
                                            std::abs(H(x - 1, y - 1, own) - H(x + 1, y + 1, own))});
                ++e.counts[slope < 8 ? 5 : 6];
            }
        }
    for (size_t s = 0; s < out.size(); ++s) {
        // Bit 0x01 says that at least one element is not water.
        if (water[s] < 256)
            out[s].bits |= 0x01;
        // The record keeps each count in one byte, so a full square of 256 reads 255.
        for (int& c : out[s].counts)
            c = std::min(c, 255);
    }
    for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
            SExpected& e = out[static_cast<size_t>(sx + sy * n)];
            // The neighbourhood is clipped at the map's edge, so a corner square sums four squares
            // and not nine.
            for (int y = std::max(0, sy - 1); y <= std::min(n - 1, sy + 1); ++y)
                for (int x = std::max(0, sx - 1); x <= std::min(n - 1, sx + 1); ++x) {
                    const SExpected& o = out[static_cast<size_t>(x + y * n)];
                    for (int k = 0; k < 8; ++k)
                        e.area[k] += o.sums[k];
                    e.around |= o.bits;
                }
        }
    return out;
}

// The squares whose record differs from the recount, named.
std::string Differences()
{
    // An empty result means equal; otherwise the text lists the squares at fault, which a failed
    // EXPECT_EQ then prints.
    const std::vector<SExpected> want = Recount();
    const int n = static_cast<int>(g_cWorld.Width()) / 16;
    std::string out;
    for (int sy = 0; sy < n; ++sy)
        for (int sx = 0; sx < n; ++sx) {
            const SExpected& e = want[static_cast<size_t>(sx + sy * n)];
            const uint8_t* r = CAIResourceMap::Record(sx, sy);
            // Bytes 32 to 38 hold the seven counts, 39 the land bits, 40 the bits of the
            // neighbourhood, and 41 must be 0.
            bool same = r[39] == e.bits && r[40] == e.around && r[41] == 0;
            for (int k = 0; k < 8; ++k)
                same = same && CAIResourceMap::ResourceSum(r, k) == e.sums[k] && CAIResourceMap::AreaSum(r, k) == e.area[k];
            for (int c = 0; c < 7; ++c)
                same = same && r[32 + c] == e.counts[c];
            if (!same)
                out += " (" + std::to_string(sx) + "," + std::to_string(sy) + ")";
        }
    // Rows 0 and 65 frame the up to 64 rows of squares. They must stay zero, or an update at the
    // map's edge has written past its rows.
    for (int x = 0; x < CAIResourceMap::kColumns; ++x)
        for (int b = 0; b < CAIResourceMap::kRecordSize; ++b)
            if (CAIResourceMap::m_cData[0][x][b] || CAIResourceMap::m_cData[65][x][b])
                return out + " border";
    return out;
}

class ResourceMapTest : public MapObjectsTest {
protected:
    void SetUp() override
    {
        MapObjectsTest::SetUp();
        CWarMap::Init();
    }
    void TearDown() override
    {
        // The table is static and outlives the test, so it is wiped by hand; otherwise the next
        // test could find old records in it.
        CAIResourceMap::Done();
        std::memset(CAIResourceMap::m_cData, 0, sizeof CAIResourceMap::m_cData);
        CWarMap::Done();
        MapObjectsTest::TearDown();
    }
    static void World(int w, int h)
    {
        // The fixture already holds a world, so that one is taken down first, and the new sides
        // are set before Construct. All land starts as type 0x10 so that no element counts as
        // water.
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = static_cast<uint32_t>(w);
        g_cWorld.m_uHeight = static_cast<uint32_t>(h);
        g_cWorld.Construct();
        for (int i = 0; i < w * h; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uLandscapeType = 0x10;
    }
    static int Idx(int x, int y) { return g_cWorld.WorldIdx(x, y); }
    static void Land(int x, int y, int type) { g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uLandscapeType = static_cast<uint8_t>(type); }
    // Replaces the whole flag byte, so a value of 0 clears the other flags as well.
    static void Flag(int x, int y, int bits) { g_cWorld.m_pFlags->m_pData[Idx(x, y)] = static_cast<uint8_t>(bits); }
    // Hands out a reference: writing through it changes the land without telling the map, which is
    // how tests make records lag.
    static uint8_t& Res(int x, int y) { return (*g_cWorld.m_pResources)[static_cast<size_t>(Idx(x, y))]; }
    // Patches of landscape, flags, heights and resources over the map;
    // some squares all water, some all dark.
    static void Generate(uint32_t seed)
    {
        World(256, 256);
        SRandom r{seed};
        const int types[] = {0x00, 0x10, 0x12, 0x20, 0x30, 0x40, 0x50, 0x60, 0x80, 0x90};
        for (int p = 0; p < 300; ++p) {
            // Later patches paint over earlier ones. The radius runs from 2 to 15, and the loops
            // clip each patch to the map.
            const int cx = r.Next(256), cy = r.Next(256), rad = 2 + r.Next(14), t = types[r.Next(10)];
            for (int y = std::max(0, cy - rad); y < std::min(256, cy + rad); ++y)
                for (int x = std::max(0, cx - rad); x < std::min(256, cx + rad); ++x)
                    Land(x, y, t);
        }
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx0 = static_cast<uint8_t>((x * 3 + y) % 23 + r.Next(6));
                const int f = r.Next(20);
                // Five of twenty draws set a flag, one of them 0x02, which must not change any
                // count.
                Flag(x, y, f == 0 ? 0x01 : f == 1 ? 0x08 : f == 2 ? 0x40 : f == 3 ? 0x04 : f == 4 ? 0x02 : 0);
                const int k = r.Next(10);
                // About one element in ten is a tree of amount 1; another tenth gets any kind and
                // amount, including the kinds from 8 up that must be ignored.
                Res(x, y) = static_cast<uint8_t>(k == 0 ? 0x71 : k == 1 ? (r.Next(16) << 4 | r.Next(16)) : 0);
            }
        // Square (0, 2) becomes all water and, below, square (1, 3) all dark. Random patches would
        // hardly fill a square exactly, and these two reach the skipped ground count and the cap
        // of 255.
        for (int y = 32; y < 48; ++y)
            for (int x = 0; x < 16; ++x)
                Land(x, y, 0x00);
        for (int y = 48; y < 64; ++y)
            for (int x = 16; x < 32; ++x)
                Flag(x, y, 0x04);
    }
};

TEST_F(ResourceMapTest, AGeneratedMapEqualsARecountAfterInitAndAfterFellingsAnd48Runs)
{
    Generate(7);
    CAIResourceMap::Init();
    ASSERT_TRUE(CAIResourceMap::IsInitialized());
    EXPECT_EQ("", Differences());

    SRandom r{99};
    // Fells and plants trees at random without a notice, so the refresh alone has to find the
    // changes.
    for (int i = 0; i < 4000; ++i) {
        const int x = r.Next(256), y = r.Next(256);
        if (Res(x, y) == 0x71)
            Res(x, y) = 0x70;
        else if (Res(x, y) == 0)
            Res(x, y) = 0x71;
    }
    // Shows that the records really are out of date; without it the comparison after the runs
    // would prove nothing.
    EXPECT_NE("", Differences());
    for (int run = 0; run < CAIResourceMap::kRefreshRuns; ++run)
        CAIResourceMap::Update();
    EXPECT_EQ("", Differences());
}

// The notice recounts its square as Init counts it, at the map's edges too
// (squares of only water aside: the notice counts their ground, Init not).
TEST_F(ResourceMapTest, DarkLandNoticesOnAGeneratedMapEqualARecount)
{
    Generate(11);
    CAIResourceMap::Init();
    SRandom r{5};
    for (int i = 0; i < 600; ++i) {
        // Every third position lies on the left or right edge and every fifth on the top or bottom
        // one, so every fifteenth falls in a corner.
        const int x = i % 3 == 0 ? (r.Next(2) ? 0 : 255) : r.Next(256), y = i % 5 == 0 ? (r.Next(2) ? 0 : 255) : r.Next(256);
        const bool toDark = r.Next(2) != 0;
        if ((CAIResourceMap::Record(x / 16, y / 16)[CAIResourceMap::kLandBits] & 0x01) == 0)
            continue;
        // The flag has to be in place before the notice, which counts the square from the land as
        // it finds it.
        Flag(x, y, toDark ? 0x04 : 0);
        CAIResourceMap::NotifyDarkLandChange(x, y, toDark);
    }
    EXPECT_EQ("", Differences());
}

TEST_F(ResourceMapTest, SlicesCoverTheMapIn48Runs)
{
    // The slice is the number of squares divided by 48 and rounded up: 64 * 64 = 4096 gives 85.3,
    // so 86, and a single square still gives 1.
    const struct {
        int side, squares, slice;
    } cases[] = {{1024, 64, 86}, {512, 32, 22}, {256, 16, 6}, {16, 1, 1}};
    for (const auto& c : cases) {
        World(c.side, c.side);
        CAIResourceMap::Init();
        EXPECT_EQ(c.squares, CAIResourceMap::SquaresPerSide()) << c.side;
        EXPECT_EQ(c.slice, CAIResourceMap::SquaresPerUpdate()) << c.side;
    }
}

TEST_F(ResourceMapTest, UnusableSizesLeaveAZeroMapThatIsNeverRefreshed)
{
    // The first map is not square; the side of the second is no multiple of 16.
    const struct {
        int w, h;
    } cases[] = {{64, 48}, {40, 40}};
    for (const auto& c : cases) {
        World(c.w, c.h);
        // A tree that would make the sum 1 if the map were counted; the sum of 0 below shows that
        // neither Init nor Update did so.
        Res(1, 1) = 0x71;
        CAIResourceMap::Init();
        EXPECT_FALSE(CAIResourceMap::IsInitialized()) << c.w << "x" << c.h;
        CAIResourceMap::Update();
        EXPECT_EQ(0, CAIResourceMap::ResourceSum(CAIResourceMap::Record(0, 0), 7));
        EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 0, 0));
    }
}

TEST_F(ResourceMapTest, WaterDarkAndEdgeSquares)
{
    World(64, 64);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Land(x, y, 0x00);           // square (0, 0): all water
            Flag(x + 16, y, 0x04);      // square (1, 0): all dark
        }
    CAIResourceMap::Init();
    const uint8_t* water = CAIResourceMap::Record(0, 0);
    EXPECT_EQ(0x02, water[39]);
    for (int b = 32; b <= 38; ++b)
        EXPECT_EQ(0, water[b]) << b;
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_WATER, 0, 0));
    // The grass answer goes with a tree sum of 0, so an all-water square gives it too.
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 0, 0));
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_COAST, 0, 0));
    EXPECT_EQ(255, CAIResourceMap::Record(1, 0)[32]);
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_DARK, 1, 0));
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_DARK, 2, 0));
    // The arguments are squares, not elements: 64 and -1 lie outside the table and answer 0, while
    // (63, 63) is off this map of 4 by 4 squares but within the table, and its zero record answers
    // as grass.
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 64, 0));
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 0, -1));
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 63, 63));
}

TEST_F(ResourceMapTest, TreeCountsGiveTheForestTypes)
{
    World(64, 64);
    // 0, 1, 6 and 15 trees in squares 0 to 3 of row 0.
    const int trees[] = {0, 1, 6, 15};
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < trees[s]; ++t)
            Res(s * 16 + t, 3) = 0x71;
    CAIResourceMap::Init();
    const int types[] = {ANIMAL_LAND_GRASS, ANIMAL_LAND_PLAIN, ANIMAL_LAND_LIGHTFOREST, ANIMAL_LAND_DEEPFOREST};
    // Each square must match its own type and none of the other three, so the types exclude one
    // another.
    for (int s = 0; s < 4; ++s)
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(s == t ? 1 : 0, CAIResourceMap::IsOfLandtype(types[t], s, 0)) << s << " " << t;
    for (int t : {0, 10, 11, 9, 12, 17, -1})
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(t, 0, 0)) << t;

    // The last tree of square 1 felled: the refresh lowers it and its
    // neighbours' area sums.
    Res(16, 3) = 0x70;
    // Square (1, 1) takes in squares 0 to 2 of the row above, with 0 + 1 + 6 trees; the 15 of
    // square 3 are out of reach. The tree is already felled in the land, but the record does not
    // know it yet.
    EXPECT_EQ(1 + 6, CAIResourceMap::AreaSum(CAIResourceMap::Record(1, 1), 7));
    CAIResourceMap::NotifyChange(16, 3);
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_GRASS, 1, 0));
    EXPECT_EQ(6, CAIResourceMap::AreaSum(CAIResourceMap::Record(1, 1), 7));
}

TEST_F(ResourceMapTest, ResourceNoticesAdjustTheSumsOrRefreshOnUnderflow)
{
    World(64, 64);
    // Five elements of kind 2 with amount 3 give square (1, 1) a sum of 15.
    for (int i = 0; i < 5; ++i)
        Res(20 + i, 20) = 0x23;
    CAIResourceMap::Init();
    // A felled tree... here an iron amount lowered, told by the notice.
    Res(20, 20) = 0x21;
    // The notice gets the old and the new value, so the sum can go from 15 to 13 without a
    // recount.
    CAIResourceMap::NotifyResourceChange(20, 20, 0x23, 0x21);
    EXPECT_EQ("", Differences());
    // Kind changes: iron gone, coal in its place.
    Res(21, 20) = 0x14;
    // Two sums change at once: kind 2 loses 3 and drops to 10, kind 1 gains 4.
    CAIResourceMap::NotifyResourceChange(21, 20, 0x23, 0x14);
    EXPECT_EQ("", Differences());
    // An old amount above the stored sum: the square is recounted instead.
    Res(40, 40) = 0x55;
    // The stored sum of kind 5 is 0 here, and taking off the claimed 15 would go below zero. The
    // recount finds the 5 that the land holds.
    CAIResourceMap::NotifyResourceChange(40, 40, 0x5F, 0x55);
    EXPECT_EQ("", Differences());
    // A tree in the top row of squares and one in the last column: the
    // border rows and the unused columns stay zero.
    Res(5, 3) = 0x71;
    CAIResourceMap::NotifyResourceChange(5, 3, 0x00, 0x71);
    Res(63, 62) = 0x71;
    CAIResourceMap::NotifyResourceChange(63, 62, 0x00, 0x71);
    EXPECT_EQ("", Differences());
    // Column 4 is the first one past this map's four squares; a tree in square (3, 3) must not
    // spill its area sum into it.
    EXPECT_EQ(0, CAIResourceMap::AreaSum(CAIResourceMap::Record(4, 3), 7));
    // Off the map: nothing.
    CAIResourceMap::NotifyResourceChange(64, 0, 0x00, 0x7F);
    CAIResourceMap::NotifyResourceChange(0, -1, 0x00, 0x7F);
    EXPECT_EQ("", Differences());
}

TEST_F(ResourceMapTest, ADarkLandNoticeRecountsOneSquare)
{
    World(64, 64);
    CAIResourceMap::Init();
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            Flag(x, y, 0x04);
    Flag(40, 40, 0x04);
    // One notice for a single element is enough to bring in all 256 flags of its square, since the
    // square is counted anew.
    CAIResourceMap::NotifyDarkLandChange(20, 20, true);
    EXPECT_EQ(255, CAIResourceMap::Record(1, 1)[32]);
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_DARK, 1, 1));
    EXPECT_EQ(0, CAIResourceMap::Record(2, 2)[32]);  // not told
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 32; ++x)
            Flag(x, y, 0);
    CAIResourceMap::NotifyDarkLandChange(16, 16, false);
    EXPECT_EQ(0, CAIResourceMap::Record(1, 1)[32]);
    // Without the flags the 256 elements return to class 1, and all of them to its gentle part as
    // the land is flat; both counts stop at 255.
    EXPECT_EQ(255, CAIResourceMap::Record(1, 1)[33]);
    EXPECT_EQ(255, CAIResourceMap::Record(1, 1)[37]);
}

TEST_F(ResourceMapTest, TownAndFlowerSquares)
{
    World(64, 64);
    CAIResourceMap::Init();
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 1));
    CTestEntity* flower = Make("flower");
    flower->m_uKind = ENTITY_KIND_DECORATION;
    flower->m_uType = 186;
    // The pile layer holds the entity's id and 0 stands for none. Element (20, 30) lies in square
    // (1, 1).
    g_cWorld.m_pPileIds->m_pData[Idx(20, 30)] = static_cast<uint16_t>(flower->m_uId);
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 1));
    // No refresh or notice comes between these checks, so the answer follows the entity's present
    // type and not a stored record.
    flower->m_uType = 41;
    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 1));
    g_cWorld.m_pPileIds->m_pData[Idx(20, 30)] = 0;

    EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_TOWN, 2, 0));
    // The war map is indexed by row first and has a border row, so square (2, 0) is found at
    // [1][2].
    CWarMap::m_sSquares[1][2][CWarMap::kBuildings].count = 1;
    EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_TOWN, 2, 0));
    CWarMap::m_sSquares[1][2][CWarMap::kBuildings].count = 0;
}

TEST_F(ResourceMapTest, AFlowerOnAnyElementMarksItsSquareAndNoNeighbour)
{
    World(64, 64);
    CAIResourceMap::Init();
    CTestEntity* flower = Make("flower");
    flower->m_uKind = ENTITY_KIND_DECORATION;
    flower->m_uType = 184;
    // Corners and both sides of each word boundary of square (1, 1)'s rows.
    const struct {
        // Ids are 16 bits wide, so a word of 64 bits holds four: the row from 16 to 31 splits at
        // 20 and 28, and 19, 20, 27 and 28 lie on either side of those splits.
        int x, y;
    } kCases[] = {{16, 16}, {31, 16}, {16, 31}, {31, 31}, {19, 20}, {20, 20}, {27, 24}, {28, 24}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        g_cWorld.m_pPileIds->m_pData[Idx(c.x, c.y)] = static_cast<uint16_t>(flower->m_uId);
        EXPECT_EQ(1, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 1));
        // The four direct neighbours must stay clear, which catches a scan that starts too early
        // or runs one element too far.
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 0, 1));
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 2, 1));
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 0));
        EXPECT_EQ(0, CAIResourceMap::IsOfLandtype(ANIMAL_LAND_FLOWERFX, 1, 2));
        g_cWorld.m_pPileIds->m_pData[Idx(c.x, c.y)] = 0;
    }
}

TEST_F(ResourceMapTest, TheBuiltInValueOfARecord)
{
    uint8_t record[CAIResourceMap::kRecordSize] = {};
    // An empty record is worth 1, not 0.
    EXPECT_EQ(1, CAIResourceEvalParams::Evalute9(record));
    // The area sums start at byte 16 with two bytes per kind; these small values fit in the first
    // byte of each.
    record[16 + 2 * 5] = 4;
    record[16 + 2 * 6] = 3;
    record[16 + 2 * 7] = 50;  // trees have no weight
    EXPECT_EQ(36, CAIResourceEvalParams::Evalute9(record));
}

} // namespace

namespace {

// A copy of the records in row order, limited to the squares the map uses, so that two states can
// be compared as a whole.
std::vector<uint8_t> Records()
{
    std::vector<uint8_t> v;
    for (int sy = 0; sy < CAIResourceMap::SquaresPerSide(); ++sy)
        for (int sx = 0; sx < CAIResourceMap::SquaresPerSide(); ++sx)
            v.insert(v.end(), CAIResourceMap::Record(sx, sy), CAIResourceMap::Record(sx, sy) + CAIResourceMap::kRecordSize);
    return v;
}

} // namespace

// Records that lag the land between two refreshes come back from the block
// as they were, with the slice's cursor, not as a fresh count; a block for
// another map or with its cursor off the map is refused and changes nothing.
TEST_F(ResourceMapTest, TheBlockCarriesRecordsThatLagTheLandAndTheCursor)
{
    Generate(3);
    CAIResourceMap::Init();
    for (int x = 0; x < 256; x += 3)
        Res(x, 100) = Res(x, 100) == 0x71 ? 0 : 0x71;  // not noticed: the records lag
    // One slice is refreshed before saving, so the cursor has left its start when the block is
    // written.
    CAIResourceMap::Update();
    const std::vector<uint8_t> lagging = Records();
    const std::vector<uint8_t> bytes = SavedBytes([](IJ6Chunk& c) { CAIResourceMap::Save(c); });

    auto load = [](const std::vector<uint8_t>& b) {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned int>(b.size()));
        // The signature is read first because Load expects the chunk to stand just behind it.
        in.LoadSignature(CAIResourceMap::kSignature);
        CAIResourceMap::Load(in);
    };
    CAIResourceMap::Init();
    // Makes sure that the fresh state differs from the saved one; if they were equal, the check
    // after loading would pass even if Load did nothing.
    ASSERT_NE(Records(), lagging) << "a fresh count sees the changed land";
    load(bytes);
    EXPECT_EQ(Records(), lagging);
    // The next slice is the one the saving map would have refreshed.
    for (int run = 1; run < CAIResourceMap::kRefreshRuns; ++run)
        CAIResourceMap::Update();
    EXPECT_EQ("", Differences());

    CAIResourceMap::Init();
    const std::vector<uint8_t> fresh = Records();
    const struct {
        size_t at;
        // Written over four bytes of a good block, low byte first, at the offset given by at; the
        // last entry hits the block's final value.
        uint32_t value;
    } damaged[] = {{4, 32}, {8, 16}, {12, 99}, {bytes.size() - 4, 0}};
    for (const auto& d : damaged) {
        std::vector<uint8_t> b = bytes;
        ByteOrder::PutLE32(b.data() + d.at, d.value);
        EXPECT_THROW(load(b), CJ6InvalidMapException) << d.at;
        // A refusal must leave the table untouched, so a block has to be checked through to its
        // end before anything is taken over.
        EXPECT_EQ(Records(), fresh) << d.at;
    }
    // A block that breaks off early: 100 bytes cannot hold the 256 records of this map, and here
    // too no part may be kept.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 100);
    EXPECT_THROW(load(cut), CJ6InvalidMapException);
    EXPECT_EQ(Records(), fresh);
}
