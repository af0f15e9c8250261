// Storage areas and their trade piles: the space and pile questions of the
// transport matching, the store marks and the sector's registrations, the
// trade pile types with their offers, requests and reserves, what is left
// when a storage area dies, the side bars the building manager forwards,
// the records' layouts and the stored forms.
#include <gtest/gtest.h>

#include <memory>

#include "WorkerWorld.h"
#include "support/RecordLayout.h"
#include "baselib/QWException.h"
#include "logic/IBuildingMgr.h"
#include "logic/InfoRecords.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Pile/CTradePileRole.h"
#include "support/SavedBytes.h"

namespace {

// The fixture gives each test a storage area with seven trade piles and ways to reach them. Store
// makes the building, StorageOf and PileOf lead to its role and piles, and Bind puts a pile into
// the state that the matching would leave. PortPile makes a trade pile outside any storage area,
// for the cases where the owner matters.
class StorageRoleTest : public WorkerWorld {
protected:
    static constexpr int kPiles = 7;

    // The writer's storage area with seven storage piles in a row below it.
    void Records() override
    {
        // The third value runs from -3 to 3, so the piles stand side by side and pile 0 is the
        // leftmost. Tests that measure distances rely on this order.
        Piles(BUILDING_STORAGEAREA, {{0, 4, -3, 2}, {0, 4, -2, 2}, {0, 4, -1, 2}, {0, 4, 0, 2},
                                     {0, 4, 1, 2}, {0, 4, 2, 2}, {0, 4, 3, 2}});
    }
    CBuilding* Store(int x = 20, int y = 20) { return Finished(x, y, BUILDING_STORAGEAREA); }
    // A cast to a reference throws std::bad_cast when the building has another role, so a wrong
    // building ends the test at once.
    static CStorageBuildingRole& StorageOf(CBuilding* b) { return dynamic_cast<CStorageBuildingRole&>(*b->Role()); }
    static CPile* PileOf(CBuilding* b, int i) { return CPileMgr::PileAt(StorageOf(b).m_vPiles[static_cast<size_t>(i)]); }
    static CTradePileRole& TradeOf(CPile* p) { return dynamic_cast<CTradePileRole&>(*p->Role()); }
    // Pile i of the storage area bound to the good as the matching binds
    // it, then holding n goods.
    static CPile* Bind(CBuilding* b, int i, int good, int n)
    {
        CPile* p = PileOf(b, i);
        CEcoSector* s = g_cESMgr.GetEcoSector(b->EcoSectorId());
        // The pile leaves the free list before it enters the list of its good; otherwise the
        // sector would hold it under both and could hand it out twice.
        s->UnregisterFreeStoragePile(b->m_uId, p->m_uId);
        s->RegisterGoodStoragePile(b->m_uId, p->m_uId, good);
        // The role binds the pile and answers 1, or 0 when it refuses the good or the pile.
        EXPECT_EQ(StorageOf(b).ReserveFreePile(good, p->m_uId), 1);
        // The goods come last, onto a pile that already knows its good. With n of 0 the pile stays
        // bound but empty.
        p->IncreaseUnforeseen(n);
        return p;
    }
    // A trade pile of n goods bound to a port (a building that is no
    // storage area).
    CPile* PortPile(int x, int y, int good, int n, int type)
    {
        // The port is made on first use and shared by later calls, so several piles of one test
        // belong to the same building.
        if (!m_pPort)
            m_pPort = Requester(40, 40, BUILDING_PORT, {});
        CPile* p = CPileMgr::PileAt(g_cPileMgr.AddPile(x, y, good, n, IPileRole::TRADE));
        p->SetBuildingId(m_pPort->m_uId);
        // The type is set last, because setting it may offer or withdraw the pile, and this needs
        // the good, the amount and the owner in place.
        TradeOf(p).SetTradeRoleType(type);
        return p;
    }
    CEcoSector& Sector() { return *SectorOf(20, 23); }
    static std::unique_ptr<IBuildingRole> LoadStorage(const std::vector<uint8_t>& bytes)
    {
        // The role is read from plain bytes and belongs to no building yet. A test that needs it
        // connected calls PostLoadInit itself.
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned int>(bytes.size()));
        return std::unique_ptr<IBuildingRole>(CBuildingMgr::LoadBuildingRole(in, CStorageBuildingRole::kKind));
    }

    CBuilding* m_pPort = nullptr;
};

TEST_F(StorageRoleTest, TheTradePileRoleIsPileKindFour)
{
    // This role is made without a pile, so the test owns it and frees it.
    std::unique_ptr<IPileRole> role(CPileMgr::CreatePileRole(IPileRole::TRADE));
    ASSERT_NE(dynamic_cast<CTradePileRole*>(role.get()), nullptr);
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    EXPECT_EQ(s.GetBuildingRole(), 12);
    ASSERT_EQ(s.m_vPiles.size(), static_cast<size_t>(kPiles));
    for (int i = 0; i < kPiles; ++i) {
        CPile* p = PileOf(b, i);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->m_uRoleId, IPileRole::TRADE);
        EXPECT_EQ(p->m_uBuildingId, b->m_uId);
        EXPECT_EQ(TradeOf(p).GetTradeRoleType(), CTradePileRole::FREE);
        // Every pile starts as a free storage pile of the sector.
        EXPECT_GE(Sector().GetRegisteredFreeStoragePile(b->m_uId, p->m_uId), 0) << i;
    }
}

