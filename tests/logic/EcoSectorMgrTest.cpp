// The sector manager on a real tiling: ids, merges, splits and elements
// that leave every sector; beds and strikes; the view-centre fills.
#include <gtest/gtest.h>

#include <algorithm>

#include "LogicSpies.h"
#include "LogicTestSupport.h"
#include "SectorWorld.h"
#include "logic/IFutureEvents.h"
#include "baselib/EventTypes.h"
#include "logic/InfoRecords.h"
#include "logic/Logic.h"
#include "main/States/IStateGame.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleServices.h"

namespace {

using EcoSectorMgrTest = SectorWorld;

int SwordsmanOrder(const CEcoSector& s)
{
    return s.SoldierOrder(29);
}

// The ids of a sector's idle list of a type, head first.
std::vector<int> IdleList(const CEcoSector& s, int type)
{
    std::vector<int> out;
    // m_uClassValue2 of each unit holds the id of the next, and 0 ends the list. The limit of 100
    // keeps a list linked into a ring from hanging the test.
    for (int id = s.GetHomlingOffer(type); id != 0 && out.size() < 100;) {
        out.push_back(id);
        id = static_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id))->m_uClassValue2;
    }
    return out;
}

TEST_F(EcoSectorMgrTest, IdsAreGivenLowestFirstAndReused)
{
    Own(2, 2, 6, 6, 1);
    Own(20, 2, 24, 6, 1);
    Own(40, 2, 44, 6, 1);
    Build();
    // Compared as a set, because which area gets which number is not part of the rule tested here.
    std::set<int> ids = {SectorAt(4, 4), SectorAt(22, 4), SectorAt(42, 4)};
    EXPECT_EQ(ids, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(Events(IAIMain::AI_EVENT_SECTOR_CREATED).size(), 3u);
    EXPECT_EQ(CPlayerGameData::Of(1)->EcoSectorIds(), (std::vector<uint16_t>{1, 2, 3}));
    // The area of sector 2 goes, and a new one takes its id.
    const int x2 = SectorAt(4, 4) == 2 ? 4 : SectorAt(22, 4) == 2 ? 22 : 42;
    // Two columns to either side of the middle cover the whole area, so no tile of sector 2 is
    // left.
    Change(x2 - 2, 2, x2 + 2, 6, 0);
    EXPECT_EQ(Sector(2), nullptr);
    ASSERT_EQ(Events(IAIMain::AI_EVENT_SECTOR_DELETED).size(), 1u);
    EXPECT_EQ(Events(IAIMain::AI_EVENT_SECTOR_DELETED)[0][2], 2);
    EXPECT_EQ(CPlayerGameData::Of(1)->EcoSectorIds(), (std::vector<uint16_t>{1, 3}));
    // Id 2 is the lowest free one, so it is given again before 4, and the highest id stays 3.
    Change(10, 40, 12, 42, 1);
    EXPECT_EQ(SectorAt(11, 41), 2);
    EXPECT_EQ(g_cESMgr.m_iHighestId, 3);
    // Deleting the highest lowers it past the empty slots.
    g_cESMgr.NotifyDeleteEcoSector(3);
    // Sector 2 is still there when 3 goes, so the highest id falls in two steps, while the highest
    // ever stays at 3.
    g_cESMgr.NotifyDeleteEcoSector(2);
    EXPECT_EQ(g_cESMgr.m_iHighestId, 1);
    EXPECT_EQ(g_cESMgr.m_iHighestIdEver, 3);
}

TEST_F(EcoSectorMgrTest, AMergeTakesTheLargerOrdersAndMovesUnitsAndCountsOnce)
{
    // Column 15 is left free between the areas. They hold 110 and 165 tiles, and changing the
    // single tile (15, 15) later joins them.
    Own(5, 10, 14, 20, 1);
    Own(16, 10, 30, 20, 1);
    Build();
    const int small = SectorAt(10, 15), large = SectorAt(20, 15);
    ASSERT_NE(small, large);
    // The sector that will vanish has the larger order. The expected 60 therefore rules out both
    // keeping the survivor's 30 and adding up to 90.
    Sector(small)->TakeSoldierOrder(29, 60);
    Sector(large)->TakeSoldierOrder(29, 30);
    std::vector<int> carriers;
    for (int i = 0; i < 3; ++i)
        carriers.push_back(Idle(EconomyTypes::kHomlingCarrier, 1, 6 + i, 12)->m_uId);
    carriers.push_back(Idle(EconomyTypes::kHomlingCarrier, 1, 25, 12)->m_uId);
    Idle(EconomyTypes::kHomlingDigger, 1, 7, 14);
    auto* pile = Unit(16, 0, 8, 16);
    g_cWorld.m_pPileIds->m_pData[Idx(8, 16)] = pile->m_uId;
    // Drops the events of the set-up, so index 0 below is the first event of the merge.
    m_cAI.m_vEvents.clear();
    Change(15, 15, 15, 15, 1);
    // The larger sector stays; the events come in this order.
    EXPECT_EQ(Sector(small), nullptr);
    const CEcoSector& kept = *Sector(large);
    std::vector<int> order;
    for (const auto& e : m_cAI.m_vEvents)
        if (e[0] == IAIMain::AI_EVENT_SECTOR_MERGED || e[0] == IAIMain::AI_EVENT_SECTOR_DELETED)
            order.push_back(e[0]);
    EXPECT_EQ(order, (std::vector<int>{IAIMain::AI_EVENT_SECTOR_MERGED, IAIMain::AI_EVENT_SECTOR_DELETED}));
    // The event names the player, then the sector that stays, then the one that goes.
    EXPECT_EQ(Events(IAIMain::AI_EVENT_SECTOR_MERGED)[0], (std::array<int, 4>{15, 1, large, small}));
    EXPECT_EQ(SwordsmanOrder(kept), 60);
    std::vector<int> idle = IdleList(kept, EconomyTypes::kHomlingCarrier);
    // Only the idle list is sorted; the comparison relies on entity ids having risen in the order
    // the carriers were made.
    std::sort(idle.begin(), idle.end());
    EXPECT_EQ(idle, carriers);
    // Three carriers came over and one was there already. A unit counted both on its move and with
    // the sector's totals would give more than 4.
    EXPECT_EQ(kept.NrOfHomling(EconomyTypes::kHomlingCarrier), 4);
    EXPECT_EQ(kept.NrOfHomling(EconomyTypes::kHomlingDigger), 1);
    EXPECT_TRUE(kept.CheckInvariants());
    // The pile moved with its element.
    EXPECT_TRUE(std::any_of(m_cPiles.m_vCalls.begin(), m_cPiles.m_vCalls.end(), [&](const auto& c) {
        // The double packs both sectors into one value, old times 100000 plus new: a move from 1
        // to 2 reads 100002.
        return c.what == 'c' && c.pile == pile->m_uId && c.value == small * 100000 + large;
    }));
}

TEST_F(EcoSectorMgrTest, ASplitCopiesTheOrdersAndRecountsThePrioritisedSites)
{
    // A strip one tile high, so giving up the single tile at column 25 cuts it into 20 tiles on
    // the left and 25 on the right.
    Own(5, 30, 50, 30, 1);
    Build();
    const int line = SectorAt(40, 30);
    CEcoSector& old = *Sector(line);
    old.TakeSoldierOrder(29, 30);
    old.TakeWeaponOrder(GOOD_SWORD, 40);
    old.TakeToolOrder(GOOD_HAMMER, 100);
    // Figures that fit no site made below. The recount must replace them; carrying them over or
    // halving them would show in the checks.
    old.m_iPrioSites = 2;
    old.m_uDiggersClaimed = 9;
    // Registers the site twice in the building double: in the list for player 1 and type 3, where
    // it can be found, and by id with its priority record.
    auto site = [this](int x, SSitePriority p) {
        CListEntity* b = Unit(8, 3, x, 30);
        b->m_uFlags |= ENTITY_FLAG_UNDER_CONSTRUCTION;
        m_cBuildings.m_mLists[{1, 3}].push_back(b->m_uId);
        m_cBuildings.m_mSites[b->m_uId] = p;
    };
    SSitePriority digging;
    digging.m_bPriority = digging.m_bDiggers = digging.m_bBoards = true;
    digging.m_iDiggerMax = 4;
    SSitePriority building;
    building.m_bPriority = building.m_bBuilders = building.m_bStones = true;
    building.m_iBuilderPlaces = 3;
    // The digging site lies in the right part, which keeps the old id, and the building site in
    // the left part, which becomes the new sector.
    site(40, digging);
    site(10, building);
    m_cAI.m_vEvents.clear();
    Change(25, 30, 25, 30, 2);
    const int split = SectorAt(10, 30);
    ASSERT_NE(split, line);
    ASSERT_EQ(SectorAt(40, 30), line);
    const CEcoSector& n = *Sector(split);
    EXPECT_EQ(SwordsmanOrder(n), 30);
    EXPECT_EQ(n.WeaponOrder(GOOD_SWORD), 40);
    EXPECT_EQ(n.ToolOrder(GOOD_HAMMER), 100);
    EXPECT_EQ(SwordsmanOrder(old), 30);
    ASSERT_EQ(Events(IAIMain::AI_EVENT_SECTOR_SPLIT).size(), 1u);
    // Both ids share one value, the old in the low 16 bits and the new above: sectors 1 and 2 give
    // 131073. The last number is the serial of the new sector.
    EXPECT_EQ(Events(IAIMain::AI_EVENT_SECTOR_SPLIT)[0], (std::array<int, 4>{16, 1, line | split << 16, n.m_iSerial}));
    EXPECT_EQ(old.m_iPrioSites, 1);
    EXPECT_EQ(old.m_iPrioDiggingSites, 1);
    // The old claim of 9 is gone; 4 is the digger maximum of the one digging site left here.
    EXPECT_EQ(old.m_uDiggersClaimed, 4);
    EXPECT_EQ(old.m_iSitesWaitingForBoards, 1);
    EXPECT_EQ(old.m_iPrioBuildingSites, 0);
    EXPECT_EQ(n.m_iPrioSites, 1);
    EXPECT_EQ(n.m_iPrioBuildingSites, 1);
    // Taken from the three builder places of the site at column 10.
    EXPECT_EQ(n.m_uBuildersClaimed, 3);
    EXPECT_EQ(n.m_iSitesWaitingForStones, 1);
}

TEST_F(EcoSectorMgrTest, AnElementLeavingEverySectorFreesItsPileAndMarksItsUnit)
{
    Own(10, 10, 14, 14, 1);
    Build();
    const int id = SectorAt(12, 12);
    CEcoSector& s = *Sector(id);
    CScriptedHomling* carrier = Idle(EconomyTypes::kHomlingCarrier, 1, 12, 12);
    // The carrier is first ordered to become type 49 and then offered again, so it is idle and on
    // order at once. Leaving the sector has to undo both.
    s.GetCarrierOutOfOfferAndSetNextHomlingType(carrier->m_uId, 49);
    s.SetHomlingOffer(EconomyTypes::kHomlingCarrier, carrier->m_uId);
    CListEntity* pile = Unit(16, 0, 12, 12);
    g_cWorld.m_pPileIds->m_pData[Idx(12, 12)] = pile->m_uId;
    // Column 15 is one past the area, so this pile belongs to no sector until the last step.
    CListEntity* outside = Unit(16, 0, 15, 12);
    g_cWorld.m_pPileIds->m_pData[Idx(15, 12)] = outside->m_uId;
    ASSERT_EQ(s.m_uCarriersOnOrder, 1);
    // Only the middle tile goes. The sector keeps its other 24 tiles, so the reference s still
    // points to a living sector in the checks that follow.
    Change(12, 12, 12, 12, 0);
    EXPECT_TRUE(carrier->m_uFlags & ENTITY_FLAG_OUTSIDE_SECTOR);
    EXPECT_FALSE(carrier->m_uFlags & ENTITY_FLAG_OFFERED);
    EXPECT_EQ(s.GetHomlingOffer(EconomyTypes::kHomlingCarrier), 0);
    EXPECT_EQ(s.NrOfHomling(EconomyTypes::kHomlingCarrier), 0);
    EXPECT_EQ(s.m_uCarriersOnOrder, 0);
    EXPECT_EQ(carrier->m_cRole.m_iNextType, 0);
    ASSERT_FALSE(m_cPiles.m_vCalls.empty());
    EXPECT_EQ(m_cPiles.m_vCalls.back().what, 'f');
    EXPECT_EQ(m_cPiles.m_vCalls.back().pile, pile->m_uId);
    // The value is the sector the pile was in, which the tile itself can no longer tell by then.
    EXPECT_EQ(m_cPiles.m_vCalls.back().value, id);
    // An element joining from no sector takes its pile in.
    Change(15, 12, 15, 12, 1);
    EXPECT_EQ(m_cPiles.m_vCalls.back().what, 'o');
    EXPECT_EQ(m_cPiles.m_vCalls.back().pile, outside->m_uId);
}

TEST_F(EcoSectorMgrTest, WithoutAFreeSlotNoSectorIsMadeAndTheFaultIsReported)
{
    // Slot 0 is never handed out, since 0 is the answer for failure; ids run from 1 to kSlots - 1.
    for (int i = 1; i < CEcoSectorMgr::kSlots; ++i)
        ASSERT_EQ(g_cESMgr.NotifyCreateEcoSector(1), i);
    testing::internal::CaptureStdout();
    EXPECT_EQ(g_cESMgr.NotifyCreateEcoSector(1), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("No free economic sector"), std::string::npos);
    // A hint equal to kSlots means that no slot is free. Deleting sector 77 must bring the hint
    // back, or the next creation would fail too.
    EXPECT_EQ(g_cESMgr.m_iFreeSlotHint, CEcoSectorMgr::kSlots);
    g_cESMgr.NotifyDeleteEcoSector(77);
    EXPECT_EQ(g_cESMgr.NotifyCreateEcoSector(1), 77);
}

TEST_F(EcoSectorMgrTest, InitialBedsAreTheCarriersRoundedUpAndTenMore)
{
    SetPlayers(4);
    const int carriers[] = {0, 1, 10, 25};
    for (int p = 1; p <= 4; ++p)
        m_cHomlings.m_mCounts[{p, EconomyTypes::kHomlingCarrier}] = carriers[p - 1];
    g_cESMgr.CalculateInitialFreeBeds();
    // 25 carriers round up to 30 and ten more make 40; 10 carriers are round already and give 20;
    // none at all still gives 10.
    const int beds[] = {10, 20, 20, 40};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(g_cESMgr.GetNrOfInitialFreeBeds(p), beds[p - 1]) << p;
        EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(p), beds[p - 1]) << p;
    }
    // Two finished small residences of four residents each.
    m_cTable.m_aInfos[RACE_ROMAN][40].m_iResidentMax = 4;
    m_cBuildings.m_mFinished[{4, 40}] = 2;
    // The 40 initial beds plus two residences of four.
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(4), 48);
    // Player numbers outside 1 to 8 have no beds and must give 0.
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(0), 0);
    EXPECT_EQ(g_cESMgr.GetNrOfCurrentTotalBeds(9), 0);
}

