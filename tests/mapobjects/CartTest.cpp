/*
 * Checks the cart from its six cargo slots up to whole trading trips, and that its record survives
 * saving and loading. CartTest works on the cart directly. CartTripTest puts logging callbacks
 * into the trading services and plays the part of the building role by setting jobs and sending
 * the cart off, so the strings in the call log show who was told what. Movement is scripted: a
 * test queues walking results, ticks the game and then looks at the destinations the walk was
 * started with.
 */
#include <gtest/gtest.h>

#include "VehicleTestSupport.h"
#include "support/RecordLayout.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"


namespace {

class CartTest : public VehicleTest {
protected:
    // Empty slots are included, so a comparison checks which slot holds the goods as well as how
    // much.
    static std::vector<int> Amounts(const CCart& c)
    {
        std::vector<int> v;
        for (const CCart::SSlot& s : c.m_aSlots)
            v.push_back(s.m_iAmount);
        return v;
    }
};

TEST_F(CartTest, AddGoodFillsSlotsInOrderAndTopsUpFirst)
{
    // A slot holds 8 units. 20 units fill two slots and leave 4 in the third; 60 meet a capacity
    // of 6 * 8 = 48, so 12 come back as the rest.
    struct Case {
        int n;
        int rest;
        std::vector<int> amounts;
    } cases[] = {{20, 0, {8, 8, 4, 0, 0, 0}}, {60, 12, {8, 8, 8, 8, 8, 8}}, {3, 0, {3, 0, 0, 0, 0, 0}}};
    for (const Case& k : cases) {
        CCart* c = AddCart(10, 10);
        EXPECT_EQ(c->AddGood(9, k.n), k.rest) << k.n;
        EXPECT_EQ(Amounts(*c), k.amounts) << k.n;
        // The rows share one tile, so the old cart goes and the game runs on for 40 ticks before
        // the next one is added there.
        g_cVehicleMgr.DeleteVehicle(c->m_uId);
        Tick(40);
    }
    CCart* c = AddCart(10, 10);
    c->m_aSlots[0] = {4, 2, 0};
    c->m_aSlots[3] = {9, 5, 0};
    // Slot 3 already holds five of good 9 and is topped up with 3 first; the other 3 open slot 1,
    // the first empty one. Slot 0 carries good 4 and stays untouched.
    EXPECT_EQ(c->AddGood(9, 6), 0);
    EXPECT_EQ(Amounts(*c), (std::vector<int>{2, 3, 0, 8, 0, 0}));
    EXPECT_EQ(c->GetGoodAmount(9), 11);
    // For a given good the space is what is left in slots that hold it: 8 - 3 = 5 in slot 1 and
    // nothing in slot 3. Empty slots don't count here.
    EXPECT_EQ(c->GetAvailableSpace(9), 5 + 0);
    // Without a good it is the other way round: the three empty slots give 3 * 8 = 24, and the 5
    // left in slot 1 are not added.
    EXPECT_EQ(c->GetAvailableSpace(), 24);
    EXPECT_FALSE(c->IsFull());
}

TEST_F(CartTest, TheDialogNamesTheSharedLoadRecordWithItsSlots)
{
    // Static because the callback below has no capture and could not reach a local vector; cleared
    // because it outlives one run of the test.
    static std::vector<std::pair<int, const CInfoExchange*>> s_vSent;
    s_vSent.clear();
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) { s_vSent.emplace_back(type, r); };
    CCart* c = AddCart(10, 10);
    c->AddGood(9, 10);
    // A ship's or a foundation cart's values left in the shared record.
    g_cVehicleLoadInfo.m_iInfoKind = 22;
    g_cVehicleLoadInfo.m_iPioneersNeeded = 8;
    // Entry 7 lies beyond the cart's six slots, so copying the slots alone would leave this good
    // standing. The zero expected further down holds only if FillDialog resets the rest of the
    // record too.
    g_cVehicleLoadInfo.m_aEntries[7].m_iGood = 3;
    c->FillDialog(false);
    c->FillDialog(true);
    // Comparing the pointers shows that both events hand out the same global record, not a copy of
    // it.
    EXPECT_EQ(s_vSent, (std::vector<std::pair<int, const CInfoExchange*>>{{602, &g_cVehicleLoadInfo},
                                                                           {604, &g_cVehicleLoadInfo}}));
    const CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    EXPECT_EQ(r.m_iInfoKind, 21);
    EXPECT_EQ(r.m_aEntries[0].m_iGood, 9);
    EXPECT_EQ(r.m_aEntries[0].m_iAmount, 8);
    EXPECT_EQ(r.m_aEntries[1].m_iAmount, 2);
    EXPECT_EQ(r.m_aEntries[7].m_iGood, 0);
    EXPECT_EQ(r.m_iPioneersNeeded, 0);
    EXPECT_EQ(r.m_bSettlePossible, 0);
    EXPECT_EQ(r.m_bFoundationCart, 0);
}