TEST_F(StorageRoleTest, SpaceCountsFreePilesAndTheRoomOnPilesOfTheGood)
{
    CBuilding* b = Store();
    CPile* stones = Bind(b, 0, GOOD_STONE, 5);
    stones->m_uAmountComing = 1;
    // Goods on their way take up room as well: 8 - 5 - 1 leaves 2 on the stone pile, and six free
    // piles add 8 each, 50 in all. Boards have no pile of their own and get just the 48.
    EXPECT_EQ(StorageOf(b).GetSpaceAmount(GOOD_STONE), 6 * 8 + 2);
    EXPECT_EQ(StorageOf(b).GetSpaceAmount(GOOD_BOARD), 6 * 8);
    EXPECT_EQ(StorageOf(b).NrUsedPiles(), 1);
}

// Both piles hold 6 stones, and the goods on their way decide: 6 + 2 fills the first, while 6 + 1
// leaves the second one place.
TEST_F(StorageRoleTest, APileOfTheGoodNeedsRoomForOneMore)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    CPile* full = Bind(b, 0, GOOD_STONE, 6);
    full->m_uAmountComing = 2;
    CPile* room = Bind(b, 1, GOOD_STONE, 6);
    room->m_uAmountComing = 1;
    EXPECT_EQ(s.GetPileIdWithGood(GOOD_STONE), room->m_uId);
    EXPECT_EQ(s.GetPileIdWithGood(GOOD_BOARD), 0);
    // Goods outside the known range must give 0 and must not be used as an index.
    for (int good : {-1, 38, 255})
        EXPECT_EQ(s.GetPileIdWithGood(good), 0) << good;
    // Piles 0 and 1 are bound, so the third is the next free one, even though pile 1 still has
    // room.
    EXPECT_EQ(s.GetNextFreePile(), PileOf(b, 2)->m_uId);
}

// The full board pile shows the fallback: a good whose own pile has no room is treated like a good
// without a pile. Asking binds nothing, since every fallback case gets the same first free pile.
TEST_F(StorageRoleTest, AGoodGoesToItsPileWithRoomWhereverItStandsElseToTheFirstFreePile)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    const int stones = Bind(b, 3, GOOD_STONE, 5)->m_uId;
    Bind(b, 1, GOOD_BOARD, 8);
    const int firstFree = PileOf(b, 0)->m_uId;
    const struct {
        int good, pile;
    } cases[] = {{GOOD_STONE, stones}, {GOOD_BOARD, firstFree}, {GOOD_FISH, firstFree}, {-1, firstFree}, {38, firstFree}};
    for (const auto& c : cases) {
        EXPECT_EQ(s.GetStoragePileForGood(c.good), c.pile) << c.good;
        // The manager finds the area by its building id and must give the same answer as the role.
        EXPECT_EQ(g_pBuildingMgr->GetStoragePileForGood(b->m_uId, c.good), c.pile) << c.good;
        const int withGood = s.GetPileIdWithGood(c.good);
        // The rule is worked out a second time from the two simpler queries, so the three methods
        // cannot drift apart unnoticed.
        EXPECT_EQ(c.pile, withGood ? withGood : s.GetNextFreePile()) << c.good;
    }
    // With no free pile left only the pile of the good with room remains.
    for (int i : {0, 2, 4, 5, 6})
        Bind(b, i, GOOD_FISH, 8);
    // The stone pile holds 5 and is the one pile with room. All the others hold 8, so boards and
    // fish get 0 although they have piles of their own.
    EXPECT_EQ(s.GetStoragePileForGood(GOOD_STONE), stones);
    EXPECT_EQ(s.GetStoragePileForGood(GOOD_BOARD), 0);
    EXPECT_EQ(s.GetStoragePileForGood(GOOD_FISH), 0);
    EXPECT_EQ(g_pBuildingMgr->GetStoragePileForGood(0, GOOD_STONE), 0);
}

TEST_F(StorageRoleTest, RoomIsTakenAtTheNearestStorageAreaAndTheFirstMarkedOfEqualOnes)
{
    CBuilding* upper = Store(10, 10);
    CBuilding* lower = Store(10, 30);
    CBuilding* aside = Store(30, 20);
    // The lower area is marked first on purpose. The first check then shows that distance comes
    // before the order of marking, and the later one that the order decides between equals.
    for (CBuilding* b : {lower, upper, aside})
        StorageOf(b).SwitchGood(GOOD_STONE, 1);
    // The areas stand alike, so their first piles lie 20 rows apart: one row
    // past halfway is nearer to the upper one's. It wins though marked
    // later, and its first free pile is bound to the good on the way.
    const CPile* first = PileOf(upper, 0);
    ASSERT_EQ(PileOf(lower, 0)->X(), first->X());
    ASSERT_EQ(PileOf(lower, 0)->Y(), first->Y() + 20);
    const int x = first->X(), y = first->Y();
    const int bound = first->m_uId;
    // At y + 9 the upper pile is 9 rows away and the lower one 11. The query also changes state:
    // the free pile it returns is bound to stone on the way, as the next checks show.
    EXPECT_EQ(Sector().GetNearestStoragePile(Loose(x, y + 9, GOOD_STONE, 3)->m_uId), bound);
    EXPECT_EQ(TradeOf(PileOf(upper, 0)).GetTradeRoleType(), CTradePileRole::STOCK);
    EXPECT_EQ(PileOf(upper, 0)->m_uGood, GOOD_STONE);
    EXPECT_GE(Sector().GetRegisteredGoodStoragePile(upper->m_uId, bound, GOOD_STONE), 0);
    // Ten away from the upper area's stone pile and the lower area's free
    // one: the area marked first.
    EXPECT_EQ(Sector().GetNearestStoragePile(Loose(x, y + 10, GOOD_STONE, 3)->m_uId), PileOf(lower, 0)->m_uId);
    // No area is marked for fish, so there is no room to be had, although free piles stand nearby.
    EXPECT_EQ(Sector().GetNearestStoragePile(Loose(x + 1, y + 10, GOOD_FISH, 3)->m_uId), 0);
}

