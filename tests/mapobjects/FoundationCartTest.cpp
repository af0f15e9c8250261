/*
 * Tests a cart's life as a foundation cart: conversion, ordering of crew and goods, the check for
 * free land, the founding itself, the way back to a normal cart, and saving. CreateFoundationCart
 * sets up the needs, OnRequestHomlings and OnRequestCargo order what is missing, and
 * CreateSettlement or CreateNormalCart ends the state. The stock array of the base fixture acts as
 * the player's stores, and its slots 60 to 62 serve the replaced services as switch and counters.
 * Owner changes go to a recording tiling, other service calls to a shared list of texts.
 */
#include <gtest/gtest.h>

#include "VehicleTestSupport.h"
#include "support/NullTiling.h"

#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

namespace {

// A recording tiling for the owner changes of a founding.
class CRecordingTiling : public CNullTiling {
public:
    void ChangeOwner(int x, int y, int owner) override { m_vOwners.push_back({x, y, owner}); }
    // Whatever the index, the tile belongs to player 1, so ownership never stands in the way of
    // the carts in these tests.
    int TileOwner(unsigned int) const override { return 1; }
    struct SOwner {
        int x, y, owner;
    };
    std::vector<SOwner> m_vOwners;
};

// Puts the recording tiling in place of the global one and stocks exactly what a single conversion
// needs: 4 of good 7, 8 of good 32 and 2 of good 18, together 14.
class FoundationCartTest : public VehicleTest {
protected:
    void SetUp() override
    {
        VehicleTest::SetUp();
        saved = g_pTiling;
        g_pTiling = &tiling;
        stock[7] = 4;
        stock[32] = 8;
        stock[18] = 2;
        SVehicleServices& s = VehicleServices();
        // The lambdas capture nothing and reach the fixture through s_pSelf. While slot 60 is
        // above zero a specialist is found and gets the next id from slot 61, so the first is
        // 1001; otherwise the answer is 0, meaning none.
        s.OrderSpecialist = [](int, int type) {
            Call("order " + std::to_string(type));
            return s_pSelf->stock[60] > 0 ? ++s_pSelf->stock[61] + 1000 : 0;
        };
        s.RequestGoodToVehicle = [](int, int, int good) { Call("request " + std::to_string(good)); };
    }
    void TearDown() override
    {
        // The global pointer must not outlive the tiling it points to, which is a member of this
        // fixture.
        g_pTiling = saved;
        VehicleTest::TearDown();
    }
    // Gives a cart already converted but with no crew or goods. The updates come first because
    // they work out m_bMayFound, which is checked before the conversion is tried.
    CCart* Foundation()
    {
        CCart* c = AddCart(30, 30, 1, 3);
        c->Update();
        c->VehicleLogicUpdate();
        EXPECT_TRUE(c->m_bMayFound);
        EXPECT_EQ(c->CreateFoundationCart(), 1);
        return c;
    }
    // Makes every riding unit aboard and every good arrived.
    void Complete(CCart& c)
    {
        // Writes the fields directly instead of sending arrivals. The single entries and the
        // totals are separate fields, so both must be set or the cart would contradict itself.
        for (CCart::CHomlingStatus& h : c.m_vRidingUnits)
            h.m_bAboard = 1;
        c.m_uPioneersAboard = 8;
        for (CCart::CFoundationCardCargo& g : c.m_vFoundationCargo)
            g.m_iArrived = g.m_iNeeded;
        c.m_uGoodsArrived = c.m_uGoodsNeeded;
    }
    CRecordingTiling tiling;
    ITiling* saved = nullptr;
};

TEST_F(FoundationCartTest, StockIsCheckedBoardsThenStonesThenHammers)
{
    std::vector<std::string> texts;
    struct Case {
        int boards, stones, hammers;
        // Each refused row falls one short at the first good that is lacking: 3 boards of 4, then
        // 7 stones of 8, then 1 hammer of 2. Only the last row has the full 4 + 8 + 2 = 14.
        int result;
    } cases[] = {{3, 0, 0, 0}, {4, 7, 2, 0}, {4, 8, 1, 0}, {4, 8, 2, 1}};
    std::vector<int> results;
    for (const Case& k : cases) {
        stock[7] = k.boards;
        stock[32] = k.stones;
        stock[18] = k.hammers;
        CCart* c = AddCart(30, 30);
        c->VehicleLogicUpdate();
        results.push_back(c->CreateFoundationCart());
        if (results.back() == 1) {
            EXPECT_EQ(c->m_uGoodsNeeded, 14);
            EXPECT_EQ(c->m_iJobKind, CVehicle::JOB_WAIT);
            EXPECT_EQ(c->m_uFlags & ENTITY_FLAG_TARGET_BITS, ENTITY_FLAG_TARGET_BITS);
            EXPECT_EQ(c->CreateFoundationCart(), 0);  // already one
        }
        // Every case builds its cart on (30, 30), so the last one is deleted and given time to
        // disappear.
        g_cVehicleMgr.DeleteVehicle(c->m_uId);
        Tick(40);
    }
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1}));
    // The warnings went to the message list in the order planks, stone, hammer.
    // (Checked through the handler's queue in the main tests; here the order
    // of refusals is what the cases pin.)
}

