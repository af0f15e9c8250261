// The digger: the search over its site's digging plan and the slope rule
// of a levelling step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mapobjects/Homling/roles/DiggingPlan.h"
#include "world/WorldManager.h"

namespace {

// A flat world of height 20, so that a test's own plan value or changed neighbour is the one thing
// that can decide a result.
class DiggingPlanTest : public ::testing::Test {
protected:
    static constexpr int kSide = 48;
    void SetUp() override
    {
        // The size is set before Construct, because the layers made there are then indexed as
        // kSide * kSide elements.
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = kSide;
        g_cWorld.Construct();
        ASSERT_TRUE(g_cWorld.HasLayers());
        for (int i = 0; i < kSide * kSide; ++i)
            g_cWorld.m_pLandscape->m_pData[i].m_uGfx0 = 20;
    }
    void TearDown() override
    {
        g_cWorld.Destruct();
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 0;
    }
    static void SetHeight(int x, int y, int h) { g_cWorld.m_pLandscape->m_pData[g_cWorld.WorldIdx(x, y)].m_uGfx0 = static_cast<uint8_t>(h); }

    // A zero cell means no work: it is not chosen although 0 differs from the ground's height of
    // 20.
    std::vector<uint8_t> m_vPlan = std::vector<uint8_t>(1 + 32 * 32, 0);
};

TEST_F(DiggingPlanTest, OneOpenCellIsFoundFromEveryStart)
{
    // The site at (24, 24); its one open cell at column 7, row 29.
    *DiggingPlan::Cell(m_vPlan.data(), 7, 29) = 21;
    // Starts beyond column 7 or row 29 must find the cell too, so a search that ran only forward
    // from its start would fail.
    for (int column = 0; column < DiggingPlan::kWindow; ++column) {
        for (int row = 0; row < DiggingPlan::kWindow; ++row) {
            DiggingPlan::SCell found;
            ASSERT_TRUE(DiggingPlan::FindCell(m_vPlan.data(), 24, 24, column, row, found)) << column << "," << row;
            // Cell 15 of the window lies on the site itself, so column 7 is x = 16 and row 29 is y
            // = 38.
            EXPECT_EQ(found.m_iX, 24 - 15 + 7);
            EXPECT_EQ(found.m_iY, 24 - 15 + 29);
            EXPECT_EQ(found.m_iTarget, 21);
        }
    }
}

TEST_F(DiggingPlanTest, DoneReservedAndOffTheMapCellsAreNotChosen)
{
    // One cell at column and row 28 of a site at (site, site): its element
    // lies at site + 13.
    struct {
        const char* what;
        int site, target;
        bool reserve, chosen;
    } const cases[] = {
        {"open", 24, 30, false, true},
        {"at its target", 24, 20, false, false},
        {"reserved", 24, 30, true, false},
        {"off the map", 40, 30, false, false},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> plan(1 + 32 * 32, 0);
        *DiggingPlan::Cell(plan.data(), 28, 28) = static_cast<uint8_t>(c.target);
        // Cell 28 is 28 - 15 = 13 past the site: 37 for site 24, but 53 for site 40, outside the
        // 48 wide map.
        const int at = c.site + 13;
        if (c.reserve)
            g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(at, at)] = 0x20;
        DiggingPlan::SCell found;
        EXPECT_EQ(DiggingPlan::FindCell(plan.data(), c.site, c.site, 0, 0, found), c.chosen) << c.what;
        // The cases share one world, so a reservation left standing would affect later ones.
        if (c.reserve)
            g_cWorld.m_pFlags->m_pData[g_cWorld.WorldIdx(at, at)] = 0;
    }
    EXPECT_EQ(DiggingPlan::Cell(m_vPlan.data(), 31, 0), nullptr) << "column 31 is never searched";
}

TEST_F(DiggingPlanTest, TheSlopeRuleRefusesExactStepsOnly)
{
    // Heights count from the flat 20, so 27 is 7 higher. The refused difference is matched exactly
    // and depends on neighbour and direction: the upper neighbour blocks lowering at 7 higher, but
    // raising at 5 lower. Since 8 passes where 7 is refused, replacing equality by a limit would
    // break these cases.
    struct {
        const char* what;
        int nx, ny, height;
        bool raise, allowed;
    } const cases[] = {
        {"lower, upper left 7 higher", 9, 9, 27, false, false},
        {"lower, upper left 8 higher", 9, 9, 28, false, true},
        {"lower, upper 7 higher", 10, 9, 27, false, false},
        {"lower, lower 5 higher", 10, 11, 25, false, false},
        {"lower, lower right 6 higher", 11, 11, 26, false, true},
        {"raise, upper 5 lower", 10, 9, 15, true, false},
        {"raise, lower right 7 lower", 11, 11, 13, true, false},
        {"raise, lower right 8 lower", 11, 11, 12, true, true},
        {"raise, left neighbour 7 lower", 9, 10, 13, true, true},
    };
    for (const auto& c : cases) {
        SetHeight(c.nx, c.ny, c.height);
        EXPECT_EQ(DiggingPlan::MayStep(10, 10, c.raise), c.allowed) << c.what;
        // Back to 20, so that the next case again has a single uneven neighbour.
        SetHeight(c.nx, c.ny, 20);
    }
    // On the map's corner the missing neighbours refuse nothing.
    EXPECT_TRUE(DiggingPlan::MayStep(0, 0, false));
    EXPECT_TRUE(DiggingPlan::MayStep(kSide - 1, kSide - 1, true));
}

} // namespace
