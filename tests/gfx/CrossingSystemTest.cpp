// The crossing rules on a small bound layer: allowed neighbours, dark land
// and its crossing bits, the rows a change touches, and slope shades.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/CrossingSystem.h"
#include "gfx/GfxCell.h"

namespace {

// Runs the crossing functions on an 8 by 8 layer that the fixture binds for each test and unbinds
// afterwards. The functions take coordinates or an index but no map, so a test writes types,
// heights or bits straight into the elements, calls a function and reads the outcome back from the
// same elements. An element has six neighbours, at (-1, -1), (0, -1), (-1, 0), (1, 0), (0, 1) and
// (1, 1); the other two diagonals do not count.
class Crossings : public ::testing::Test {
protected:
    static constexpr int kSide = 8;
    Crossings() : m_vLayer(kSide * kSide, T_GFX_MAP_ELEMENT{0, 16, 8, 0}) { SetCrossingSystemMapAccess(kSide, m_vLayer.data()); }
    // The body runs before m_vLayer is destroyed, so the binding ends while the storage still
    // exists.
    ~Crossings() override { SetCrossingSystemMapAccess(0, nullptr); }
    T_GFX_MAP_ELEMENT& At(int x, int y) { return m_vLayer[static_cast<size_t>(x + y * kSide)]; }
    void Fill(int ground)
    {
        for (T_GFX_MAP_ELEMENT& e : m_vLayer)
            e.m_uLandscapeType = static_cast<uint8_t>(ground);
    }
    void ClearRedraw()
    {
        for (T_GFX_MAP_ELEMENT& e : m_vLayer)
            GfxCell::ClearRedraw(e);
    }
    int Check(int x, int y, int type) { return CheckField(x, y, x + y * kSide, type); }
    // Must keep its size while bound: data() is handed over once, in the constructor, and a
    // reallocation would leave that pointer dangling.
    std::vector<T_GFX_MAP_ELEMENT> m_vLayer;
};

TEST_F(Crossings, PlacementIsCheckedAgainstThePlacedTypesListOnly)
{
    struct SCase {
        int placed;
        int neighbour;
        int allowed;
    };
    // The rule has a direction: 96 may be placed beside 0, but 0 not beside 96. Swapping the
    // columns of a row therefore makes a different case.
    const SCase cases[] = {{17, 33, 1}, {33, 16, 0}, {16, 33, 0}, {16, 48, 1}, {48, 16, 1}, {0, 8, 1},
                           {8, 7, 0},   {3, 4, 1},   {96, 0, 1},  {0, 96, 0},  {19, 16, 0}, {19, 19, 1}};
    for (const SCase& c : cases) {
        Fill(c.neighbour);
        ClearRedraw();
        EXPECT_EQ(Check(3, 3, c.placed), c.allowed) << c.placed << " beside " << c.neighbour;
        for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}})
            EXPECT_TRUE(GfxCell::NeedsRedraw(At(3 + dx, 3 + dy))) << "neighbours are flagged even when refused";
        EXPECT_FALSE(GfxCell::NeedsRedraw(At(4, 2))) << "(x + 1, y - 1) is no neighbour";
    }
    // One different neighbour decides; the element's own type does not count.
    Fill(19);
    // (4, 4) is the (1, 1) neighbour of (3, 3). The other five are still 19, so this single 16
    // causes the refusal.
    At(4, 4).m_uLandscapeType = 16;
    EXPECT_EQ(Check(3, 3, 19), 0);
    At(3, 3).m_uLandscapeType = 16;
    At(4, 4).m_uLandscapeType = 19;
    EXPECT_EQ(Check(3, 3, 19), 1);
    // Corners read only the neighbours on the map.
    Fill(16);
    // At (0, 0) only (1, 0), (0, 1) and (1, 1) exist; at (7, 7) only (6, 6), (7, 6) and (6, 7).
    EXPECT_EQ(Check(0, 0, 16), 1);
    EXPECT_EQ(Check(kSide - 1, kSide - 1, 16), 1);
}