// The role keeps the marks and the sector keeps the registrations. Switching the area off or on
// removes or renews the registrations and leaves the marks as they are.
TEST_F(StorageRoleTest, MarksSetWhileOffAreRegisteredWhenSwitchedOn)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    s.Switch();
    ASSERT_FALSE(b->m_uFlags & CBuilding::kFlagWorking);
    s.SwitchGood(GOOD_STONE, 1);
    s.SwitchGood(GOOD_BOARD, 1);
    // The mark is set while the area is off, so the sector must not learn of it yet; otherwise
    // goods would be sent to an area that does not work.
    EXPECT_EQ(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_STONE), -1);
    s.Switch();
    EXPECT_GE(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_STONE), 0);
    EXPECT_GE(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_BOARD), 0);
    s.Switch();
    EXPECT_EQ(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_BOARD), -1);
    EXPECT_EQ(s.NrSelectedStores(), 2);
    // The search starts behind the given good and wraps around, so two marked goods lead to each
    // other. When one mark is left it returns that good itself.
    EXPECT_EQ(s.GetNextGoodToCheck(GOOD_BOARD), GOOD_STONE);
    EXPECT_EQ(s.GetNextGoodToCheck(GOOD_STONE), GOOD_BOARD);
    s.SwitchGood(GOOD_BOARD, 0);
    EXPECT_EQ(s.GetNextGoodToCheck(GOOD_STONE), GOOD_STONE);
}

// Two piles are bound to the same good, so one call shows both outcomes: the empty one returns to
// the free list, the one with 3 stones keeps its type, its good and its registration.
TEST_F(StorageRoleTest, UnmarkingFreesTheEmptyPileAndKeepsTheOneWithGoods)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    s.SwitchGood(GOOD_STONE, 1);
    CPile* empty = Bind(b, 0, GOOD_STONE, 0);
    CPile* held = Bind(b, 1, GOOD_STONE, 3);
    // The reserved pile is the one bound to the good but still empty; the pile with 3 stones does
    // not count as such.
    EXPECT_EQ(s.GetReservedPile(GOOD_STONE), empty->m_uId);
    // An expected amount is set so that the test can see it dropped. Left behind, it would follow
    // the pile to its next good.
    TradeOf(empty).SetExpectedAmount(2);
    s.SwitchGood(GOOD_STONE, 0);
    EXPECT_EQ(TradeOf(empty).GetTradeRoleType(), CTradePileRole::FREE);
    EXPECT_EQ(empty->m_uGood, GOOD_NO_GOOD);
    EXPECT_EQ(TradeOf(empty).GetExpectedAmount(), 0);
    EXPECT_GE(Sector().GetRegisteredFreeStoragePile(b->m_uId, empty->m_uId), 0);
    EXPECT_EQ(Sector().GetRegisteredGoodStoragePile(b->m_uId, empty->m_uId, GOOD_STONE), -1);
    EXPECT_EQ(TradeOf(held).GetTradeRoleType(), CTradePileRole::STOCK);
    EXPECT_EQ(held->m_uGood, GOOD_STONE);
    EXPECT_GE(Sector().GetRegisteredGoodStoragePile(b->m_uId, held->m_uId, GOOD_STONE), 0);
    // The area as a whole no longer takes stone, even though one of its piles still holds some.
    EXPECT_EQ(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_STONE), -1);
}

// Valid goods run from 1 to 37. The cases take the values just outside on both ends, a negative
// one and two far too large for the table of marks.
TEST_F(StorageRoleTest, GoodsOutsideOneToThirtySevenAreRefused)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    for (int good : {0, 38, -1, 1000, 65535})
        s.SwitchGood(good, 1);
    EXPECT_EQ(s.NrSelectedStores(), 0);
    // The id is noted before the refused calls and compared afterwards, which shows that a refusal
    // leaves the pile free.
    const int free = s.GetNextFreePile();
    for (int good : {0, 38, -1, 255})
        EXPECT_EQ(s.ReserveFreePile(good, free), 0) << good;
    EXPECT_EQ(s.ReserveNextFreePile(38), 0);
    // A pile of another building is not bound either.
    EXPECT_EQ(s.ReserveFreePile(GOOD_STONE, PortPile(45, 45, GOOD_FISH, 0, 0)->m_uId), 0);
    EXPECT_EQ(s.GetNextFreePile(), free);
    // With a valid good the same pile is bound, and its id is returned in place of a 0.
    EXPECT_EQ(s.ReserveNextFreePile(GOOD_FISH), free);
    EXPECT_EQ(CPileMgr::PileAt(free)->m_uGood, GOOD_FISH);
}