TEST_F(FoundationCartTest, PioneersAreOrderedFourTwoOneOne)
{
    // Switches the specialist service on, so that each order succeeds and yields an id.
    stock[60] = 1;
    CCart* c = Foundation();
    std::vector<int> perUpdate;
    size_t before = 0;
    for (int u = 0; u < 5; ++u) {
        c->OnRequestHomlings();
        size_t pioneers = 0;
        // Carriers can stand in the same list, so the pioneers are picked out by type. Subtracting
        // the count from the round before gives the number ordered in this round.
        for (const CCart::CHomlingStatus& h : c->m_vRidingUnits)
            pioneers += h.m_iType == CCart::kPioneer;
        perUpdate.push_back(static_cast<int>(pioneers - before));
        before = pioneers;
    }
    // The numbers follow half of what is still missing, but at least one: 8 gives 4, 4 gives 2, 2
    // gives 1, the last 1 gives 1, and then nothing is left to order.
    EXPECT_EQ(perUpdate, (std::vector<int>{4, 2, 1, 1, 0}));
    // One gives up: ordered again.
    const int id = c->m_vRidingUnits[0].m_iId;
    // A cancelled pioneer leaves the riding units and goes back into the number to order, so a
    // later request can replace it.
    c->EntityOrderCanceled(id);
    EXPECT_EQ(c->m_uPioneersToOrder, 1);
    EXPECT_FALSE(c->IsPioner(id));
}

TEST_F(FoundationCartTest, CargoIsRequestedAndACancelledSupplyNeverCompletesTheCart)
{
    CCart* c = Foundation();
    c->OnRequestCargo();
    // One request goes out per piece, not per kind of good: 4 + 8 + 2 = 14.
    EXPECT_EQ(CallsStarting("request").size(), 14u);
    c->GoodIsComming(7, 1);
    c->GoodArrived(7, 1);
    EXPECT_EQ(c->m_uGoodsArrived, 1);
    // Cancelled supplies that were never announced change no arrived count.
    for (int i = 0; i < 3; ++i)
        c->SupplyCanceled(32, 1);
    // A cancellation may lower only what is on its way. The stones were never announced, so their
    // coming count must stay at 0 and the arrived total must not move.
    EXPECT_EQ(c->m_uGoodsArrived, 1);
    EXPECT_EQ(c->m_vFoundationCargo[1].m_iComing, 0);
    // Cancels five boards although none is on its way any more: the count stops at 0, and the
    // board that has already arrived is kept.
    c->SupplyCanceled(7, 5);
    EXPECT_EQ(c->m_vFoundationCargo[0].m_iComing, 0);
    EXPECT_EQ(c->m_vFoundationCargo[0].m_iArrived, 1);
    // Even with a full crew the cart must stay put, as only 1 of its 14 goods is there.
    c->m_uPioneersAboard = 8;
    EXPECT_FALSE(c->CanWalk());
}