TEST_F(EcoSectorMgrTest, CarriersWithoutABedStrikeOnePerSectorAndComeBackLastInFirstOut)
{
    Own(2, 2, 8, 8, 1);
    Own(20, 2, 26, 8, 1);
    Own(40, 2, 46, 8, 1);
    Build();
    const int xs[] = {4, 22, 42};
    // Five carriers in each of three sectors make 15 that can strike, more than the ten needed.
    for (int x : xs)
        for (int i = 0; i < 5; ++i)
            Idle(EconomyTypes::kHomlingCarrier, 1, x + i % 3, 4 + i / 3);
    // The double reports 50 carriers, whatever the number of units made above. Against 40 beds
    // that leaves 10 without one.
    m_cHomlings.m_mCounts[{1, EconomyTypes::kHomlingCarrier}] = 50;
    g_cESMgr.m_aInitialFreeBeds[1] = 40;
    // One update short of the period nothing may happen; the next update does the sweep.
    for (int i = 0; i < CEcoSectorMgr::kStrikePeriod - 1; ++i)
        g_cESMgr.Update();
    EXPECT_EQ(g_cESMgr.GetNrStrikingCarriers(1), 0);
    g_cESMgr.Update();
    // This is a reference to the manager's own list, so it shows every later change without being
    // fetched again.
    const std::vector<CEcoSectorMgr::SStriker>& list = g_cESMgr.StrikeList(1);
    ASSERT_EQ(list.size(), 10u);
    // One carrier of each sector in the player's sector order per sweep.
    const std::vector<uint16_t> order = CPlayerGameData::Of(1)->EcoSectorIds();
    for (size_t i = 0; i < list.size(); ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(list[i].m_uId);
        EXPECT_EQ(SectorAt(e->X(), e->Y()), order[i % 3]) << i;
        const auto& events = static_cast<const CScriptedHomling*>(e)->m_vEvents;
        ASSERT_EQ(events.size(), 1u);
        // The third number of the event is 1 for going on strike and 0 for coming back.
        EXPECT_EQ(events[0], CEntityEvent(EntityEventType::kStrike, 0, 1, 0, 0));
        EXPECT_FALSE(e->m_uFlags & ENTITY_FLAG_OFFERED);
    }
    for (int id : {order[0], order[1], order[2]})
        EXPECT_EQ(g_cESMgr.GetNrOfStrikingCarriersInEcoSector(id), id == order[0] ? 4 : 3);
    // Four more beds: the four newest strikers come back.
    m_cTable.m_aInfos[RACE_ROMAN][40].m_iResidentMax = 4;
    m_cBuildings.m_mFinished[{1, 40}] = 1;
    // A copy, because list itself shrinks with the next update. The four that return are then
    // found at places 6 to 9 of the copy.
    const std::vector<CEcoSectorMgr::SStriker> before = list;
    g_cESMgr.UpdateStrikeHomlings();
    // 50 carriers against 44 beds leave 6 on strike.
    ASSERT_EQ(list.size(), 6u);
    for (size_t i = 0; i < before.size(); ++i) {
        const auto* u = static_cast<const CScriptedHomling*>(CMapObjectMgr::GetEntity(before[i].m_uId));
        const bool back = i >= 6;
        EXPECT_EQ(u->m_vEvents.size(), back ? 2u : 1u) << i;
        if (back) {
            EXPECT_EQ(u->m_vEvents[1], CEntityEvent(EntityEventType::kStrike, 0, 0, 0, 0));
            EXPECT_TRUE(u->m_uFlags & ENTITY_FLAG_OFFERED);
        }
    }
    // A striker that died and whose id went to another unit is dropped.
    const CEcoSectorMgr::SStriker last = list.back();
    delete CMapObjectMgr::GetEntity(last.m_uId);
    CScriptedHomling* reuse = new CScriptedHomling(EconomyTypes::kHomlingCarrier, 1, 30, 30);
    // The test means something only if the new unit really got the dead striker's id. The strike
    // entry also holds a unique id, and that one no longer fits.
    ASSERT_EQ(reuse->m_uId, last.m_uId);
    // 60 initial and 4 residence beds exceed the 50 carriers, so the whole list empties. The unit
    // with the reused id must not be told to come back, as it never struck.
    g_cESMgr.m_aInitialFreeBeds[1] = 60;
    g_cESMgr.UpdateStrikeHomlings();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(reuse->m_vEvents.empty());
    EXPECT_FALSE(reuse->m_uFlags & ENTITY_FLAG_OFFERED);
    // The carrier role takes a striker out itself.
    g_cESMgr.m_aStrikers[1] = {{11, 0}, {12, 0}, {13, 0}};
    g_cESMgr.RemoveCarrierFromStrikeHomlings(1, 11);
    EXPECT_EQ(list.size(), 2u);
    // The order is not kept on removal: the last entry, 13, moves into the gap left by 11.
    EXPECT_EQ(list[0].m_uId, 13);
}