TEST_F(StorageRoleTest, TheSideBarListsEveryGoodAndTheDialogTheBoundPiles)
{
    std::vector<std::pair<int, int>> sent;
    static std::vector<std::pair<int, int>>* s_pSent = nullptr;
    // The lambda captures nothing, so it reaches the test's list through this static pointer.
    s_pSent = &sent;
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) { s_pSent->push_back({type, InfoRecords::HandleOf(r)}); };
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    Bind(b, 2, GOOD_BOARD, 3);
    // The area is flagged as selected after the pile is bound and before the mark is set, so the
    // single message counted below comes from SwitchGood.
    b->m_uFlags |= CBuilding::kFlagSelected;
    s.SwitchGood(GOOD_BOARD, 1);
    const CStorageSideBarInfo& bar = g_cStorageSideBarInfo;
    EXPECT_EQ(bar.m_iInfoKind, 15);
    // Each entry repeats its own index as the good, marked or not, so the bar can list goods that
    // the area does not store.
    for (int good = 0; good < CStorageSideBarInfo::kGoods; ++good) {
        EXPECT_EQ(bar.m_aGoods[good].m_uGood, good);
        EXPECT_EQ(bar.m_aGoods[good].m_uMark, good == GOOD_BOARD ? 1 : 0) << good;
    }
    ASSERT_EQ(sent.size(), 1u);
    // The event number tells which record the GUI gets: 610 goes with the side bar and 602 with
    // the dialog. The record itself travels as a handle.
    EXPECT_EQ(sent[0], std::make_pair(610, InfoRecords::HandleOf(&g_cStorageSideBarInfo)));
    s.FillDialog(b, false);
    const CStorageInfo& d = g_cStorageInfo;
    EXPECT_EQ(d.m_iInfoKind, 6);
    EXPECT_EQ(d.m_uBuildingType, BUILDING_STORAGEAREA);
    EXPECT_EQ(d.m_uWorkerPresent, 0);
    EXPECT_EQ(d.m_uConstant, 1);
    EXPECT_EQ(d.m_uSwitchedOn, 1);
    EXPECT_EQ(d.m_uFinished, 1);
    EXPECT_EQ(d.m_aPiles[2].m_uGood, GOOD_BOARD);
    EXPECT_EQ(d.m_aPiles[2].m_uAmount, 3);
    // An unbound pile is shown with good 0 and keeps its place, so entry i of the dialog stays
    // pile i of the area.
    EXPECT_EQ(d.m_aPiles[0].m_uGood, 0);
    EXPECT_EQ(sent.back(), std::make_pair(602, InfoRecords::HandleOf(&g_cStorageInfo)));
}

// A bar is filled when both the building's role and the record fit the call. In every other
// pairing the record must stay as it was, which shows as kind 0.
TEST_F(StorageRoleTest, TheManagerForwardsEachSideBarToTheRoleThatHasIt)
{
    CBuilding* store = Store();
    StorageOf(store).SwitchGood(GOOD_FISH, 1);
    CBuilding* hall = Finished(40, 20, BUILDING_VEHICLEHALL);
    dynamic_cast<CWorkshopBuildingRole&>(*hall->Role()).TakeOrder(4, 3);
    struct SCase {
        void (*fill)(CInfoExchange*, bool, int);
        CInfoExchange* record;
        int building, kind;
    };
    // The casts give the list one element type; without them the four record types could not stand
    // together in it.
    for (CInfoExchange* r : {static_cast<CInfoExchange*>(&g_cStorageSideBarInfo),
                             static_cast<CInfoExchange*>(&g_cVehicleSideBarInfo),
                             static_cast<CInfoExchange*>(&g_cAddToolSideBarInfo),
                             static_cast<CInfoExchange*>(&g_cPortTradeBarInfo)})
        r->Clear();
    const int s = store->m_uId, h = hall->m_uId;
    // The order of the cases matters, because the records are not cleared in between. The pairings
    // that must leave kind 0 come first and the two that fill a record come last.
    for (const SCase& c : {SCase{&CBuildingMgr::FillStorageSideBar, &g_cVehicleSideBarInfo, s, 0},
                           SCase{&CBuildingMgr::FillStorageSideBar, &g_cStorageSideBarInfo, h, 0},
                           SCase{&CBuildingMgr::FillAddVehicleSideBar, &g_cVehicleSideBarInfo, s, 0},
                           SCase{&CBuildingMgr::FillToolSideBar, &g_cAddToolSideBarInfo, h, 0},
                           SCase{&CBuildingMgr::FillTradeSideBar, &g_cPortTradeBarInfo, s, 0},
                           SCase{&CBuildingMgr::FillStorageSideBar, &g_cStorageSideBarInfo, 0, 0},
                           SCase{&CBuildingMgr::FillStorageSideBar, &g_cStorageSideBarInfo, s, 15},
                           SCase{&CBuildingMgr::FillAddVehicleSideBar, &g_cVehicleSideBarInfo, h, 17}}) {
        c.fill(c.record, false, c.building);
        EXPECT_EQ(c.record->m_iInfoKind, c.kind) << c.building;
    }
    // The marks and orders set at the start show that the records were filled from the real roles
    // and not just given a kind.
    EXPECT_EQ(g_cStorageSideBarInfo.m_aGoods[GOOD_FISH].m_uMark, 1);
    EXPECT_EQ(g_cVehicleSideBarInfo.m_aEntries[0].m_uOrders, 3);
    // The logic opens them by GUI id through the installed manager.
    struct SBar {
        int bar;
        CInfoExchange* record;
        int building, kind;
    };
    ASSERT_NE(g_pBuildingMgr, nullptr);
    // Bar 461 goes with the storage record and 463 with the vehicle record. Bar 460 on the storage
    // area leaves the storage record empty, so the number counts as well as the record.
    for (const SBar& c : {SBar{461, &g_cStorageSideBarInfo, h, 0}, SBar{463, &g_cVehicleSideBarInfo, s, 0},
                          SBar{460, &g_cStorageSideBarInfo, s, 0}, SBar{461, &g_cStorageSideBarInfo, s, 15},
                          SBar{463, &g_cVehicleSideBarInfo, h, 17}}) {
        // Each record is cleared before its call here, so these cases do not depend on their
        // order.
        c.record->Clear();
        g_pBuildingMgr->FillSideBar(c.bar, c.record, false, c.building);
        EXPECT_EQ(c.record->m_iInfoKind, c.kind) << c.bar << " " << c.building;
    }
}

