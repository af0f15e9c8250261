// The building manager: destruction over an element, the owner change, the
// counts it walks its lists for, and the build-menu and eye-catcher records.
#include "BuildingMgrWorld.h"

#include "baselib/EventTypes.h"
#include "logic/InfoRecords.h"
#include "mapobjects/VehicleServices.h"

namespace {

// Places buildings on the small test world and drives the global building manager through
// destruction, owner changes, counting, the two GUI records and the command interface. The manager
// keeps, per player and type, a linked list with the newest building at its head, a cursor, and
// counts of sites and finished buildings; the checks read these together with the entity's own
// flags. GUI events and role commands land in logs that are compared afterwards. Tests that
// install the subsystem put the fixture's info table back at once and reset the global pointers at
// the end, because these outlive the test.
struct SDestroyCase {
    int player;  // 1 Roman, 4 Zovi Vurud
    // Modes -2 to 2 are tried: -2 spares both races and -1 destroys both, 0 destroys the Roman
    // building alone, 1 spares the Roman one, and 1 and 2 destroy the Zovi Vurud one.
    int mode;
    bool destroyed;
    int cause;
};

TEST_F(BuildingMgrTest, DestroyBuildingModesOnRomanAndZoviVurudBuildings)
{
    const SDestroyCase cases[] = {
        {1, -2, false, 0}, {1, -1, true, 0}, {1, 0, true, 0}, {1, 1, false, 0},
        {4, -2, false, 0}, {4, -1, true, 0}, {4, 0, false, 0}, {4, 1, true, 1}, {4, 2, true, 2},
    };
    int i = 0;
    for (const SDestroyCase& c : cases) {
        // Four sites to a row, 8 apart: case 4 goes to (20, 28) and case 8 to (20, 36). The 3 x 3
        // footprints cannot touch, so a call hits one building at most.
        const int x = 20 + 8 * (i % 4), y = 20 + 8 * (i / 4);
        ++i;
        CBuilding* b = Add(x, y, c.player);
        ASSERT_NE(b, nullptr);
        const int id = b->m_uId;
        CObserverEntity* pile = new CObserverEntity();
        b->Attach(pile->m_uId);
        // A corner of the footprint, not the building's own element.
        g_cBuildingMgr.DestroyBuilding(x - 2, y + 1, c.mode);
        const std::string what = "player " + std::to_string(c.player) + " mode " + std::to_string(c.mode);
        EXPECT_EQ(b->IsKilled(), c.destroyed) << what;
        EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(c.player, kType) == id, !c.destroyed) << what;
        if (c.destroyed) {
            ASSERT_EQ(pile->m_vEvents.size(), 1u) << what;
            EXPECT_EQ(pile->m_vEvents[0], CEntityEvent(9, 0, id, c.cause, 0)) << what;
        } else {
            EXPECT_TRUE(pile->m_vEvents.empty()) << what;
            b->DestroyBuilding(0);  // out of the way of the next case
        }
    }
}

TEST_F(BuildingMgrTest, DestroyBuildingNeedsTheFootprintAndLand)
{
    CBuilding* b = Add(30, 30);
    // The footprint spans x 28 to 30 and y 29 to 31. The two calls after this one lie off the map,
    // whose rows and columns run from 0 to 63.
    g_cBuildingMgr.DestroyBuilding(31, 30, -1);  // right of the footprint
    g_cBuildingMgr.DestroyBuilding(-1, 30, -1);
    g_cBuildingMgr.DestroyBuilding(30, 64, -1);
    // (29, 30) belongs to the footprint, but its ground is now water and the call has no effect
    // there. The corner (28, 29) is still grass and works.
    g_cWorld.m_pLandscape->m_pData[Idx(29, 30)].m_uLandscapeType = 8;  // water
    g_cBuildingMgr.DestroyBuilding(29, 30, -1);
    EXPECT_FALSE(b->IsKilled());
    g_cBuildingMgr.DestroyBuilding(28, 29, -1);
    EXPECT_TRUE(b->IsKilled());
}