// Adds a game whose view centre the tests can move, a logic object, and a list of the notices sent
// to the GUI as pairs of event type and record handle.
class EcoSectorFillTest : public SectorWorld {
protected:
    void SetUp() override
    {
        SectorWorld::SetUp();
        g_pGame = &m_cGame;
        m_pLogic = new CLogic();
        g_pLogic = m_pLogic;
        // The send hook is a lambda without captures, so it reaches the list of the running test
        // through this static pointer.
        s_pSent = &m_vSent;
        // The services are shared by the whole program; the copy lets TearDown put the real hook
        // back for later tests.
        m_cSavedServices = VehicleServices();
        VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) { s_pSent->push_back({type, InfoRecords::HandleOf(r)}); };
    }
    void TearDown() override
    {
        // The records are the program's own: the next test finds them empty.
        g_cGoodsStatisticInfo.Clear();
        g_cGoodDistributionInfo.Clear();
        g_cTransportpriorityInfo.Clear();
        VehicleServices() = m_cSavedServices;
        // The global pointer is cleared before the object goes, so nothing run by its destructor
        // finds a half-destroyed logic object there.
        g_pLogic = nullptr;
        delete m_pLogic;
        g_pGame = nullptr;
        SectorWorld::TearDown();
    }
    CCentreGame m_cGame;
    CLogic* m_pLogic = nullptr;
    SVehicleServices m_cSavedServices;
    std::vector<std::pair<int, int>> m_vSent;
    static inline std::vector<std::pair<int, int>>* s_pSent = nullptr;
};