TEST_F(CartTest, TheVehicleRecordsLieWhereTheMenusReadThem)
{
    // These numbers fix the layout. A member added, removed or resized moves the ones behind it:
    // the load entries begin at 4 and the settle flag follows at 244, so larger entries would fail
    // that row and the load rows after it.
    ExpectRecordLayout({
        {"group menu war machines", RECORD_AT(CVehicleInfo, m_iWarMachines), 8},
        {"group menu ferries", RECORD_AT(CVehicleInfo, m_iFerries), 24},
        {"group menu other race", RECORD_AT(CVehicleInfo, m_bOtherRaceWarMachine), 28},
        {"group menu ferry selected", RECORD_AT(CVehicleInfo, m_bFerrySelected), 29},
        {"load entries", RECORD_AT(CVehicleLoadInfo, m_aEntries), 4},
        {"load settle", RECORD_AT(CVehicleLoadInfo, m_bSettlePossible), 244},
        {"load normal cart", RECORD_AT(CVehicleLoadInfo, m_bNormalCart), 246},
        {"load pioneers", RECORD_AT(CVehicleLoadInfo, m_iPioneersLoaded), 248},
        {"load carriers needed", RECORD_AT(CVehicleLoadInfo, m_iCarriersNeeded), 260},
        {"ferry gardeners", RECORD_AT(CFerryLoadInfo, m_iGardeners), 4},
        {"ferry swordsmen", RECORD_AT(CFerryLoadInfo, m_iSwordsmen), 20},
        {"ferry carts", RECORD_AT(CFerryLoadInfo, m_iCarts), 44},
        {"ferry places", RECORD_AT(CFerryLoadInfo, m_iPlacesUsed), 52},
        {"magic slots", RECORD_AT(CMagicSpellSideBarInfo, m_aSlots), 4},
        {"magic slots size", static_cast<int>(sizeof(CMagicSpellSideBarInfo::m_aSlots)), 128},
        {"group classes", RECORD_AT(CGroupSideBarInfo, m_aClasses), 4},
        {"group classes size", static_cast<int>(sizeof(CGroupSideBarInfo::m_aClasses)), 40},
    });
}

TEST_F(CartTest, RemoveGoodEmptiesSlotsAndReturnsTheShortfall)
{
    CCart* c = AddCart(10, 10);
    c->AddGood(9, 12);  // 8 and 4
    // Slots are emptied from the front: 8 from slot 0, then 2 of the 4 in slot 1. An emptied slot
    // also loses its good number, which makes it free for another good.
    EXPECT_EQ(c->RemoveGood(9, 10), 0);
    EXPECT_EQ(c->m_aSlots[0].m_iGood, 0);
    EXPECT_EQ(c->m_aSlots[0].m_iAmount, 0);
    EXPECT_EQ(c->m_aSlots[1].m_iAmount, 2);
    // Two units are left, so asking for 5 returns a shortfall of 3. That empties the cart, and the
    // target bits must go with the last unit.
    EXPECT_EQ(c->RemoveGood(9, 5), 3);
    EXPECT_FALSE(c->m_uFlags & ENTITY_FLAG_TARGET_BITS);
}

TEST_F(CartTest, CargoFlagsOnlyWhenLoadedAndNotNeutral)
{
    CCart* c = AddCart(10, 10);
    c->SetNeutralTraderStatus(true);
    c->AddGood(9, 4);
    EXPECT_EQ(c->m_uFlags & ENTITY_FLAG_TARGET_BITS, 0u);
    c->ClearNeutralTraderStatus();
    // One more unit is loaded before the flags are looked at, so the test makes no statement about
    // the flags right after the neutral status is cleared.
    c->AddGood(9, 1);
    EXPECT_EQ(c->m_uFlags & ENTITY_FLAG_TARGET_BITS, ENTITY_FLAG_TARGET_BITS);
}

