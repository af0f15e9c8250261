// The construction site: ground, stakes and piles; digging limits; work
// turned into material and completion; priority claims; switching;
// demolition; a port's water; the dialog; the stored form.
#include <gtest/gtest.h>

#include "SiteWorld.h"
#include "WarningScope.h"
#include "baselib/QWException.h"
#include "logic/InfoRecords.h"
#include "mapobjects/EntityEventTypes.h"
#include "support/SavedBytes.h"
#include "world/WaterFlags.h"

namespace {

using SiteTest = SiteWorld;

// Placement alone does all of this: no update runs before the checks. With the anchor at (30, 30)
// and a 3 x 3 footprint anchored on its middle, the prepared elements run from 29 to 31 on both
// axes.
TEST_F(SiteTest, APlacedSitePreparesItsGroundStakesAndPiles)
{
    Build();
    // Events recorded while the world was built are dropped, so entry 0 below is the first one
    // that the placement itself sends.
    m_cAI.m_vEvents.clear();
    CBuilding* b = Site(30, 30);
    ASSERT_NE(b, nullptr);
    CBuildingSiteRole* s = RoleOf(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetBuildingRole(), 0);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_DIG);
    // The house costs 3 boards and 2 stones, and each unit stands for 200 work: 5 * 200 = 1000.
    EXPECT_EQ(s->m_iWorkTotal, 1000);
    EXPECT_EQ(s->m_iGfxScale, 131);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagSite);
    EXPECT_FALSE(b->m_uFlags & CBuilding::kFlagReady);
    for (int y = 29; y <= 31; ++y)
        for (int x = 29; x <= 31; ++x) {
            EXPECT_EQ(g_cWorld.LandscapeType(Idx(x, y)), CBuildingSiteRole::kGround) << x << "," << y;
            EXPECT_TRUE(g_cWorld.Flags(Idx(x, y)) & 0x08);
        }
    // On the anchor the pile layer carries the building's id, so a raw value read there must not
    // be taken for a pile id.
    EXPECT_EQ(g_cWorld.RawPileId(Idx(30, 30)), b->m_uId);
    // One stake per direction on the footprint's outermost elements.
    EXPECT_EQ(m_cStakes.m_vAdded.size(), 6u);
    for (const auto& a : m_cStakes.m_vAdded) {
        EXPECT_EQ(a.type, CBuildingSiteRole::kStake);
        // A stake has to lie within one element of the anchor and not on the anchor itself.
        EXPECT_TRUE(std::abs(a.x - 30) <= 1 && std::abs(a.y - 30) <= 1 && (a.x != 30 || a.y != 30));
    }
    CPile* boards = Pile(s->m_uBoardPileId);
    CPile* stones = Pile(s->m_uStonePileId);
    ASSERT_NE(boards, nullptr);
    ASSERT_NE(stones, nullptr);
    // The house costs no gold, so no third pile is made and the id stays 0, which
    // GetPileIdWithGood also returns below.
    EXPECT_EQ(s->m_uGoldPileId, 0);
    // Positions pack x into the low 16 bits and y above them. The ensign is at (30, 33), so the
    // boards lie one element to its right at (31, 33) and the stones one to its left.
    EXPECT_EQ(boards->m_iPosition, 31 | 33 << 16);
    EXPECT_EQ(stones->m_iPosition, 29 | 33 << 16);
    EXPECT_EQ(boards->m_uRoleId, CBuildingSiteRole::kPileRole);
    EXPECT_EQ(boards->m_uBuildingId, b->m_uId);
    EXPECT_EQ(s->GetPileIdWithGood(GOOD_BOARD), boards->m_uId);
    EXPECT_EQ(s->GetPileIdWithGood(GOOD_GOLDBAR), 0);
    EXPECT_EQ(s->GetBuildingNeed(GOOD_STONE), 2);
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{5, 1, b->m_uId, 0}));
}