TEST_F(EcoSectorFillTest, TheGoodsStatisticOverWaterShowsNothing)
{
    Own(2, 2, 10, 10, 1);
    Water(30, 30, 63, 63);
    Build();
    Sector(SectorAt(5, 5))->ChangeNumberOfGoodsPile(GOOD_BOARD, 7);
    m_pLogic->m_bLocalView = 1;
    m_cGame.m_iX = m_cGame.m_iY = 50;
    CGoodsStatisticInfo& r = g_cGoodsStatisticInfo;
    // A stale number, so the 0 expected below proves that the fill wrote the field and did not
    // just leave it.
    r.m_iSector = 99;
    CEcoSectorMgr::FillGoodAmount(&r, true, 0);
    EXPECT_EQ(r.m_iInfoKind, 32);
    EXPECT_EQ(r.m_bLocalView, 1);
    EXPECT_EQ(r.m_iSector, 0);
    for (int i = 0; i < CGoodsStatisticInfo::kGoods; ++i) {
        // Slot i holds good i + 1, which is why the amount of boards is read at GOOD_BOARD - 1
        // further down.
        EXPECT_EQ(r.m_aGoods[i].m_iGood, i + 1);
        EXPECT_EQ(r.m_aGoods[i].m_iAmount, 0);
    }
    ASSERT_EQ(m_vSent.size(), 1u);
    EXPECT_EQ(m_vSent[0], std::make_pair(static_cast<int>(EventType::kRefreshSideBar), InfoRecords::HandleOf(&r)));
    // Within ring 15 of the land the sector is found.
    m_cGame.m_iX = m_cGame.m_iY = 20;
    CEcoSectorMgr::FillGoodAmount(&r, false, 0);
    EXPECT_EQ(r.m_iSector, SectorAt(5, 5));
    EXPECT_EQ(r.m_aGoods[GOOD_BOARD - 1].m_iAmount, 7);
}