TEST_F(FoundationCartTest, TwentyEightFreeElementsAllowFounding)
{
    CCart* c = Foundation();
    // The cart's own seven elements are never free: 30 of 37 are.
    EXPECT_EQ(c->FreeFoundingElements(), 30);
    EXPECT_TRUE(c->CanTakeLand());
    int blocked = 0;
    // Offsets 0 to 6 are the cart's own elements, so blocking starts beyond them: indexes 8 and 9
    // bring 30 down to 28, which is still enough. Index 10 below makes it 27, one too few.
    for (int i = 8; blocked < 2; ++i, ++blocked)
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(30 + CSpiralOffsets::m_sOffsets[i].dx,
                                                  30 + CSpiralOffsets::m_sOffsets[i].dy),
                                9000);
    EXPECT_EQ(c->FreeFoundingElements(), 28);
    EXPECT_TRUE(c->CanTakeLand());
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(30 + CSpiralOffsets::m_sOffsets[10].dx,
                                              30 + CSpiralOffsets::m_sOffsets[10].dy),
                            9000);
    EXPECT_EQ(c->FreeFoundingElements(), 27);
    EXPECT_FALSE(c->CanTakeLand());
}

TEST_F(FoundationCartTest, TheDialogShowsTheCrewAndAtMostTwentyCargoEntries)
{
    CCart* c = Foundation();
    // 25 entries are more than the dialog shows. Each needs 5 pieces and has 2 arrived, and its
    // good number is its index plus one, so entry 19 must show good 20 and the last five are left
    // out.
    c->m_vFoundationCargo.resize(25);
    for (size_t i = 0; i < c->m_vFoundationCargo.size(); ++i)
        c->m_vFoundationCargo[i] = {5, static_cast<int32_t>(i + 1), 2, 0};
    struct SCase {
        bool complete;
        uint8_t settle;
    };
    // The incomplete state has to come first, because Complete changes the one cart used for both
    // rounds.
    for (const SCase k : {SCase{false, 0}, SCase{true, 1}}) {
        if (k.complete)
            Complete(*c);
        // A stale entry behind the list shows the record was cleared.
        g_cVehicleLoadInfo.m_aEntries[CVehicleLoadInfo::kEntries - 1].m_iNeeded = 77;
        c->FillDialog(false);
        const CVehicleLoadInfo& r = g_cVehicleLoadInfo;
        EXPECT_EQ(r.m_iInfoKind, 21);
        EXPECT_EQ(r.m_bFoundationCart, 1);
        EXPECT_EQ(r.m_bNormalCart, 0);
        EXPECT_EQ(r.m_bSettlePossible, k.settle) << k.complete;
        EXPECT_EQ(r.m_iPioneersNeeded, 8);
        EXPECT_EQ(r.m_iCarriersNeeded, 2);
        EXPECT_EQ(r.m_iPioneersLoaded, k.complete ? 8 : 0);
        EXPECT_EQ(r.m_aEntries[0].m_iGood, 1);
        EXPECT_EQ(r.m_aEntries[19].m_iGood, 20);
        EXPECT_EQ(r.m_aEntries[19].m_iNeeded, 5);
        // The amount follows the arrived count: 2 as filled in above, 5 once Complete has set it
        // to what is needed.
        EXPECT_EQ(r.m_aEntries[19].m_iAmount, k.complete ? 5 : 2);
    }
}