// The three cases are work too small to need levelling, an ordinary amount, and one that reaches
// the cap. At 24 steps a digger, 100 work gives 4 diggers, while 300 would give 12 and is held at
// 8.
TEST_F(SiteTest, TheDiggingWorkGivesTheDiggerMaximum)
{
    Build();
    CBuildingSiteRole* s = RoleOf(Site(30, 30));
    struct {
        int work;
        int diggers;
        int slot;
    } const cases[] = {{1, 0, -1}, {100, 4, 7}, {300, 8, 7}};
    for (const auto& c : cases) {
        // The slot is reset for each case; otherwise the 7 left by the case of 100 could hide a
        // failure in the case of 300.
        s->m_iDigPlanSlot = -1;
        s->SetDiggingInfos(7, c.work);
        EXPECT_EQ(s->m_iDiggerMax, c.diggers) << c.work;
        // Work below 2 counts as none: it is stored as 0 and the plan slot stays unassigned at -1.
        EXPECT_EQ(s->m_iDigWork, c.work < 2 ? 0 : c.work) << c.work;
        EXPECT_EQ(s->m_iDigPlanSlot, c.slot) << c.work;
    }
}

TEST_F(SiteTest, LevellingPassesToStateThreeAtTwentyFourStepsADigger)
{
    Build();
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    s->SetDiggingInfos(3, 200);
    // Diggers and remaining work are set by hand, so the state depends on these two numbers and no
    // homling has to walk to the site. For 4 diggers, 100 work is 25 steps each and digging goes
    // on; 99 / 4 is 24 in whole numbers and the state changes.
    s->m_uDiggers = 4;
    s->m_iDigWork = 100;
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_DIG);
    s->m_iDigWork = 99;
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_DIG_MATERIAL);
    // The last step frees the plan and readies the ground.
    g_cBuildingMgr.m_aDiggingPlans[1][3][0] = 1;
    s->m_iDigWork = 0;
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_GROUND_READY);
    EXPECT_EQ(g_cBuildingMgr.m_aDiggingPlans[1][3][0], 0);
    // The site must forget its slot when the plan is freed, or it would still point at an entry
    // that another site may take.
    EXPECT_EQ(s->m_iDigPlanSlot, -1);
}

TEST_F(SiteTest, EveryTwoHundredWorkBuildsInOneUnitAndTheSiteEndsAtTheNextUpdate)
{
    Build();
    CWarningScope texts({});
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    Update(b, 2);  // no levelling: the ground is ready, then the house stands
    ASSERT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_BUILD);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(30, 30)), b->m_uId);
    const int boards = s->m_uBoardPileId, stones = s->m_uStonePileId;
    // The full cost is delivered beforehand, so the counts below depend on the work alone and not
    // on missing material.
    Deliver(boards, 3);
    Deliver(stones, 2);
    // A unit is taken when its 200 work is complete, not when it begins: 199 uses nothing, and one
    // more takes the first board and lowers its pile from 3 to 2.
    s->AddWork(199);
    EXPECT_EQ(s->m_uBoardsUsed, 0);
    s->AddWork(1);
    EXPECT_EQ(s->m_uBoardsUsed, 1);
    EXPECT_EQ(Pile(boards)->Amount(), 2);
    for (int i = 0; i < 3; ++i)
        s->AddWork(200);
    // After 800 work four units are built in. Together with the single stone found below, that
    // makes three boards and one stone, which leaves a stone for the last step.
    EXPECT_EQ(s->m_uBoardsUsed + s->m_uStonesUsed, 4);
    s->AddWork(199);
    EXPECT_EQ(s->m_uStonesUsed, 1);
    // At 999 of 1000 the percentage is cut, not rounded, so 100 appears only with the last unit of
    // work.
    EXPECT_EQ(s->BuildingProgress(), 99);
    s->AddWork(1);
    EXPECT_EQ(s->m_uBoardsUsed, 3);
    EXPECT_EQ(s->m_uStonesUsed, 2);
    EXPECT_EQ(s->BuildingProgress(), 100);
    m_cAI.m_vEvents.clear();
    // AddWork leaves the full site in place; this update swaps the role. From here on s refers to
    // the replaced role and is not used again, while the pile ids were copied earlier for this
    // reason.
    Update(b);
    // The test role of the finished house has replaced the site.
    EXPECT_NE(dynamic_cast<CTestRole*>(b->Role()), nullptr);
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagReady);
    EXPECT_FALSE(b->m_uFlags & CBuilding::kFlagSite);
    EXPECT_FALSE(Alive(boards));
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, kHouse, CBuildingMgr::FINISHED), 1);
    ASSERT_FALSE(m_cAI.m_vEvents.empty());
    // The finished house reports 6 where the placement of a site reported 5, with the other three
    // values alike.
    EXPECT_EQ(m_cAI.m_vEvents.back(), (std::array<int, 4>{6, 1, b->m_uId, 0}));
    ASSERT_FALSE(CTextMsgHandler::m_vMsgs.empty());
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.back()->m_iStringId, CBuildingSiteRole::kTextReady);
}