TEST_F(EcoSectorFillTest, AGoodDistributionRefreshInTheSameSectorSendsNoNotice)
{
    Own(2, 2, 10, 10, 1);
    Build();
    m_cGame.m_iX = m_cGame.m_iY = 5;
    CGoodDistributionInfo& r = g_cGoodDistributionInfo;
    r.m_iGood = GOOD_BREAD;
    // -1 stands for no sector shown, so the first fill counts as a change of sector.
    r.m_iShownSector = -1;
    CEcoSectorMgr::FillGoodDistribution(&r, false, 0);
    ASSERT_EQ(m_vSent.size(), 1u);
    EXPECT_EQ(m_vSent[0].first, static_cast<int>(EventType::kOpenSideBar));
    EXPECT_EQ(r.m_iShownSector, SectorAt(5, 5));
    EXPECT_GT(r.m_iCount, 0);
    // A refresh for the sector already shown: the notice count must stay at 1.
    CEcoSectorMgr::FillGoodDistribution(&r, true, 0);
    EXPECT_EQ(m_vSent.size(), 1u);
    // Off the land: no sector, one refresh notice.
    m_cGame.m_iX = m_cGame.m_iY = 60;
    CEcoSectorMgr::FillGoodDistribution(&r, true, 0);
    ASSERT_EQ(m_vSent.size(), 2u);
    EXPECT_EQ(m_vSent[1].first, static_cast<int>(EventType::kRefreshSideBar));
    EXPECT_EQ(r.m_iShownSector, -1);
    EXPECT_EQ(r.m_iCount, 0);
}