// A trading role that logs its calls and drives the trip as the buildings do.
class CartTripTest : public CartTest {
protected:
    // The callbacks have no captures and report through the shared call log. Where an argument is
    // left out of the text, no test here can see it; the third one is logged for VehicleArrived
    // alone.
    void SetUp() override
    {
        CartTest::SetUp();
        STradingRoleCalls& t = VehicleServices().Trading;
        t.VehicleArrived = [](int b, int v, int k) { Call("arrived " + std::to_string(b) + " " + std::to_string(k)); };
        t.VehicleArrivedAtTarget = [](int b, int, int) { Call("at target " + std::to_string(b)); };
        t.VehicleArriveCancel = [](int b, int, int) { Call("cancel " + std::to_string(b)); };
        t.RegisterIncomingTrader = [](int b, int, int, bool) { Call("register " + std::to_string(b)); };
        t.UnregisterIncomingTrader = [](int b, int, int) { Call("unregister " + std::to_string(b)); };
        // The ensign is taken to be the building's own position, so the walk to the source ends at
        // (20, 10) and the one to the target at (40, 10).
        VehicleServices().BuildingEnsign = [](int b) {
            return Y16X16::Pack(CMapObjectMgr::GetEntity(b)->X(), CMapObjectMgr::GetEntity(b)->Y());
        };
        source = Building(20, 10);
        target = Building(40, 10);
    }
    int Building(int x, int y)
    {
        auto* b = new CGroupTestEntity(CMapObjectMgr::GetFreeSlot(), 1, ENTITY_KIND_BUILDING, 30);
        b->m_iPosition = Y16X16::Pack(x, y);
        return b->m_uId;
    }
    int source = 0;
    int target = 0;
};

TEST_F(CartTripTest, ATripRunsTheTradeJobsWithTheArrivalCalls)
{
    CCart* c = AddCart(10, 10);
    CScriptedWalking* w = Script(*c);
    // The role sends the cart to its ensign.
    c->SetDepartBuildingID(source);
    c->SetTargetBuildingID(target);
    c->SetJobType(2);
    c->m_iHomePosition = c->m_iPosition;
    c->SetGoToSource(true);
    c->MoveTo(20, 10, 0);
    // Two scripted steps; the arrival is expected once the second has been used up.
    w->m_dResults = {0, 0x20 | 8};
    Tick(30);
    EXPECT_EQ(CallsStarting("arrived"), (std::vector<std::string>{"arrived " + std::to_string(source) + " 3"}));
    EXPECT_EQ(w->m_vInits.back(), Y16X16::Pack(20, 10));
    // Loading, then off to the target.
    c->SetJobType(4);
    EXPECT_TRUE(c->IsSpaceAvailable(9));
    c->AddGood(9, 12);
    c->SetJobType(1);
    c->MoveToTarget();
    w->m_dResults = {0, 0x20 | 8};
    Tick(30);
    EXPECT_EQ(w->m_vInits.back(), Y16X16::Pack(40, 10));
    // The departure building is the one told that its cart is at the target, while the plain
    // arrival call goes to the target building itself.
    EXPECT_EQ(CallsStarting("at target"), (std::vector<std::string>{"at target " + std::to_string(source)}));
    EXPECT_EQ(CallsStarting("arrived").back(), "arrived " + std::to_string(target) + " 3");
    EXPECT_FALSE(c->m_bHeadingForTarget);
    // Unloading, then home.
    c->SetJobType(3);
    c->RemoveGood(9, c->GetGoodAmount(9));
    c->ClearNeutralTraderStatus();
    c->SetJobType(0);
    // With the cart empty and job 0, going home ends the trip: both building ids are cleared.
    c->TryToGoHome();
    EXPECT_EQ(c->GetDepartBuildingID(), 0);
    EXPECT_EQ(c->GetTargetBuildingID(), 0);
}

// The trade job the cart gives itself when a building of its trip goes.
TEST_F(CartTripTest, ABuildingOfTheTripGoingSetsTheTradeJob)
{
    struct SCase {
        const char* name;
        bool target;       // the target goes, else the departure building
        bool departure;    // a departure building is set
        bool departureGone;  // it is no building any more
        bool toDeparture;  // heading for the departure building
        int job;           // the trade job afterwards
        int headingForTarget;  // -1: not looked at
    };
    // The job stays 1 as long as the cart still has a building to go to, and falls to 0 when the
    // trip has lost its point. A lost departure building matters only while the cart is on its way
    // there; once it heads for the target it carries on.
    const SCase cases[] = {
        {"target gone, no departure", true, false, false, false, 0, -1},
        {"target gone, back to the departure", true, true, false, false, 1, 1},
        {"target gone, departure gone too", true, true, true, false, 0, -1},
        {"departure gone on the way there", false, true, false, true, 0, -1},
        {"departure gone on the way to the target", false, true, false, false, 1, 1},
    };
    int row = 0;
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        // The rows use y = 10, 15, 20, 25 and 30, so no cart stands on the tile of an earlier one.
        CCart* c = AddCart(10, 10 + 5 * row++);
        ASSERT_NE(c, nullptr);
        Script(*c);
        c->SetTargetBuildingID(target);
        c->SetDepartBuildingID(k.departure ? source : 0);
        c->SetJobType(1);
        c->SetGoToSource(k.toDeparture);
        c->SetGoToTarget(!k.toDeparture);
        // The entity keeps its id and is merely no building any more, which is what the cart has
        // to notice. The kind is put back at the end of the row because the rows share this
        // source.
        CMapObjectMgr::GetEntity(source)->m_uKind = k.departureGone ? 0 : ENTITY_KIND_BUILDING;
        if (k.target)
            c->TargetBuildingDestroyed();
        else
            c->DepartBuildingDestroyed();
        EXPECT_EQ(c->GetJobType(), k.job);
        if (k.headingForTarget >= 0) {
            EXPECT_EQ(c->m_bHeadingForTarget, k.headingForTarget);
        }
        CMapObjectMgr::GetEntity(source)->m_uKind = ENTITY_KIND_BUILDING;
        c->Delete();
        Tick(2);
    }
}