TEST_F(SiteTest, BuildersAreCalledWhileMaterialLiesAndLeaveCountedOff)
{
    Build();
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    Update(b, 2);
    // Three idle builders stand ready for two places, so the count of 2 below is set by the places
    // and not by a lack of units.
    CScriptedHomling* builder = Idle(EconomyTypes::kHomlingBuilder, 40, 40);
    Idle(EconomyTypes::kHomlingBuilder, 41, 40);
    Idle(EconomyTypes::kHomlingBuilder, 42, 40);
    Update(b);
    EXPECT_EQ(s->m_uBuilders, 0);  // no material yet
    SBuilderPos pos;
    EXPECT_FALSE(s->GetBuilderPos(pos));
    // A failed request for a position must leave the place record untouched.
    EXPECT_EQ(s->m_uBuilderPlace, 0);
    Deliver(s->m_uBoardPileId, 1);
    Update(b, 3);
    EXPECT_EQ(s->m_uBuilders, 2);  // one an update, at most the places
    ASSERT_TRUE(s->GetBuilderPos(pos));
    // The anchor's x of 30 plus the -2 of the second builder place gives 28, so the second entry
    // of the table is handed out first.
    EXPECT_EQ(pos.m_iX, 28);
    EXPECT_EQ(pos.m_iDirection, 0);
    EXPECT_EQ(s->m_uBuilderPlace, 2);
    s->BuilderLeft(builder->m_uId);
    EXPECT_EQ(s->m_uBuilders, 1);
    // Requests renew each update while the piles hold less than is missing.
    CEcoSector& sector = *SectorOf(45, 45);
    // The list is emptied before the update, so each count below holds the requests of one update
    // and not those piled up earlier.
    sector.m_cRequests.ClearAll();
    Update(b);
    // Two boards are still missing, yet one update asks for one. Stones stop being requested once
    // the 2 delivered cover all that is missing.
    EXPECT_EQ(Requests(sector, GOOD_BOARD), 1);
    EXPECT_EQ(Requests(sector, GOOD_STONE), 1);
    Deliver(s->m_uStonePileId, 2);
    sector.m_cRequests.ClearAll();
    Update(b);
    EXPECT_EQ(Requests(sector, GOOD_STONE), 0);
}