TEST_F(StorageRoleTest, ADyingStorageAreaLeavesLoosePilesWithdrawnFirst)
{
    // No stones come back from the building: its pile is the only loose one.
    for (auto& race : m_cTable.m_aInfos)
        race[BUILDING_STORAGEAREA].m_iStoneCost = 0;
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    s.SwitchGood(GOOD_STONE, 1);
    CPile* stones = Bind(b, 0, GOOD_STONE, 3);
    ASSERT_TRUE(stones->IsOffered());
    // The ids are copied before the building is crushed, since its role and list of piles cannot
    // be relied on afterwards.
    const int building = b->m_uId, pile = stones->m_uId, free = PileOf(b, 1)->m_uId, empty = PileOf(b, 2)->m_uId;
    b->CrushBuilding();
    // A crushed building is marked as killed and not freed at once, so its fields can still be
    // read here.
    EXPECT_TRUE(b->m_uUniqueId & UNIQUE_ID_KILLED);
    // Three kinds of registration have to go: the area's for the good, the bound pile's, and those
    // of the free piles. One left over would send carriers to a building that no longer exists.
    EXPECT_EQ(Sector().GetRegisteredGoodStorage(building, GOOD_STONE), -1);
    EXPECT_EQ(Sector().GetRegisteredGoodStoragePile(building, pile, GOOD_STONE), -1);
    EXPECT_EQ(Sector().GetRegisteredFreeStoragePile(building, free), -1);
    CPile* loose = CPileMgr::PileAt(pile);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->m_uRoleId, IPileRole::ANYWHERE);
    EXPECT_EQ(loose->m_uBuildingId, 0);
    EXPECT_EQ(loose->Amount(), 3);
    // Offered once, as a loose pile: the list holds it and ends.
    EXPECT_EQ(Sector().GetGoodOffer(GOOD_STONE), pile);
    EXPECT_EQ(loose->m_uClassValue2, 0);
    // The empty piles go with the building.
    EXPECT_TRUE(CPileMgr::PileAt(empty)->m_uUniqueId & UNIQUE_ID_KILLED);
}

TEST_F(StorageRoleTest, SettingTheTypeOffersStockPilesAndWithdrawsSendPiles)
{
    // A free pile offers nothing even while it holds 3 fish; the type decides and not the content.
    CPile* p = PortPile(45, 45, GOOD_FISH, 3, CTradePileRole::FREE);
    EXPECT_FALSE(p->IsOffered());
    CTradePileRole& r = TradeOf(p);
    r.SetTradeRoleType(CTradePileRole::STOCK);
    EXPECT_TRUE(p->IsOffered());
    EXPECT_EQ(p->m_uOfferable, 1);
    EXPECT_EQ(Sector().GetGoodOffer(GOOD_FISH), p->m_uId);
    r.SetTradeRoleType(CTradePileRole::SEND);
    EXPECT_FALSE(p->IsOffered());
    EXPECT_EQ(p->m_uOfferable, 0);
    r.SetTradeRoleType(CTradePileRole::STOCK);
    // The pile goes back to stock first, so the export type has an offer to withdraw.
    r.SetTradeRoleType(CTradePileRole::EXPORT);
    EXPECT_FALSE(p->IsOffered());
    // A stock pile taken empty by carriers is withdrawn, and offered again
    // when a carrier gives up.
    r.SetTradeRoleType(CTradePileRole::STOCK);
    // The 3 goods still lie there, but all of them are promised to carriers, so nothing is left to
    // offer. One carrier giving up makes one good available again.
    p->IncAmountLeaving(3);
    EXPECT_FALSE(p->IsOffered());
    p->DecAmountLeaving(1);
    EXPECT_TRUE(p->IsOffered());
}

// ReservesGood returns how much it could add, limited by what the pile holds beyond the present
// reserve. With 3 fish and 2 reserved, a call for 2 more adds 1 and the reserve becomes 3.
TEST_F(StorageRoleTest, AnEmptyReservedExportPileFallsBackToFree)
{
    CPile* p = PortPile(45, 45, GOOD_FISH, 3, CTradePileRole::EXPORT_RESERVED);
    CTradePileRole& r = TradeOf(p);
    struct SCase {
        int reserve, n, result, after;
    };
    for (const SCase c : {SCase{0, 2, 2, 2}, SCase{2, 2, 1, 3}, SCase{3, 1, 0, 3}, SCase{1, 1, 1, 2}}) {
        // Each case gets a new role, so its reserve does not carry over to the next case or to the
        // pile's own role.
        CTradePileRole fresh;
        fresh.ReservesGood(c.reserve, GOOD_FISH, c.reserve ? p : nullptr);
        EXPECT_EQ(fresh.ReservesGood(c.n, GOOD_FISH, p), c.result) << c.reserve << " " << c.n;
        EXPECT_EQ(fresh.GetReserveAmount(), c.after) << c.reserve << " " << c.n;
    }
    // Without a pile there is no amount to limit the answer, so the full 5 come back. They do not
    // count against the pile: the next call still gets its 2 of the 3 fish.
    EXPECT_EQ(r.ReservesGood(5, GOOD_FISH, nullptr), 5);
    EXPECT_EQ(r.ReservesGood(2, GOOD_FISH, p), 2);
    // Taking 1 of 3 leaves goods on the pile and the type stays. Taking the last 2 empties it, and
    // type, reserve and good are all reset together.
    p->DecreaseUnforeseen(1);
    EXPECT_EQ(r.GetTradeRoleType(), CTradePileRole::EXPORT_RESERVED);
    p->DecreaseUnforeseen(2);
    EXPECT_EQ(r.GetTradeRoleType(), CTradePileRole::FREE);
    EXPECT_EQ(r.GetReserveAmount(), 0);
    EXPECT_EQ(p->m_uGood, GOOD_NO_GOOD);
    // Leaving type 4 drops the reserve as well.
    r.SetTradeRoleType(CTradePileRole::EXPORT_RESERVED);
    r.ReservesGood(1, GOOD_FISH, nullptr);
    // The pile was emptied above, so it gets 2 goods again; otherwise there would be nothing to
    // reserve before the type changes.
    p->IncreaseUnforeseen(2);
    EXPECT_EQ(r.ReservesGood(1, GOOD_FISH, p), 1);
    r.SetTradeRoleType(CTradePileRole::IMPORT);
    EXPECT_EQ(r.GetReserveAmount(), 0);
}