TEST_F(BuildingMgrTest, APortsLandingEndsTheSearch)
{
    // A building far right of its footprint covers the element left of the
    // port's first row; the port, nearer, ends the search there.
    SBuildingInfos& far = m_cTable.m_aInfos[0][5];
    // An anchor of 10 puts the columns at 37 - 10 = 27 to 29 and the rows at 28 to 30. (27, 29) is
    // covered by this building and lies just outside the port's columns 28 to 30.
    far.m_iAnchorX = 10;
    CBuilding* covering = Add(37, 29, 1, 5);
    CBuilding* port = Add(30, 30, 1, BUILDING_PORTA);
    m_cTable.m_aInfos[0][BUILDING_PORTA].m_bWaterRows = 1;
    g_cBuildingMgr.DestroyBuilding(27, 29, -1);
    EXPECT_FALSE(covering->IsKilled());
    EXPECT_FALSE(port->IsKilled());
    // The flag is read during the search, not when the port is added, so clearing it lets the next
    // call pass the port and reach the other building.
    m_cTable.m_aInfos[0][BUILDING_PORTA].m_bWaterRows = 0;
    g_cBuildingMgr.DestroyBuilding(27, 29, -1);
    EXPECT_TRUE(covering->IsKilled());
    EXPECT_FALSE(port->IsKilled());
}

TEST_F(BuildingMgrTest, AnOwnerChangeMovesListCountsAndCursor)
{
    const int tower = BUILDING_GUARDTOWERSMALL;
    CBuilding* kept = Add(20, 20, 1, tower);
    CBuilding* taken = Add(30, 20, 1, tower);
    CBuilding* theirs = Add(40, 20, 3, tower);
    // The newest of player 1's towers is the head of his list, so this call brings the cursor to
    // the building about to change hands.
    ASSERT_EQ(g_cBuildingMgr.GetNextBuilding(1, tower), taken);
    // Read before the change to the same owner, so the final difference of 1 also shows that this
    // first call left the statistic alone.
    const int stat1 = g_cStatistic.Value(1, StatIdx::kBuildings + tower);
    g_cBuildingMgr.ChangeOwnerIdOfBuilding(taken->m_uId, 1);  // already his: nothing
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, tower, CBuildingMgr::FINISHED), 2);
    // Player 3 is of race 1, which makes the unchanged race 0 visible below.
    g_cBuildingMgr.ChangeOwnerIdOfBuilding(taken->m_uId, 3);
    EXPECT_EQ(taken->Player(), 3);
    EXPECT_EQ(taken->Race(), 0);  // the building keeps its race
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(1, tower, CBuildingMgr::FINISHED), 1);
    EXPECT_EQ(g_cBuildingMgr.GetNumberOfBuildings(3, tower, CBuildingMgr::FINISHED), 2);
    EXPECT_EQ(g_cStatistic.Value(1, StatIdx::kBuildings + tower), stat1 - 1);
    EXPECT_EQ(g_cBuildingMgr.GetFirstBuildingId(3, tower), taken->m_uId);
    EXPECT_EQ(taken->m_uNextBuilding, theirs->m_uId);
    // The old owner's cursor stays in his own list.
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, tower), kept);
    // A list of one building wraps to itself: the cursor returns the same one again.
    EXPECT_EQ(g_cBuildingMgr.GetNextBuilding(1, tower), kept);
}

TEST_F(BuildingMgrTest, SitesAndFinishedBuildingsOfASector)
{
    Add(20, 20);
    Add(30, 20);
    CBuilding* site = Add(40, 20);
    // Ready and site are separate bits: this one trades ready for site, the next has neither and
    // is counted nowhere.
    site->m_uFlags = (site->m_uFlags & ~CBuilding::kFlagReady) | CBuilding::kFlagSite;
    CBuilding* neither = Add(20, 30);
    neither->m_uFlags &= ~(CBuilding::kFlagReady | CBuilding::kFlagSite);
    int sites = -1, finished = -1;
    // Without sector notices every element lies in sector 0.
    g_cBuildingMgr.CalculateNumberOfBuildingsInEcoSector(1, kType, 0, sites, finished);
    EXPECT_EQ(sites, 1);
    EXPECT_EQ(finished, 2);
    // The outputs still hold 1 and 2 from the call before, so a sum of 0 shows that they are
    // written even when nothing matches.
    g_cBuildingMgr.CalculateNumberOfBuildingsInEcoSector(1, kType, 5, sites, finished);
    EXPECT_EQ(sites + finished, 0);
    g_cBuildingMgr.CalculateNumberOfBuildingsInEcoSector(9, kType, 0, sites, finished);
    EXPECT_EQ(sites + finished, 0);
}