TEST_F(SiteTest, AnEleventhPrioritisedSiteKeepsItsMarkAndClaimsNothing)
{
    Build();
    std::vector<CBuildingSiteRole*> sites;
    for (int i = 0; i < 11; ++i)
        sites.push_back(RoleOf(Site(10 + 4 * (i % 10), 12 + 8 * (i / 10))));
    // All the sites lie in one sector, whose counters are shared; the limit of ten applies to them
    // together.
    CEcoSector& sector = *SectorOf(45, 45);
    for (int i = 0; i < 10; ++i)
        sites[i]->SwitchPriority();
    // The tenth site's first claim makes ten: its further claims are refused.
    EXPECT_EQ(sector.m_iPrioSites, 10);
    EXPECT_EQ(sector.m_iSitesWaitingForBoards, 10);
    EXPECT_EQ(sector.m_iSitesWaitingForStones, 9);
    EXPECT_EQ(sector.m_iPrioBuildingSites, 9);
    // Nine sites claim both of their builder places, 9 * 2 = 18. The tenth stops after its board
    // claim, which is why the boards show 10 and the other counters 9.
    EXPECT_EQ(sector.m_uBuildersClaimed, 18);
    // The mark and the claims are separate: the eleventh site gets its mark although no counter
    // moves.
    sites[10]->SwitchPriority();
    EXPECT_EQ(sites[10]->m_bPriority, 1);
    EXPECT_EQ(sector.m_iPrioSites, 10);
    EXPECT_EQ(sector.m_iSitesWaitingForBoards, 10);
    EXPECT_EQ(sector.m_iSitesWaitingForStones, 9);
    EXPECT_EQ(sector.m_uBuildersClaimed, 18);
    // Switching a prioritised site off releases its claims and its mark.
    sites[0]->Switch();
    EXPECT_EQ(sites[0]->m_bPriority, 0);
    EXPECT_EQ(sites[0]->m_bStopped, 1);
    EXPECT_EQ(sector.m_iPrioSites, 9);
    EXPECT_EQ(sector.m_iSitesWaitingForBoards, 9);
    EXPECT_EQ(sector.m_iSitesWaitingForStones, 8);
    // Site 0 was among the nine with full claims, so it gives back one of each material and its
    // two builders: 18 - 2 = 16.
    EXPECT_EQ(sector.m_uBuildersClaimed, 16);
    // Priority switches a stopped site on (its claims wait for a running site).
    sites[0]->SwitchPriority();
    EXPECT_EQ(sites[0]->m_bStopped, 0);
    EXPECT_EQ(sites[0]->m_bPriority, 1);
    EXPECT_TRUE(sites[0]->Building()->m_uFlags & CBuilding::kFlagWorking);
    EXPECT_EQ(sector.m_iPrioSites, 9);
    // Off and on again: now it claims.
    sites[0]->SwitchPriority();
    EXPECT_EQ(sites[0]->m_bPriority, 0);
    sites[0]->SwitchPriority();
    EXPECT_EQ(sector.m_iPrioSites, 10);
    EXPECT_EQ(sector.m_iSitesWaitingForBoards, 10);
}

TEST_F(SiteTest, SwitchingOffSendsTheBoundUnitsAwayAndForgetsTheRequests)
{
    Build();
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    Update(b, 2);
    // The first two updates bring the site to the building state; this one places the requests
    // that switching off has to remove.
    Update(b);
    CScriptedHomling* unit = Idle(EconomyTypes::kHomlingBuilder, 40, 40);
    // The unit is attached and counted by hand, so there is someone to send away without any
    // material being delivered first.
    b->Attach(unit->m_uId);
    s->m_uBuilders = 1;
    ASSERT_GT(Requests(*SectorOf(45, 45), GOOD_BOARD), 0);
    s->Switch();
    EXPECT_FALSE(b->m_uFlags & CBuilding::kFlagWorking);
    EXPECT_EQ(s->m_uBuilders, 0);
    EXPECT_EQ(Requests(*SectorOf(45, 45), GOOD_BOARD), 0);
    ASSERT_FALSE(unit->m_vEvents.empty());
    EXPECT_EQ(unit->m_vEvents.back().m_iType, EntityEventType::kStop);
    // The material piles offer what they hold while the site is off.
    Deliver(s->m_uBoardPileId, 2);
    // The Update helper drives the building alone. The piles get their turn through the map object
    // manager, so the test calls it directly.
    for (int i = 0; i < 2; ++i) {
        Tick();
        g_pMapObjectMgr->LogicUpdate();
    }
    EXPECT_TRUE(Pile(s->m_uBoardPileId)->IsOffered());
    s->Switch();
    EXPECT_TRUE(b->m_uFlags & CBuilding::kFlagWorking);
}

// Each material is halved on its own and rounded down: 5 boards give back 2, and a single stone
// gives back none.
TEST_F(SiteTest, ADemolishedSiteGivesBackHalfOfWhatWasBuiltIn)
{
    Build();
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    s->m_uBoardsUsed = 5;
    s->m_uStonesUsed = 1;
    const int boards = s->m_uBoardPileId;
    Deliver(boards, 1);
    b->CrushBuilding();
    int loose = 0, stones = 0;
    // The loose goods may lie on piles with new ids, so every id used so far is looked at. Killed
    // piles and those still bound to a role other than 3 are passed over.
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (const CPile* p = CPileMgr::PileAt(id); p && !(p->m_uUniqueId & UNIQUE_ID_KILLED) && p->m_uRoleId == 3) {
            // The site's own board pile is left out of the sum, because its one board was
            // delivered but not built in and would turn the expected 2 into 3.
            if (p->m_uGood == GOOD_BOARD && id != boards)
                loose += p->Amount();
            stones += p->m_uGood == GOOD_STONE ? p->Amount() : 0;
        }
    EXPECT_EQ(loose, 2);
    EXPECT_EQ(stones, 0);
    // The board still on its pile stays there, now a loose pile.
    ASSERT_NE(Pile(boards), nullptr);
    EXPECT_EQ(Pile(boards)->m_uRoleId, 3);
    EXPECT_EQ(Pile(boards)->Amount(), 1);
}

