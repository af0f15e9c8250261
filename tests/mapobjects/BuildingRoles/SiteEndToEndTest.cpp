// A house placed by the placement check is levelled by diggers, supplied by
// carriers from the sector's piles, built by builders and finished, with
// the logic's ticks doing the matching and the recruitment, and scripted
// units walking with real walking objects.
#include <gtest/gtest.h>

#include "ScriptedWorkers.h"
#include "SiteWorld.h"
#include "WarningScope.h"
#include "logic/Logic.h"

namespace {

class SiteEndToEndTest : public SiteWorld {
protected:
    void SetUp() override
    {
        SiteWorld::SetUp();
        g_pLogic = new CLogic();
        ScriptedWorkers::Install();
        // A bump the house must level.
        g_cWorld.m_pLandscape->m_pData[Idx(30, 30)].m_uGfx0 = kHeight + 3;
        g_cWorld.m_pLandscape->m_pData[Idx(31, 31)].m_uGfx0 = kHeight + 2;
        Build();
    }
    void TearDown() override
    {
        delete g_pLogic;
        g_pLogic = nullptr;
        SiteWorld::TearDown();
    }
    // Ticks of the logic and the sector manager until the house stands.
    int RunUntilReady(CBuilding* b, int limit)
    {
        for (int t = 1; t <= limit; ++t) {
            g_pGameData->m_uLogicTick = static_cast<uint32_t>(t);
            g_pLogic->LogicUpdate();
            g_cESMgr.Update();
            if (!dynamic_cast<CBuildingSiteRole*>(b->Role()))
                return t;
        }
        return 0;
    }
};

TEST_F(SiteEndToEndTest, ALevellingSiteIsDugSuppliedBuiltAndFinished)
{
    CWarningScope texts({});
    Loose(42, 42, GOOD_BOARD, 8);
    Loose(44, 42, GOOD_STONE, 8);
    for (int i = 0; i < 6; ++i)
        Idle(EconomyTypes::kHomlingCarrier, 20 + i, 45);
    for (int i = 0; i < 2; ++i) {
        Idle(EconomyTypes::kHomlingDigger, 20 + i, 47);
        Idle(EconomyTypes::kHomlingBuilder, 24 + i, 47);
    }
    // As a new game starts: beds for the carriers there are.
    g_cESMgr.CalculateInitialFreeBeds();
    m_cAI.m_vEvents.clear();
    const int grade = g_cBuildingMgr.CheckForBuild(30, 30, 1, kHouse, 1);
    ASSERT_GE(grade, 1);
    CBuilding* b = CBuildingMgr::GetBuilding(g_cWorld.RawPileId(Idx(30, 30)));
    ASSERT_NE(b, nullptr);
    CBuildingSiteRole* site = RoleOf(b);
    ASSERT_NE(site, nullptr);
    const int slot = site->m_iDigPlanSlot;
    ASSERT_GE(slot, 0);
    ASSERT_GT(site->m_iDigWork, 0);
    EXPECT_GT(site->m_iPlanHeightSum, 0);
    EXPECT_EQ(g_cBuildingMgr.m_aDiggingPlans[1][slot][0], 1);
    const int boards = site->m_uBoardPileId, stones = site->m_uStonePileId;
    const int ticks = RunUntilReady(b, 4000);
    ASSERT_GT(ticks, 0) << "state " << static_cast<int>(site->m_uSiteState);
    // The test role of the finished house replaced the site.
    EXPECT_NE(dynamic_cast<CTestRole*>(b->Role()), nullptr);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagReady);
    // AI event 5 at placement, 6 at the end.
    std::vector<int> order;
    for (const auto& e : m_cAI.m_vEvents)
        if ((e[0] == 5 || e[0] == 6) && e[2] == b->m_uId)
            order.push_back(e[0]);
    EXPECT_EQ(order, (std::vector<int>{5, 6}));
    bool ready = false;
    for (const auto& m : CTextMsgHandler::m_vMsgs)
        ready |= m->m_iStringId == CBuildingSiteRole::kTextReady;
    EXPECT_TRUE(ready);
    // The plan is free again and the ground is level.
    EXPECT_EQ(g_cBuildingMgr.m_aDiggingPlans[1][slot][0], 0);
    for (int y = 15; y <= 45; ++y)
        for (int x = 15; x <= 45; ++x)
            EXPECT_FALSE(g_cWorld.Flags(Idx(x, y)) & 0x10) << x << "," << y;
    for (int y = 29; y <= 31; ++y)
        for (int x = 29; x <= 31; ++x)
            EXPECT_EQ(g_cWorld.m_pLandscape->m_pData[Idx(x, y)].m_uGfx0,
                      g_cWorld.m_pLandscape->m_pData[Idx(30, 30)].m_uGfx0);
    // The material came from the sector's piles and the site's piles are gone.
    EXPECT_FALSE(Alive(boards));
    EXPECT_FALSE(Alive(stones));
    const CPile* left = CPileMgr::PileAt(g_cWorld.PileId(42, 42));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Amount(), 5);
}

} // namespace