TEST_F(StorageRoleTest, ASendPileAsksEveryPeriodOnlyWhileItsBuildingWorks)
{
    // The pile starts empty and expects 2, so it has a reason to ask in each period.
    CPile* p = PortPile(45, 45, GOOD_FISH, 0, CTradePileRole::SEND);
    TradeOf(p).SetExpectedAmount(2);
    p->RegisterForLogicUpdate(1);
    std::vector<int> asked;
    for (int t = 0; t < 130; ++t) {
        // The building stops after 70 of 130 ticks. Three requests 31 ticks apart fit in before
        // that; had it kept working, a fourth would have followed within the remaining 60.
        if (t == 70)
            m_pPort->m_uFlags &= ~CBuilding::kFlagWorking;
        const int before = Requests(Sector(), GOOD_FISH);
        // The test moves the clock itself, since the period is measured in logic ticks.
        g_pGameData->m_uLogicTick = ++m_uTick;
        g_pLogic->LogicUpdate();
        if (Requests(Sector(), GOOD_FISH) > before) {
            asked.push_back(static_cast<int>(m_uTick));
            // The request names the port and not the pile, because goods are delivered to a
            // building.
            EXPECT_EQ(Sector().m_cRequests.Of(GOOD_FISH).back(), m_pPort->m_uId);
        }
    }
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[1] - asked[0], 31);
    EXPECT_EQ(asked[2] - asked[1], 31);
}

// The result is read at the receiver: a pile that asks for space gets one of the receiver's piles
// bound to fish, so the number of used piles rises from 0 to 1.
TEST_F(StorageRoleTest, AStockPileAsksForSpaceAboveFiveFreeGoodsButNeverInAStorageArea)
{
    CBuilding* receiver = Store(20, 30);
    StorageOf(receiver).SwitchGood(GOOD_FISH, 1);
    CBuilding* other = Store(20, 10);
    struct SCase {
        const char* name;
        bool storage;
        int goods;
        int bound;  // receiver piles bound afterwards
    };
    int n = 0;
    // The last number is the receiver's total so far and not the change. After the case of six has
    // bound a pile, the storage case must leave the total at 1.
    for (const SCase c : {SCase{"five", false, 5, 0}, SCase{"six", false, 6, 1}, SCase{"storage six", true, 6, 1}}) {
        CPile* p = c.storage ? Bind(other, n++, GOOD_FISH, c.goods) : PortPile(45, 40 + c.goods, GOOD_FISH, c.goods, 2);
        // The role is updated once by hand, so the amount alone decides and no period has to pass.
        p->Role()->LogicUpdate(p);
        EXPECT_EQ(StorageOf(receiver).NrUsedPiles(), c.bound) << c.name;
    }
}

TEST_F(StorageRoleTest, ARecordsFieldsLieWhereTheMenusReadThem)
{
    // Each row gives a place and the number it must have. Odd offsets such as 13 and 15 hold only
    // while the records are packed without gaps. A field that is added, widened or moved shifts
    // all that follow, so a failure here means that readers of these offsets would get wrong
    // values.
    ExpectRecordLayout({
        {"building type", RECORD_AT(CBuildingInfoEx, m_uBuildingType), 4},
        {"switched on", RECORD_AT(CBuildingInfoEx, m_uSwitchedOn), 8},
        {"worker type", RECORD_AT(CBuildingInfoEx, m_iWorkerType), 13},
        {"collector good", RECORD_AT(CResourceCollectorInfo, m_uGood), 15},
        {"collector amount", RECORD_AT(CResourceCollectorInfo, m_uAmount), 16},
        {"upgrade inputs", RECORD_AT(CResourceUpgradeInfo, m_aInputs), 15},
        {"upgrade outputs", RECORD_AT(CResourceUpgradeInfo, m_aOutputs), 25},
        {"vehicle piles", RECORD_AT(CVehicleProductionInfo, m_aPiles), 15},
        {"vehicle progress", RECORD_AT(CVehicleProductionInfo, m_iProgress), 28},
        {"vehicle type", RECORD_AT(CVehicleProductionInfo, m_iVehicleType), 32},
        {"vehicle bar", RECORD_AT(CAddVehicleBarInfo, m_aEntries), 4},
        {"tool slots", RECORD_AT(CAddToolSideBarInfo, m_aSlots), 4},
        {"weapon auto", RECORD_AT(CWeaponSideBarInfo, m_bAutoProduction), 4},
        {"weapon slots", RECORD_AT(CWeaponSideBarInfo, m_aSlots), 8},
        {"storage piles", RECORD_AT(CStorageInfo, m_aPiles), 15},
        {"storage bar goods", RECORD_AT(CStorageSideBarInfo, m_aGoods), 4},
        {"residence remaining", RECORD_AT(CResidenceInfo, m_iRemaining), 16},
        {"residence maximum", RECORD_AT(CResidenceInfo, m_iMaximum), 20},
        {"tool slot amount", static_cast<int>(offsetof(CAddToolSideBarInfo::SSlot, m_iAmount)), 4},
        {"tool slot size", static_cast<int>(sizeof(CAddToolSideBarInfo::SSlot)), 12},
        {"weapon slot share", static_cast<int>(offsetof(CWeaponSideBarInfo::SSlot, m_uShare)), 12},
        {"weapon slot size", static_cast<int>(sizeof(CWeaponSideBarInfo::SSlot)), 16},
        {"storage bar size", static_cast<int>(sizeof(CStorageSideBarInfo::m_aGoods)), 76},
        {"storage piles size", static_cast<int>(sizeof(CStorageInfo::m_aPiles)), 20},
    });
}

