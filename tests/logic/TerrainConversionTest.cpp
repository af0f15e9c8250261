// The terrain conversion event: rings of the spiral turned to type 32 and
// graded outwards, never near the map edge.
#include "LogicTestSupport.h"
#include "world/Grid.h"

namespace {

// The helpers chain up: Fill paints the whole 64 by 64 map, Convert runs one event to its end, and
// TypeAt reads a tile back.
class TerrainConversionTest : public LogicTest {
protected:
    void Fill(int type)
    {
        for (int i = 0; i < 64 * 64; ++i)
            (*g_cWorld.m_pLandscape)[static_cast<size_t>(i)].m_uLandscapeType = static_cast<uint8_t>(type);
    }
    void Convert(int x, int y, int firstRing, int lastRing)
    {
        SetTick(0);
        // Each parameter packs two 16-bit halves, low half first: centre (20, 20) becomes 0x140014
        // and rings 0 to 2 become 0x20000.
        m_cWheel.AddFutureEvent32(FUTURE_EVENT_SPELL_SHORTCUT, 0, 0, static_cast<uint32_t>(x | y << 16),
                                  static_cast<uint32_t>(firstRing | lastRing << 16));
        m_cWheel.Execute();
    }
    static int TypeAt(int x, int y) { return g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)); }

    CFutureEvents m_cWheel;
};

TEST_F(TerrainConversionTest, RingZeroGradesByDistance)
{
    Fill(128);
    Convert(20, 20, 0, 0);
    struct SCase {
        int distance;
        int type;
    };
    const SCase cases[] = {{0, 32}, {1, 35}, {2, 129}, {3, 128}, {4, 128}};
    for (int y = 10; y <= 30; ++y) {
        for (int x = 10; x <= 30; ++x) {
            const int d = Grid::Distance(x - 20, y - 20);
            // The table stops at distance 4, so farther tiles of the 21 by 21 window match no case
            // and are not checked.
            for (const SCase& c : cases) {
                if (c.distance == d) {
                    EXPECT_EQ(TypeAt(x, y), c.type) << x << "," << y;
                }
            }
        }
    }
    EXPECT_FALSE(m_vUpdated.empty());
}

TEST_F(TerrainConversionTest, OtherTypesAndConvertedGroundStay)
{
    Fill(16);
    Convert(20, 20, 0, 2);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(g_cWorld.LandscapeType(i), 16);
}

TEST_F(TerrainConversionTest, NothingWithinThreeOfAnEdgeIsConverted)
{
    Fill(128);
    Convert(0, 0, 0, 6);
    Convert(63, 63, 0, 6);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The last column is 63, so 60 is the highest coordinate three tiles from the edge; 61
            // to 63 must stay unconverted.
            if (x < 3 || y < 3 || x > 60 || y > 60) {
                ASSERT_NE(TypeAt(x, y), 32) << x << "," << y;
            }
        }
    }
    // Without these two tiles the loop would also pass if nothing at all had been converted.
    EXPECT_EQ(TypeAt(3, 3), 32);
    EXPECT_EQ(TypeAt(60, 60), 32);
}

TEST_F(TerrainConversionTest, ACentreOffTheMapOrAnEmptyRangeDoesNothing)
{
    Fill(128);
    // Column 64 is one past the last.
    Convert(64, 20, 0, 3);
    Convert(20, 20, 3, 1);
    for (int i = 0; i < 64 * 64; ++i)
        ASSERT_EQ(g_cWorld.LandscapeType(i), 128);
}

} // namespace