TEST_F(EcoSectorFillTest, TheTransportPriorityOfTheCentreSectorChanges)
{
    Own(2, 2, 10, 10, 1);
    Build();
    CTransportpriorityInfo& r = g_cTransportpriorityInfo;
    m_cGame.m_iX = m_cGame.m_iY = 60;
    // Off the land the record is marked invalid, yet a notice is still sent; it is the 602 at the
    // head of the list below.
    CEcoSectorMgr::FillTransportPrio(&r, false, false);
    EXPECT_EQ(r.m_bValid, 0);
    m_cGame.m_iX = m_cGame.m_iY = 5;
    CEcoSectorMgr::FillTransportPrio(&r, true, false);
    EXPECT_EQ(r.m_bValid, 1);
    EXPECT_EQ(r.m_iInfoKind, 33);
    const int second = r.m_aGoods[1];
    // Moves the good in second place to place 0, so the next fill must show it first.
    g_cESMgr.ChangeTransportPrio(second, 0, SectorAt(5, 5));
    CEcoSectorMgr::FillTransportPrio(&r, true, false);
    EXPECT_EQ(r.m_aGoods[0], second);
    std::vector<int> types;
    for (const auto& s : m_vSent)
        types.push_back(s.first);
    // Four notices for four calls: the opening fill sends 602, and the two refreshing fills and
    // the change of priority send 604 each.
    EXPECT_EQ(types, (std::vector<int>{602, 604, 604, 604}));
    // An empty slot changes nothing and sends nothing.
    g_cESMgr.ChangeTransportPrio(second, 100, 999);
    EXPECT_EQ(m_vSent.size(), 4u);
}

} // namespace

