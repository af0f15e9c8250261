// What the economy reaches through its installed seams answers: the game
// run's start-up and tick entries, the beds of finished residences and the
// site claims of a split sector through the real building manager, and the
// catapult's pile through the real pile manager.
#include <gtest/gtest.h>

#include "SiteWorld.h"
#include "mapobjects/EntityEventTypes.h"

namespace {

using EconomySeamsTest = SiteWorld;

TEST_F(EconomySeamsTest, TheGameRunStartsAndTicksTheSectors)
{
    Build();
    CEcoSector& s = *SectorOf(30, 30);
    for (int i = 0; i < 12; ++i)
        Idle(EconomyTypes::kHomlingCarrier, 20 + i, 40);
    Loose(40, 42, GOOD_SHOVEL, 2);
    const SGameRunHooks& h = GameRunHooks();
    ASSERT_NE(h.CalculateInitialFreeBeds, nullptr);
    ASSERT_NE(h.OrderDiggerAndBuilderAtStartUp, nullptr);
    ASSERT_NE(h.EcoSectorUpdate, nullptr);
    h.CalculateInitialFreeBeds();
    EXPECT_EQ(g_cESMgr.GetNrOfInitialFreeBeds(1), 30);
    h.OrderDiggerAndBuilderAtStartUp();
    EXPECT_EQ(s.WorkerDeltaAmount(EconomyTypes::kHomlingDigger), 2);
    // Without beds every 32nd tick sends the carriers on strike.
    g_cESMgr.m_aInitialFreeBeds[1] = 2;
    for (int i = 0; i < CEcoSectorMgr::kStrikePeriod; ++i)
        h.EcoSectorUpdate();
    EXPECT_EQ(g_cESMgr.GetNrStrikingCarriers(1), 10);
}

TEST_F(EconomySeamsTest, FinishedResidencesOfTheBuildingManagerGiveBeds)
{
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
        m_cTable.m_aInfos[race][40].m_iResidentMax = 4;
        m_cTable.m_aInfos[race][42].m_iResidentMax = 10;
    }
    Build();
    g_cESMgr.m_aInitialFreeBeds[1] = 40;
    Add(20, 20, 1, 40);
    Add(24, 20, 1, 40);
    Site(30, 30);  // a site gives no beds
    Add(40, 40, 2, 42);
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(1), 48);
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(2), 10);
}

TEST_F(EconomySeamsTest, ASplitRecountsTheClaimsOfTheRealSites)
{
    // A band of player 1 that player 2 cuts at x = 30.
    for (int y = 4; y <= 60; ++y)
        for (int x = 4; x <= 60; ++x)
            g_cWorld.m_pTileIds->m_pData[Idx(x, y)] = static_cast<uint16_t>(y >= 24 && y <= 40 ? 1 : 0);
    Build();
    CBuilding* left = Site(20, 30);
    CBuilding* right = Site(45, 30);
    RoleOf(left)->SetDiggingInfos(2, 100);
    RoleOf(left)->SwitchPriority();
    RoleOf(right)->SwitchPriority();
    const int old = SectorAt(50, 25);
    ASSERT_EQ(SectorAt(10, 25), old);
    EXPECT_EQ(SectorOf(50, 25)->m_iPrioSites, 2);
    // Player 2 takes the column x = 30.
    for (int y = 24; y <= 40; ++y)
        s_cTiling.ChangeOwner(30, y, 2);
    const int leftId = SectorAt(10, 25), rightId = SectorAt(50, 25);
    ASSERT_NE(leftId, rightId);
    const CEcoSector& l = *g_cESMgr.GetEcoSector(leftId);
    const CEcoSector& r = *g_cESMgr.GetEcoSector(rightId);
    EXPECT_EQ(l.m_iPrioSites, 1);
    EXPECT_EQ(r.m_iPrioSites, 1);
    EXPECT_EQ(l.m_iPrioDiggingSites, 1);
    EXPECT_EQ(l.m_uDiggersClaimed, 4);
    EXPECT_EQ(r.m_iPrioDiggingSites, 0);
    EXPECT_EQ(l.m_uBuildersClaimed, 2);
    EXPECT_EQ(r.m_uBuildersClaimed, 2);
}

TEST_F(EconomySeamsTest, TheCatapultsPileIsThePileManagersNearestOffer)
{
    Build();
    Loose(20, 20, GOOD_STONE, 3);
    CPile* near = Loose(30, 22, GOOD_STONE, 3);
    EXPECT_EQ(g_cESMgr.GetNearestPileIDOfferGood(1, 30, 30, GOOD_STONE), near->m_uId);
    EXPECT_EQ(g_cESMgr.GetNearestPileIDOfferGood(2, 30, 30, GOOD_STONE), 0);
    ASSERT_NE(VehicleServices().GetNearestPileIDOfferGood, nullptr);
    EXPECT_EQ(VehicleServices().GetNearestPileIDOfferGood(1, 30, 30, GOOD_STONE), near->m_uId);
}

} // namespace