// Goods 29, 30 and 37 are marked on purpose: 37 is the last one, and 29 and 30 lie on either side
// of the place where the shorter record is cut.
TEST_F(StorageRoleTest, TheStoredStorageAreaRoundTripsAndKeepsThirtyEightMarks)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    for (int good : {1, 7, 29, 30, 37})
        s.SwitchGood(good, 1);
    s.m_iReserved = 5;
    const std::vector<uint8_t> bytes = Stored(s);
    const auto load = &LoadStorage;
    std::unique_ptr<IBuildingRole> loaded = load(bytes);
    EXPECT_EQ(Stored(*loaded), bytes);
    // From the end: the pile ids and count, the marks, the mark count, the
    // constant, the reserved value, the version.
    const size_t marks = bytes.size() - (4 + 2 * kPiles) - 38;
    const size_t count = marks - 4, version = count - 12;
    std::vector<uint8_t> longer = bytes;
    longer.insert(longer.begin() + static_cast<std::ptrdiff_t>(marks + 38), {1, 1});
    PutLE32(longer, count, 40);
    // Two marks more than the role knows are read past and dropped, so the loaded role is stored
    // with 38 again. The pile ids behind them must still be found.
    EXPECT_EQ(Stored(*load(longer)), bytes);
    std::vector<uint8_t> shorter = bytes;
    shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(marks + 30), shorter.begin() + static_cast<std::ptrdiff_t>(marks + 38));
    PutLE32(shorter, count, 30);
    const std::unique_ptr<IBuildingRole> kept = load(shorter);
    const auto& cut = static_cast<const CStorageBuildingRole&>(*kept);
    // The cut removes marks 30 to 37. Mark 29 survives, while 30 and 37, which were set in the
    // full record, must read as 0.
    EXPECT_EQ(cut.m_aStoreGoods[29], 1);
    for (int good = 30; good < 38; ++good)
        EXPECT_EQ(cut.m_aStoreGoods[good], 0) << good;
    // The pile list comes after the marks, so it matches only if the reader moved on by the stored
    // count of 30 and not by a fixed 38.
    EXPECT_EQ(cut.m_vPiles, s.m_vPiles);
    EXPECT_EQ(cut.m_iReserved, 5);
    struct SCase {
        size_t at;
        uint32_t value;
    };
    // The bad values are an unknown version on either side of 1, a mark that is neither 0 nor 1,
    // and a pile count of 11. The mark is a single byte, so it is written alone and its neighbours
    // stay valid.
    for (const SCase c : {SCase{version, 2}, SCase{version, 0}, SCase{marks + 3, 2}, SCase{marks + 38, 11}}) {
        std::vector<uint8_t> bad = bytes;
        if (c.at == marks + 3)
            bad[c.at] = static_cast<uint8_t>(c.value);
        else
            PutLE32(bad, c.at, c.value);
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << c.at;
    }
}

TEST_F(StorageRoleTest, ALoadedStorageAreaRenewsItsRegistrationsAndChecksItsPiles)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    s.SwitchGood(GOOD_BOARD, 1);
    CPile* boards = Bind(b, 3, GOOD_BOARD, 2);
    const std::vector<uint8_t> bytes = Stored(s);
    auto load = [&bytes] { return LoadStorage(bytes); };
    // The sector is emptied first, so the entries found below can come only from PostLoadInit and
    // not from the area that was stored.
    Sector().ClearAllStorageRegistrations();
    std::unique_ptr<IBuildingRole> loaded = load();
    loaded->PostLoadInit(b);
    EXPECT_GE(Sector().GetRegisteredGoodStorage(b->m_uId, GOOD_BOARD), 0);
    EXPECT_GE(Sector().GetRegisteredGoodStoragePile(b->m_uId, boards->m_uId, GOOD_BOARD), 0);
    // Pile 0 was never bound, so it returns to the free list, while the board pile is entered
    // under its good.
    EXPECT_GE(Sector().GetRegisteredFreeStoragePile(b->m_uId, PileOf(b, 0)->m_uId), 0);
    // Fewer piles than the record, or a pile that is not the area's.
    std::unique_ptr<IBuildingRole> fewer = load();
    // Six ids no longer match the seven piles in the building's record, and PostLoadInit must
    // refuse the role.
    static_cast<CStorageBuildingRole&>(*fewer).m_vPiles.pop_back();
    EXPECT_THROW(fewer->PostLoadInit(b), CJ6InvalidMapException);
    std::unique_ptr<IBuildingRole> foreign = load();
    // The number of piles is right here, but one id belongs to the port's pile. The owner is
    // therefore checked as well as the count.
    static_cast<CStorageBuildingRole&>(*foreign).m_vPiles[1] = static_cast<uint16_t>(PortPile(45, 45, GOOD_FISH, 0, 0)->m_uId);
    EXPECT_THROW(foreign->PostLoadInit(b), CJ6InvalidMapException);
}