TEST_F(CartTripTest, AnAttackedLoadedCartDropsItsGoodsAndTurnsBack)
{
    CCart* c = AddCart(10, 10);
    Script(*c);
    c->SetDepartBuildingID(source);
    c->SetTargetBuildingID(target);
    c->AddGood(9, 20);
    const int health = c->Amount();
    // The hit costs the load instead of health. Twenty units lie in slots of 8, 8 and 4, and three
    // piles of those sizes are dropped.
    c->Decrease(50);
    EXPECT_EQ(c->Amount(), health);
    EXPECT_EQ(CallsStarting("pile"), (std::vector<std::string>{"pile 9 8", "pile 9 8", "pile 9 4"}));
    EXPECT_EQ(c->GetGoodAmount(9), 0);
    EXPECT_EQ(c->GetTargetBuildingID(), source);
    EXPECT_EQ(c->GetDepartBuildingID(), 0);
    EXPECT_TRUE(c->m_bHeadingForTarget);
    // The old target loses its registration and the source gains one, since the source is now the
    // target. The prefix "register" does not match the "unregister" lines, so the two checks don't
    // mix.
    EXPECT_EQ(CallsStarting("unregister"), (std::vector<std::string>{"unregister " + std::to_string(target)}));
    EXPECT_EQ(CallsStarting("register"), (std::vector<std::string>{"register " + std::to_string(source)}));
}

TEST_F(CartTest, APatrolOrderLeavesTheCartIdle)
{
    CCart* c = AddCart(10, 10);
    CScriptedWalking* w = Script(*c);
    c->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove,
                             CVehicle::ORDER_PATROL, Y16X16::Pack(30, 30)));
    // Three ticks give the event time to be handled; an empty m_vInits then shows that no walk was
    // ever started.
    Tick(3);
    EXPECT_EQ(c->m_iJobKind, CVehicle::JOB_IDLE);
    EXPECT_TRUE(w->m_vInits.empty());
}

TEST_F(CartTest, RecordsRoundTripThroughTheVehicleChunk)
{
    CCart* a = AddCart(10, 10, 1, 2);
    a->AddGood(9, 13);
    a->NewDestination(30, 30, CVehicle::ORDER_PATROL);
    a->SetGroupFlags(0x24);
    a->m_cObservers.Attach(a->m_uId, 4000);
    CCart* b = AddCart(30, 30, 2, 5, true);
    b->AddBuildingMaterial(7);
    const std::vector<uint8_t> chunk = VehicleChunk();
    const uint64_t hash = g_cVehicleMgr.StateHash();
    // The ids are kept because a and b must not be used after the reload; the loaded carts are
    // looked up anew.
    const int ida = a->m_uId, idb = b->m_uId;
    ReloadVehicles(chunk);
    CCart* la = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(ida));
    CCart* lb = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(idb));
    ASSERT_NE(la, nullptr);
    ASSERT_NE(lb, nullptr);
    EXPECT_EQ(la->GetGoodAmount(9), 13);
    EXPECT_EQ(la->GetGroupFlags(), 0x24);
    EXPECT_EQ(la->m_iLoopStart, 1);
    EXPECT_EQ(lb->m_uDelivered, 1);
    EXPECT_EQ(g_cVehicleMgr.Count(2, VEHICLE_CART, 1), 1);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 1);
    // Saving once more and comparing bytes and hash also covers stored fields that have no check
    // of their own above.
    EXPECT_EQ(VehicleChunk(), chunk);
    EXPECT_EQ(g_cVehicleMgr.StateHash(), hash);
}

} // namespace
