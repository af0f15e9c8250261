// The world sweep: how many elements a tick visits, fish drift and the
// decay of decorations, with the generator steered.
#include <memory>

#include "LogicRandom.h"
#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "logic/Logic.h"

namespace {

// Runs one sweep at a time through ChangeWorldPosition and reads its effect from the generator
// state, the world layers and the decoration spy. The number of draws tells how many elements were
// visited, and StateBefore sets the state so that the next draw is a chosen value. The decoration
// manager is in place before the logic is made and is withdrawn only after the logic is gone.
// Tests that need another map size or fresh layers call MakeWorld and then use a CLogic of their
// own.
class WorldSweepTest : public LogicTest {
protected:
    void SetUp() override
    {
        LogicTest::SetUp();
        g_pDecoObjMgr = &m_cDecos;
        m_pLogic = std::make_unique<CLogic>();
    }
    void TearDown() override
    {
        m_pLogic.reset();
        g_pDecoObjMgr = nullptr;
        LogicTest::TearDown();
    }
    // Returns a reference into the layer, so the tests use it both to place a stock and to read it
    // back.
    static uint8_t& Resource(int x, int y) { return g_cWorld.m_pResources->m_pData[g_cWorld.WorldIdx(x, y)]; }
    static void Water(int x, int y) { (*g_cWorld.m_pLandscape)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))].m_uLandscapeType = 3; }

    SSpyLog m_cLog;
    CSpyDecoObjMgr m_cDecos{m_cLog};
    std::unique_ptr<CLogic> m_pLogic;
};

struct SVisitCase {
    int side;
    int visits;
};

TEST_F(WorldSweepTest, VisitsPerTickGrowWithTheMapArea)
{
    // The counts fit the area divided by 2000, rounded down: 44 * 44 = 1936 gives 0, 45 * 45 =
    // 2025 gives 1, and 512 * 512 = 262144 gives 131.
    const SVisitCase cases[] = {{44, 0}, {45, 1}, {64, 2}, {512, 131}};
    for (const SVisitCase& c : cases) {
        MakeWorld(c.side);
        CLogic logic;
        const uint32_t before = g_pGameData->m_uRandomState;
        logic.ChangeWorldPosition();
        EXPECT_EQ(DrawsBetween(before, g_pGameData->m_uRandomState), c.visits) << c.side;
        int x = 0, y = 0;
        for (int i = 0; i < c.visits; ++i)
            if ((x += 13) >= c.side)
                x -= c.side, ++y;
        // The loop above repeats the walk: 13 elements on, and past the edge into the next row
        // with the remainder kept. For side 512, 131 steps make 1703 = 3 * 512 + 167, which ends
        // at (167, 3).
        EXPECT_EQ(logic.m_iSweepX, x) << c.side;
        EXPECT_EQ(logic.m_iSweepY, y) << c.side;
    }
}

TEST_F(WorldSweepTest, FishVisitsDrawOnceMore)
{
    MakeWorld(512);
    CLogic logic;
    for (int x = 0; x < 512; ++x) {
        // Row 1 is water without fish, so the visits from (8, 1) on show that water alone costs no
        // second draw.
        Water(x, 0), Water(x, 1);
        Resource(x, 0) = 5;
    }
    const uint32_t before = g_pGameData->m_uRandomState;
    logic.ChangeWorldPosition();
    // Visits 1 to 39 lie on row 0 (x = 13 to 507).
    EXPECT_EQ(DrawsBetween(before, g_pGameData->m_uRandomState), 131 + 39);
}

struct SDriftCase {
    const char* name;
    uint8_t stock;        // at (13, 0), the first element visited
    uint8_t neighbour;    // at (14, 0), direction 0
    bool neighbourWater;
    uint8_t stockAfter;
    uint8_t neighbourAfter;
};

TEST_F(WorldSweepTest, FishDriftsOnlyIntoFishWater)
{
    // One fish moves at a time and the sum stays the same, as 4 + 15 becomes 3 + 16. A neighbour
    // takes a fish at 3 or 15, but not at 0 or 16.
    const SDriftCase cases[] = {
        {"last fish leaves", 1, 3, true, 0, 4},
        {"fifteen becomes sixteen", 4, 15, true, 3, 16},
        {"not onto land", 4, 3, false, 4, 3},
        {"not into water without fish", 4, 0, true, 4, 0},
        {"sixteen is no fish", 4, 16, true, 4, 16},
    };
    for (const SDriftCase& c : cases) {
        // A new world for each case, so that no water or stock is left over from the one before.
        MakeWorld(64);
        CLogic logic;
        Water(13, 0);
        if (c.neighbourWater)
            Water(14, 0);
        Resource(13, 0) = c.stock;
        Resource(14, 0) = c.neighbour;
        g_pGameData->m_uRandomState = StateBefore(0);  // direction 0
        logic.ChangeWorldPosition();
        EXPECT_EQ(Resource(13, 0), c.stockAfter) << c.name;
        EXPECT_EQ(Resource(14, 0), c.neighbourAfter) << c.name;
    }
}

struct SDecayCase {
    uint32_t draw;
    bool sign;
    bool cleared;
    bool rod;
};

TEST_F(WorldSweepTest, DecayByTheDraw)
{
    // The draws sit on both sides of two limits in the 16-bit range: a sign's pile id is cleared
    // up to 4586, about 7 in 100, and the rod is called up to 7863, about 12 in 100.
    const SDecayCase cases[] = {
        {0, true, true, true},         {4586, true, true, true},  {4587, true, false, true},
        {7863, false, false, true},    {7864, true, false, false}, {65535, false, false, false},
    };
    const int e = g_cWorld.WorldIdx(13, 0);
    for (const SDecayCase& c : cases) {
        CLogic logic;
        m_cLog.calls.clear();
        // The spy reports a sign at this element only; -1 matches no element.
        m_cDecos.m_iSign = c.sign ? e : -1;
        // Set again in each round, because the world is kept between cases and a cleared id would
        // otherwise stay 0.
        g_cWorld.m_pPileIds->m_pData[e] = 500;
        // The second visit (26, 0) decays at draw 0xFFFF, never.
        g_pGameData->m_uRandomState = StateBefore(c.draw, 0x1234);
        // One step of the generator by hand, wrapping at 32 bits, with the upper half as the draw.
        // It checks the steering before the sweep relies on it.
        const uint32_t next = g_pGameData->m_uRandomState * 1812433253u + 1u;
        ASSERT_EQ(next >> 16, c.draw);
        logic.ChangeWorldPosition();
        EXPECT_EQ(g_cWorld.m_pPileIds->m_pData[e] == 0, c.cleared) << c.draw;
        const bool rodHere = !m_cLog.calls.empty() && m_cLog.calls[0] == "rod " + std::to_string(e);
        EXPECT_EQ(rodHere, c.rod) << c.draw;
    }
}

} // namespace