TEST_F(BuildingMgrTest, OccupiedMilitaryBuildings)
{
    // Zero is met without a building. A building counts when its type is military, its role has a
    // worker inside and its ready flag is set; the steps below add or drop these conditions one at
    // a time.
    EXPECT_TRUE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 0));
    EXPECT_FALSE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 1));
    CBuilding* small = Add(20, 20, 1, BUILDING_GUARDTOWERSMALL);
    CBuilding* castle = Add(30, 20, 1, BUILDING_CASTLE);
    Add(40, 20, 1, kType)->Role()->m_bWorkerInside = 1;  // not military
    small->Role()->m_bWorkerInside = 1;
    EXPECT_TRUE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 1));
    EXPECT_FALSE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 2));
    castle->Role()->m_bWorkerInside = 1;
    EXPECT_TRUE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 2));
    castle->m_uFlags &= ~CBuilding::kFlagReady;
    EXPECT_FALSE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(1, 2));
    EXPECT_FALSE(g_cBuildingMgr.CheckNumberOfOccupiedMilitaryBuildings(3, 1));
}

class BuildingMenuTest : public BuildingMgrTest {
protected:
    void SetUp() override
    {
        BuildingMgrTest::SetUp();
        s_vSent.clear();
        // Stores the event type with the record's handle instead of the pointer, so a test can
        // compare against HandleOf of the global record.
        VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) { s_vSent.push_back({type, InfoRecords::HandleOf(r)}); };
        m_pSavedSector = CBuildingMgr::s_pLocalSectorAtCenter;
    }
    void TearDown() override
    {
        VehicleServices().SendGuiEvent = nullptr;
        CBuildingMgr::s_pLocalSectorAtCenter = m_pSavedSector;
        BuildingMgrTest::TearDown();
    }
    static std::vector<std::pair<int, int>> s_vSent;
    int (*m_pSavedSector)() = nullptr;
};

std::vector<std::pair<int, int>> BuildingMenuTest::s_vSent;

TEST_F(BuildingMenuTest, TheBuildMenuShowsCountsAndCosts)
{
    Add(20, 20);
    Add(30, 20);
    Add(40, 20);
    // One of them counted as a site.
    g_cBuildingMgr.ChangeNumberOfBuildings(1, kType, CBuildingMgr::FINISHED, -1);
    g_cBuildingMgr.ChangeNumberOfBuildings(1, kType, CBuildingMgr::SITES, 1);
    Add(20, 30, 1, BUILDING_PORTC);
    SBuildingMenu& menu = g_sBuildingMenu;
    menu.Clear();
    const int types[SBuildingMenu::kEntries] = {kType, BUILDING_PORT, BUILDING_SHIPYARD, 0, 80, -1, 5};
    for (int i = 0; i < SBuildingMenu::kEntries; ++i)
        menu.m_aEntries[i] = {types[i], 9, 9, 9, 9, 9};
    menu.m_iCategory = 3;
    g_cBuildingMgr.FillBuildingAmount(menu, false, false);
    EXPECT_EQ(menu.m_iInfoKind, 28);
    EXPECT_EQ(menu.m_iCategory, 3);
    EXPECT_EQ(menu.m_bLocalView, 0);
    const SBuildingAmountEntry& sawmill = menu.m_aEntries[0];
    EXPECT_EQ(sawmill.m_iFinished, 2);
    EXPECT_EQ(sawmill.m_iSites, 1);
    EXPECT_EQ(sawmill.m_iBoards, kType % 7);
    EXPECT_EQ(sawmill.m_iStones, kType % 5);
    const SBuildingAmountEntry& port = menu.m_aEntries[1];
    // Port variant C is counted under the general port type, while the costs come from variant A's
    // record.
    EXPECT_EQ(port.m_iFinished, 1);
    EXPECT_EQ(port.m_iBoards, BUILDING_PORTA % 7);  // the first variant's record
    EXPECT_EQ(menu.m_aEntries[2].m_iStones, BUILDING_SHIPYARDA % 5);
    // 0, 80 and -1 lie outside the valid types 1 to 79: the entry keeps its type and its nines
    // turn to 0.
    for (int i : {3, 4, 5}) {
        const SBuildingAmountEntry& e = menu.m_aEntries[i];
        EXPECT_EQ(e.m_iBuildingType, types[i]);
        EXPECT_EQ(e.m_iFinished + e.m_iSites + e.m_iBoards + e.m_iStones + e.m_iGoldBars, 0) << i;
    }
    ASSERT_EQ(s_vSent.size(), 1u);
    EXPECT_EQ(s_vSent[0], std::make_pair(602, InfoRecords::HandleOf(&g_sBuildingMenu)));
    EXPECT_NE(s_vSent[0].second, 0);

    // The local view counts the sector at the view centre; none gives 0.
    CBuildingMgr::s_pLocalSectorAtCenter = [] { return 0; };
    g_cBuildingMgr.FillBuildingAmount(menu, true, true);
    EXPECT_EQ(menu.m_bLocalView, 1);
    // The buildings lie in sector 0, yet the menu takes 0 as no sector and counts nothing; costs
    // do not depend on the sector.
    EXPECT_EQ(menu.m_aEntries[0].m_iFinished + menu.m_aEntries[0].m_iSites, 0);
    EXPECT_EQ(menu.m_aEntries[0].m_iBoards, kType % 7);
    EXPECT_EQ(s_vSent.back().first, 604);
}