namespace {

SSpyLog* s_pPhaseLog = nullptr;

// Writes one log entry per logic update, which marks when the entity phase runs within a tick.
class CLoggingEntity : public IAnimatedEntity {
public:
    CLoggingEntity() : IAnimatedEntity(CMapObjectMgr::GetFreeSlot()) {}
    void Store(IJ6Chunk&) override {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override { s_pPhaseLog->Add("entity"); }
    SGfxObjectInfo m_sGfx;
};

TEST_F(EcoSectorMgrTest, OnPhase15TheSectorsMatchThenRecruitSpecialistsThenWorkers)
{
    Own(2, 2, 20, 20, 1);
    Build();
    CEcoSector& s = *Sector(SectorAt(5, 5));
    // More carriers than the test uses up: one is needed for the transport, one for the specialist
    // and one for the digger.
    for (int i = 0; i < 12; ++i)
        Idle(EconomyTypes::kHomlingCarrier, 1, 3 + i, 3);
    CListEntity* building = Unit(8, 3, 10, 10);
    building->m_uFlags |= ENTITY_FLAG_WORKING;
    CListEntity* from = Unit(16, 0, 5, 10);
    from->m_iGood = GOOD_BOARD;
    CListEntity* to = Unit(16, 0, 11, 10);
    // Tells the building double which pile takes boards for this building, so the request has a
    // place to be delivered to.
    m_cBuildings.m_mPiles[{building->m_uId, GOOD_BOARD}] = to->m_uId;
    s.SetGoodOffer(GOOD_BOARD, from->m_uId);
    // One wish and one missing digger give exactly one recruitment of each kind, so each shows up
    // once in the log.
    s.ChangeSpecialistWish(48, 1);
    s.ChangeWorkerDeltaAmount(EconomyTypes::kHomlingDigger, 1);
    SSpyLog log;
    s_pPhaseLog = &log;
    CSpyAnimalMgr animals(log);
    g_pAnimalMgr = &animals;
    CScriptedHomling::s_pOnEvent = [](CScriptedHomling&, const CEntityEvent& e) {
        s_pPhaseLog->Add("unit event " + std::to_string(e.m_iType));
    };
    CLogic logic;
    CLoggingEntity entity;
    for (uint32_t t = 13; t <= 15; ++t) {
        g_pGameData->m_uLogicTick = t;
        if (t == 14) {
            // The entity and the animal event are both booked at tick 14 with a delay of 1, so
            // they fall into the same tick as the sectors' work and their order can be compared.
            g_pMapObjectMgr->RegisterForLogicUpdate(1, entity.m_uId);
            logic.FutureEvents()->AddFutureEvent32(FUTURE_EVENT_MOVING_ANIMAL_UPDATE, 1, 0, 9, 0);
            s.RequestGood(building->m_uId, GOOD_BOARD);
        }
        logic.LogicUpdate();
    }
    // The spy is a local object, so the global pointer must not outlive it.
    g_pAnimalMgr = nullptr;
    // Entities come first, then the three unit events of the sector, then the future events.
    // Swapping two of these phases in the logic update would change this list.
    const std::vector<std::string> expected = {"entity", "unit event 10", "unit event 20", "unit event 21",
                                               "animal 9 0 0 0"};
    EXPECT_EQ(log.calls, expected);
}

} // namespace