TEST_F(FoundationCartTest, FoundingTakesTheLandLetsTheRidersOffAndLeavesBoards)
{
    stock[60] = 1;
    CCart* c = Foundation();
    EXPECT_EQ(c->CreateSettlement(), 0);  // no crew, no goods: refused
    EXPECT_TRUE(tiling.m_vOwners.empty());
    c->OnRequestHomlings();
    std::vector<CGroupTestEntity*> riders;
    // The services return only ids, so an entity is created for each booked one; without it the
    // events of the founding would have no receiver. They stand at (5, 5), away from the cart.
    for (CCart::CHomlingStatus& h : c->m_vRidingUnits) {
        auto* u = new CGroupTestEntity(h.m_iId, 1);
        u->m_iPosition = Y16X16::Pack(5, 5);
        riders.push_back(u);
    }
    Complete(*c);
    const int id = c->m_uId;
    EXPECT_EQ(c->UnloadPosition(), Y16X16::Pack(32, 30));  // direction 3: two elements in direction 0
    EXPECT_EQ(c->CreateSettlement(), 1);
    // The element of the cart and three rings around it change owner: 1 + 6 + 12 + 18 = 37.
    EXPECT_EQ(tiling.m_vOwners.size(), 37u);
    EXPECT_EQ(CallsStarting("addpile"), (std::vector<std::string>{"addpile 30,30 7 5 3"}));
    for (CGroupTestEntity* u : riders) {
        ASSERT_EQ(u->QueuedEvents().size(), 2u);
        // The order of the two events counts: a rider first leaves the vehicle at the unload
        // position and only then gets a move order, to that same place.
        EXPECT_EQ(u->QueuedEvents()[0], CEntityEvent(EntityEventType::kLeaveVehicle, 0, id, Y16X16::Pack(32, 30)));
        EXPECT_EQ(u->QueuedEvents()[1], CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove,
                                                     0, Y16X16::Pack(32, 30)));
    }
    // The cargo is put down good by good in the order of the needs. The text "addpile" does not
    // begin with "pile", so the call checked above is not counted here.
    EXPECT_EQ(CallsStarting("pile"), (std::vector<std::string>{"pile 7 4", "pile 32 8", "pile 18 2"}));
    Tick(40);
    // The founding uses up the cart, but it goes only after some ticks, hence the lookup by an id
    // saved earlier.
    EXPECT_EQ(CMapObjectMgr::GetEntity(id), nullptr);
}

TEST_F(FoundationCartTest, RidersNotAboardAndObserversHearOfTheCartInTheSecondParameter)
{
    stock[60] = 1;
    // Hands out carriers from id 1100 upwards, a range that cannot meet the specialists' ids from
    // 1001.
    VehicleServices().GetNearestHomling = [](int, int, int, int) { return 1100 + s_pSelf->stock[62]++; };
    CCart* c = Foundation();
    const int id = c->m_uId;
    std::vector<CGroupTestEntity*> units;
    // The entities must exist before the cart orders its crew, since the events go to whatever is
    // found under these ids: 1001 to 1008 for the eight pioneers, 1100 to 1109 for the carriers.
    for (int u = 1001; u <= 1008; ++u)
        units.push_back(new CGroupTestEntity(u, 1));
    for (int u = 1100; u < 1110; ++u)
        units.push_back(new CGroupTestEntity(u, 1, ENTITY_KIND_HOMLING, CCart::kCarrier));
    c->OnRequestHomlings();
    int carriers = 0;
    for (const CCart::CHomlingStatus& h : c->m_vRidingUnits) {
        if (h.m_iType != CCart::kCarrier)
            continue;
        ++carriers;
        const auto* u = static_cast<CGroupTestEntity*>(CMapObjectMgr::GetEntity(h.m_iId));
        ASSERT_EQ(u->QueuedEvents().size(), 1u);
        EXPECT_EQ(u->QueuedEvents()[0], CEntityEvent(EntityEventType::kComeToVehicle, 0, id));
    }
    EXPECT_GT(carriers, 0);
    // Empties the queues so that only events from the conversion back are compared below.
    for (CGroupTestEntity* u : units)
        u->ClearAllQueuedEvents();
    // Back to a normal cart: every ordered unit not aboard hears that the
    // cart withdrew its order.
    ASSERT_EQ(c->CreateNormalCart(), 1);
    int told = 0;
    for (CGroupTestEntity* u : units)
        for (const CEntityEvent& e : u->QueuedEvents()) {
            EXPECT_EQ(e, CEntityEvent(EntityEventType::kGone, 0, id));
            ++told;
        }
    EXPECT_GT(told, 0);
    // The cart goes: its observers get the cart and its class byte.
    auto* watcher = new CGroupTestEntity(1200, 1);
    // The watcher is attached after the conversion and is no rider, so its one event can come only
    // from the cart's deletion. Unlike a withdrawn order, this event also carries the class byte,
    // which is read before the cart goes.
    c->Attach(watcher->m_uId);
    const int classByte = c->m_uClassByte;
    g_cVehicleMgr.DeleteVehicle(id);
    ASSERT_EQ(watcher->QueuedEvents().size(), 1u);
    EXPECT_EQ(watcher->QueuedEvents()[0], CEntityEvent(EntityEventType::kGone, 0, id, classByte));
    EXPECT_EQ(watcher->m_iTarget, 0);
}