TEST_F(BuildingMenuTest, TheEyeCatcherBarLeavesEmptyEntries)
{
    Add(20, 20);
    Add(20, 30, 1, BUILDING_PORTC);
    CEyeCatcherBarInfo& bar = g_cEyeCatcherBarInfo;
    bar.Clear();
    bar.m_aEntries[0] = {kType, 0, 0, 0, 0, 0};
    bar.m_aEntries[1] = {BUILDING_PORT, 0, 0, 0, 0, 0};
    bar.m_aEntries[2] = {0, 7, 7, 7, 7, 7};
    g_cBuildingMgr.FillEyeCatcherSideBar(bar, false, 99);
    EXPECT_EQ(bar.m_iInfoKind, 27);
    EXPECT_EQ(bar.m_aEntries[0].m_iFinished, 1);
    EXPECT_EQ(bar.m_aEntries[0].m_iBoards, kType % 7);
    EXPECT_EQ(bar.m_aEntries[1].m_iFinished, 1);
    EXPECT_EQ(bar.m_aEntries[1].m_iBoards, BUILDING_PORT % 7);  // no variant mapping here
    // Type 0 is left as it came, sevens included, where the build menu would have cleared the
    // numbers.
    EXPECT_EQ(bar.m_aEntries[2].m_iFinished, 7);
    EXPECT_EQ(bar.m_aEntries[2].m_iGoldBars, 7);
    g_cBuildingMgr.FillEyeCatcherSideBar(bar, true, 0);
    ASSERT_EQ(s_vSent.size(), 2u);
    const int handle = InfoRecords::HandleOf(&g_cEyeCatcherBarInfo);
    EXPECT_EQ(s_vSent[0], std::make_pair(611, handle));
    EXPECT_EQ(s_vSent[1], std::make_pair(610, handle));
}

} // namespace

#include "baselib/ChunkTypes.h"
#include "logic/IBuildingMgr.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/building/BuildingSubsystem.h"
#include "world/WorldServices.h"

namespace {

TEST_F(BuildingMgrTest, TheSubsystemPutsTheManagerIntoTheGame)
{
    InstallBuildingSubsystem();
    g_pBuildingInfoTable = &m_cTable;  // the install put the real table in
    const SSaveGameParticipant* p = FindSaveGameParticipant(ChunkType::kBuildings);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Object(), &g_cBuildingMgr);
    EXPECT_NE(GameRunHooks().LoadBuildingData, nullptr);
    // The world's owner change destroys what stands on lost land.
    CBuilding* lost = Add(30, 30);
    WorldServices().DestroyBuilding(29, 30, 0);
    EXPECT_TRUE(lost->IsKilled());
    CBuilding* crushed = Add(40, 40);
    ASSERT_NE(g_pBuildingMgr, nullptr);
    g_pBuildingMgr->CrushBuilding(*crushed);
    EXPECT_TRUE(crushed->IsKilled());
    // The same hash for the same buildings; another for more.
    const uint64_t hash = p->StateHash();
    EXPECT_EQ(p->StateHash(), hash);
    Add(20, 20);
    EXPECT_NE(p->StateHash(), hash);
    g_pBuildingMgr->Clear();
    EXPECT_EQ(g_cBuildingMgr.BuildingCount(), 0);
    WorldServices().DestroyBuilding = nullptr;
    g_pBuildingMgr = nullptr;
}

} // namespace

#include <string>
#include <vector>

#include "mapobjects/building/IDarkTempleRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "mapobjects/building/ITradingBuildingRole.h"
#include "mapobjects/building/IWorkshopBuildingRole.h"