TEST_F(Crossings, DarkLandSetsTheCrossingBitsAroundIt)
{
    // -9 is no row, so the checks below pass only if the call writes both values.
    int start = -9, end = -9;
    SetDarkLandFlag(3, 3, true, start, end);
    EXPECT_TRUE(GfxCell::IsDarkLand(At(3, 3)));
    EXPECT_FALSE(GfxCell::IsDarkCrossing(At(3, 3)));
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}})
        EXPECT_TRUE(GfxCell::IsDarkCrossing(At(3 + dx, 3 + dy))) << dx << "," << dy;
    EXPECT_FALSE(GfxCell::IsDarkCrossing(At(5, 3)));

    // Ringed by dark land, an element gets the bit; dark itself it loses it.
    for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {-1, 0}, {1, 0}, {0, 1}, {1, 1}})
        SetDarkLandFlag(5 + dx, 5 + dy, true, start, end);
    EXPECT_TRUE(GfxCell::IsDarkCrossing(At(5, 5)));
    SetDarkLandFlag(5, 5, true, start, end);
    EXPECT_FALSE(GfxCell::IsDarkCrossing(At(5, 5)));
    EXPECT_TRUE(GfxCell::IsDarkLand(At(5, 5)));

    // The top row reports only the rows on the map.
    SetDarkLandFlag(2, 0, true, start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 1);
}

TEST_F(Crossings, WaterNeverTurnsDark)
{
    At(2, 2).m_uLandscapeType = 7;
    // Set by hand, so that the call has a bit to clear and not merely one to leave unset.
    At(2, 2).m_uGfx2 |= GfxCell::kDarkLandBit;
    int start = 0, end = 0;
    SetDarkLandFlag(2, 2, true, start, end);
    EXPECT_FALSE(GfxCell::IsDarkLand(At(2, 2))) << "the bit is cleared";
    EXPECT_TRUE(GfxCell::NeedsRedraw(At(2, 2)));
    At(3, 3).m_uLandscapeType = 8;
    SetDarkLandFlag(3, 3, true, start, end);
    EXPECT_TRUE(GfxCell::IsDarkLand(At(3, 3))) << "8 is no water";
    EXPECT_TRUE(GfxCell::IsDarkCrossing(At(2, 2))) << "the crossing bits around water still follow";
}

TEST_F(Crossings, ShadesFollowTheSlopeAndWrap)
{
    struct SCase {
        int above, below, shade;
    };
    // The shade is 8 plus half of above minus below, rounded down, kept to four bits. 40 over 10
    // gives 8 + 15 = 23, which wraps to 7; 10 over 13 gives 8 - 2 = 6; 0 over 100 gives 8 - 50 =
    // -42, which wraps to 6.
    for (const SCase& c : {SCase{20, 10, 13}, SCase{10, 20, 3}, SCase{15, 15, 8}, SCase{40, 10, 7}, SCase{10, 13, 6},
                           SCase{0, 100, 6}}) {
        At(4, 3).m_uGfx0 = static_cast<uint8_t>(c.above);
        At(4, 5).m_uGfx0 = static_cast<uint8_t>(c.below);
        At(4, 4).m_uGfx2 = 0x38;  // map bits 4-5 stay
        RefreshShading(4 + 4 * kSide, true);
        EXPECT_EQ(GfxCell::Shade(At(4, 4)), c.shade) << c.above << "/" << c.below;
        EXPECT_EQ(At(4, 4).m_uGfx2 & 0xF0, 0x30);
    }
    // The rows beside are shaded too unless only this one is asked for.
    ClearRedraw();
    At(1, 0).m_uGfx0 = 30;
    RefreshShading(1 + 1 * kSide, false);
    EXPECT_TRUE(GfxCell::NeedsRedraw(At(1, 0)));
    EXPECT_TRUE(GfxCell::NeedsRedraw(At(1, 2)));
    EXPECT_EQ(GfxCell::Shade(At(1, 0)), 7) << "row 0 takes its own height above: 8 + 15 wraps to 7";
    // Row 1 has the 30 above it and 0 below, so it also gets 23 wrapped to 7. Row 2 lies between
    // two zero heights and stays at 8.
    EXPECT_EQ(GfxCell::Shade(At(1, 1)), 7);
    EXPECT_EQ(GfxCell::Shade(At(1, 2)), 8);
    EXPECT_FALSE(GfxCell::NeedsRedraw(At(1, 3)));
}

} // namespace