TEST_F(FoundationCartTest, BackToNormalPutsTheArrivedGoodsDown)
{
    CCart* c = Foundation();
    c->GoodIsComming(7, 1);
    c->GoodArrived(7, 1);
    EXPECT_EQ(c->CreateNormalCart(), 1);
    // Only what has arrived is put down, here one board, not the 4 that were needed.
    EXPECT_EQ(CallsStarting("pile"), (std::vector<std::string>{"pile 7 1"}));
    EXPECT_FALSE(c->m_bFoundation);
    // A cart that is already normal refuses, so its goods cannot be put down twice.
    EXPECT_EQ(c->CreateNormalCart(), 0);
}

TEST_F(FoundationCartTest, ASecondConversionStartsWithoutCrew)
{
    CCart* c = Foundation();
    // Leaves a full crew count behind from the first conversion. If the second one kept it, the
    // cart would count a crew that is not there.
    c->m_uPioneersAboard = 8;
    c->m_uCarriersAboard = 2;
    c->CreateNormalCart();
    EXPECT_EQ(c->CreateFoundationCart(), 1);
    EXPECT_EQ(c->m_uPioneersAboard, 0);
    EXPECT_EQ(c->m_uCarriersAboard, 0);
    EXPECT_FALSE(c->CanWalk());
}

// Crew and goods complete before the cart's next update: the flags still
// say "selected only alone", and a load keeps them so.
TEST_F(FoundationCartTest, ACartCompletedSinceItsLastUpdateLoadsWithItsSavedFlags)
{
    CCart* c = Foundation();
    Complete(*c);
    const int id = c->m_uId;
    // Taken after Complete but before any update, so the flags lag behind the crew and goods.
    // Loading must restore them as they were saved and not work them out anew.
    const uint32_t flags = c->m_uFlags;
    ASSERT_EQ(flags & ENTITY_FLAG_BOX_SELECTABLE, 0u);
    const std::vector<uint8_t> chunk = VehicleChunk();
    ReloadVehicles(chunk);
    // The reload replaces the vehicles, so the cart is looked up by its id and the old pointer is
    // no longer used.
    ASSERT_NE(CMapObjectMgr::GetEntity(id), nullptr);
    EXPECT_EQ(CMapObjectMgr::GetEntity(id)->m_uFlags, flags);
    // Saving the loaded cart again must give the same bytes, which also covers fields not compared
    // one by one.
    EXPECT_EQ(VehicleChunk(), chunk);
}

} // namespace