namespace {

// A role of every command-taking kind, recording what reaches it.
class CCommandRole : public CTestRole,
                     public ITradingBuildingRole,
                     public IWorkshopBuildingRole,
                     public IStorageBuildingRole {
public:
    void SetTradeTarget(int t) override { m_vCalls.push_back("target " + std::to_string(t)); }
    void TransportGood(int g, int a) override { m_vCalls.push_back("transport " + std::to_string(g) + " " + std::to_string(a)); }
    void TradeWith(int p) override { m_vCalls.push_back("with " + std::to_string(p)); }
    void TradeGood(int g) override { m_vCalls.push_back("good " + std::to_string(g)); }
    void ChangeTradeStatus(int p, bool on) override { m_vCalls.push_back("status " + std::to_string(p) + (on ? " on" : " off")); }
    void TakeOrder(int t, int v) override { m_vCalls.push_back("vehicle " + std::to_string(t) + " " + std::to_string(v)); }
    int CancelCurrentProduction() override
    {
        m_vCalls.push_back("cancel");
        // Returns 0, yet the manager's CancelCurrentProduction answers true: its result tells
        // whether the role took the command, not what the role returned.
        return 0;
    }
    // The interface demands these two; they record nothing, so a call to them would not show in
    // the log.
    int GetNextFreePile() override { return 0; }
    int ReserveFreePile(int, int) override { return 0; }
    void SwitchGood(int g, int on) override { m_vCalls.push_back("store " + std::to_string(g) + " " + std::to_string(on)); }
    std::vector<std::string> m_vCalls;
};

TEST_F(BuildingMgrTest, CommandsReachOnlyRolesOfTheirKind)
{
    InstallBuildingSubsystem();
    g_pBuildingInfoTable = &m_cTable;
    CBuilding* plain = Add(30, 30);
    CBuilding* taker = Add(40, 40);
    auto* role = new CCommandRole();
    taker->SetRole(role);
    IBuildingMgr& m = *g_pBuildingMgr;
    const int p = plain->m_uId;
    const int t = taker->m_uId;
    EXPECT_FALSE(m.IsTradingBuilding(p));
    EXPECT_FALSE(m.SetTradeTarget(p, t));
    EXPECT_FALSE(m.TakeVehicleOrder(p, 4, 1));
    EXPECT_FALSE(m.CancelCurrentProduction(p));
    EXPECT_FALSE(m.SwitchGood(p, 3, 1));
    EXPECT_FALSE(m.TakeDarkTempleOrder(p, 5, 1));
    EXPECT_FALSE(m.SwitchSitePriority(p));
    EXPECT_FALSE(m.TradeGood(0, 1));  // no building
    EXPECT_TRUE(m.IsTradingBuilding(t));
    EXPECT_TRUE(m.IsPossibleTradeTarget(t, p));
    EXPECT_TRUE(m.SetTradeTarget(t, p));
    EXPECT_TRUE(m.TransportGood(t, 7, 100));
    EXPECT_TRUE(m.TradeWith(t, 2));
    EXPECT_TRUE(m.TradeGood(t, 9));
    EXPECT_TRUE(m.ChangeTradeStatus(t, 3, true));
    EXPECT_TRUE(m.TakeVehicleOrder(t, 4, -1));
    EXPECT_TRUE(m.CancelCurrentProduction(t));
    EXPECT_TRUE(m.SwitchGood(t, 12, 0));
    // The role has no dark temple interface, so this order is refused and must leave no entry in
    // the log.
    EXPECT_FALSE(m.TakeDarkTempleOrder(t, 5, 1));
    const std::vector<std::string> expected = {"target " + std::to_string(p), "transport 7 100", "with 2", "good 9",
                                               "status 3 on", "vehicle 4 -1", "cancel", "store 12 0"};
    // Compared as a whole: each accepted command arrives once, in order, with its arguments
    // unchanged, the -1 included.
    EXPECT_EQ(role->m_vCalls, expected);
    // The working area moves for any role and restarts its search.
    EXPECT_TRUE(m.SetWorkingArea(p, 33 | (34 << 16)));
    // x sits in the low 16 bits and y above them: 34 * 65536 + 33 = 2228257.
    EXPECT_EQ(plain->m_iWorkingAreaPos, 33 | (34 << 16));
    EXPECT_EQ(m.GetBuildingRoleKind(p), 1);
    EXPECT_EQ(m.EnsignWorldIdx(p), plain->EnsignWorldIdx());
    EXPECT_EQ(m.EnsignWorldIdx(0), -1);
    g_pBuildingMgr->Clear();
    WorldServices().DestroyBuilding = nullptr;
    g_pBuildingMgr = nullptr;
}

} // namespace