TEST_F(SiteTest, APortWaitsWhileAnObjectStandsOnItsWater)
{
    for (int race = 0; race < IBuildingInfoTable::kRaces; ++race) {
        SBuildingInfos& r = m_cTable.m_aInfos[race][BUILDING_PORTA];
        House(r);
        // The rows count from the top of the footprint, and the anchor is in row 1. Row 3
        // therefore lies two below the anchor, at y 32 for a port at (30, 30).
        r.m_bWaterRows = 1;
        r.m_vWaterRows = {0, 0, 0, kRow3};  // the row below the footprint
    }
    for (int x = 29; x <= 31; ++x)
        g_cWorld.m_pLandscape->m_pData[Idx(x, 32)].m_uLandscapeType = 1;
    Build();
    CBuilding* b = CBuildingMgr::GetBuilding(g_cBuildingMgr.AddBuilding(30, 30, 1, BUILDING_PORTA, true));
    CBuildingSiteRole* s = RoleOf(b);
    CScriptedHomling* boat = new CScriptedHomling(EconomyTypes::kHomlingCarrier, 2, 31, 32);
    // An ordinary site reaches the building state in two updates. Four are run here, so a site
    // still waiting is held back by the boat at (31, 32) and not by lack of time.
    Update(b, 4);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_GROUND_READY);
    // The tiling keeps the water flags.
    ASSERT_NE(CWaterFlags::m_pWaterFlagsLayer, nullptr);
    EXPECT_EQ(CWaterFlags::m_pWaterFlagsLayer[Idx(30, 32)] & 0x1000, 0x1000);
    // Leaving the map layer is enough to free the water; the very next update lets the port go on.
    boat->RemoveFromMapObjectLayer();
    Update(b);
    EXPECT_EQ(s->m_uSiteState, CBuildingSiteRole::STATE_BUILD);
}

TEST_F(SiteTest, TheDialogShowsMissingBoardsNegativeWhenTheSectorOffersFewer)
{
    Build();
    CBuilding* b = Site(30, 30);
    CBuildingSiteRole* s = RoleOf(b);
    Deliver(s->m_uBoardPileId, 1);
    // Two boards missing, one offered in the sector.
    Loose(45, 45, GOOD_BOARD, 1);
    s->FillDialog(b, false);
    // The record is global and r refers to it, so the second FillDialog shows through the same
    // name.
    const CBuildingSiteInfo& r = g_cBuildingSiteInfo;
    EXPECT_EQ(r.m_iInfoKind, 1);
    EXPECT_EQ(r.m_uBuildingType, kHouse);
    EXPECT_EQ(r.m_uConstant, 1);
    EXPECT_EQ(r.m_uSwitchedOn, 1);
    EXPECT_EQ(r.m_uSites, 1);
    EXPECT_EQ(r.m_aMissing[0].m_uGood, GOOD_BOARD);
    // The size is the number missing, 3 - 1 = 2, and the sign tells whether the sector can supply
    // it. One offered board is too few and gives -2; with a second one the value turns positive.
    EXPECT_EQ(r.m_aMissing[0].m_iCount, -2);
    Loose(46, 45, GOOD_BOARD, 1);
    s->FillDialog(b, true);
    EXPECT_EQ(r.m_aMissing[0].m_iCount, 2);
    EXPECT_EQ(r.m_aDelivered[0].m_uCount, 1);
    EXPECT_EQ(r.m_aCosts[0].m_uCount, 3);
    EXPECT_EQ(r.m_aMissing[2].m_uGood, 0);  // no gold-bar pile
    EXPECT_EQ(r.m_aCosts[2].m_uGood, 0);
}

} // namespace