TEST_F(StorageRoleTest, TheStoredTradePileRoundTripsAndOlderVersionsLoad)
{
    CPile* p = PortPile(45, 45, GOOD_FISH, 4, CTradePileRole::EXPORT_RESERVED);
    CTradePileRole& r = TradeOf(p);
    r.SetExpectedAmount(3);
    // Reserve 2, expected amount 3 and the type all differ from 0, so a field that was lost or
    // swapped would show after loading.
    r.ReservesGood(2, GOOD_FISH, p);
    const std::vector<uint8_t> bytes = Stored(r);
    auto load = [](const std::vector<uint8_t>& v) {
        CJ6MemChunk in;
        in.InitLoadData(v.data(), static_cast<unsigned int>(v.size()));
        return std::unique_ptr<IPileRole>(CPileMgr::LoadPileRole(in, IPileRole::TRADE));
    };
    std::unique_ptr<IPileRole> loaded = load(bytes);
    EXPECT_EQ(Stored(*loaded), bytes);
    const auto& t = static_cast<const CTradePileRole&>(*loaded);
    EXPECT_EQ(t.GetTradeRoleType(), CTradePileRole::EXPORT_RESERVED);
    EXPECT_EQ(t.GetExpectedAmount(), 3);
    EXPECT_EQ(t.GetReserveAmount(), 2);
    // Version 1 has no reserve; later versions read as 2; 0 is refused, as
    // are a type and amounts no pile has.
    const size_t version = bytes.size() - 16;
    // A version 1 record is made by cutting off the last 4 bytes, the reserve, and changing the
    // version to match.
    std::vector<uint8_t> v1(bytes.begin(), bytes.end() - 4);
    PutLE32(v1, version, 1);
    EXPECT_EQ(static_cast<const CTradePileRole&>(*load(v1)).GetReserveAmount(), 0);
    std::vector<uint8_t> v3 = bytes;
    PutLE32(v3, version, 3);
    EXPECT_EQ(static_cast<const CTradePileRole&>(*load(v3)).GetReserveAmount(), 2);
    struct SCase {
        size_t at;
        uint32_t value;
    };
    // The cases break one value at a time: version 0, type 6, a type of -1, an expected amount of
    // 9 where a pile takes 8, and a reserve of -1. As a signed number 0xFFFFFFFF is -1.
    for (const SCase c : {SCase{version, 0}, SCase{version + 4, 6}, SCase{version + 4, 0xFFFFFFFFu},
                          SCase{version + 8, 9}, SCase{version + 12, 0xFFFFFFFFu}}) {
        std::vector<uint8_t> bad = bytes;
        PutLE32(bad, c.at, c.value);
        EXPECT_THROW(load(bad), CJ6InvalidMapException) << c.at << " " << c.value;
    }
}

} // namespace

namespace {

// Unlike the tests above, which store a single role, this one saves and loads the two managers, so
// piles, buildings and the links between them have to fit together again.
TEST_F(StorageRoleTest, AStorageAreaAndItsPilesComeBackFromTheirChunksUnchanged)
{
    CBuilding* b = Store();
    CStorageBuildingRole& s = StorageOf(b);
    s.SwitchGood(GOOD_STONE, 1);
    Bind(b, 1, GOOD_STONE, 4);
    // The second stone pile is bound but empty and expects 1. This is a state that its goods alone
    // would not reveal, so it must be stored.
    TradeOf(Bind(b, 2, GOOD_STONE, 0)).SetExpectedAmount(1);
    // Just the id is kept. The pointers b and s lead to objects that are cleared below and must
    // not be used after that.
    const int building = b->m_uId;
    auto save = [] {
        return std::make_pair(SavedBytes([](IJ6Chunk& c) { g_cPileMgr.Save(c); }),
                              SavedBytes([](IJ6Chunk& c) { g_cBuildingMgr.Save(c); }));
    };
    const auto before = save();
    Sector().ClearAllStorageRegistrations();
    g_cBuildingMgr.Clear();
    g_cPileMgr.Clear();
    // The old manager is destroyed before the new one is made. A plain assignment would construct
    // the new one first, and both would exist for a moment.
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    for (const std::vector<uint8_t>* bytes : {&before.first, &before.second}) {
        CJ6MemChunk in;
        in.InitLoadData(bytes->data(), static_cast<unsigned int>(bytes->size()));
        // The piles are loaded before the buildings, because a loaded area checks that its pile
        // ids lead to piles of its own.
        if (bytes == &before.first)
            g_cPileMgr.Load(in);
        else
            g_cBuildingMgr.Load(in);
    }
    // Saving once more and comparing all bytes covers the fields that no single check here names.
    EXPECT_EQ(save(), before);
    // The loaded area registered itself again.
    CBuilding* loaded = CBuildingMgr::GetBuilding(building);
    ASSERT_NE(loaded, nullptr);
    EXPECT_GE(Sector().GetRegisteredGoodStorage(building, GOOD_STONE), 0);
    EXPECT_GE(Sector().GetRegisteredGoodStoragePile(building, PileOf(loaded, 1)->m_uId, GOOD_STONE), 0);
    EXPECT_GE(Sector().GetRegisteredFreeStoragePile(building, PileOf(loaded, 0)->m_uId), 0);
    // Five free piles give 40, the pile with 4 stones has room for 4, and the empty stone pile
    // gives its full 8, 52 in all. The 1 good it expects is not subtracted.
    EXPECT_EQ(StorageOf(loaded).GetSpaceAmount(GOOD_STONE), 5 * 8 + 4 + 8);
}

} // namespace
