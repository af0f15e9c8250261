/*
 * Drives one transport ship through its cargo slots, its trips between two harbours, its side-bar
 * record and its save record. The fixture puts the ship on the lake with a scripted walker, stands
 * two test buildings in as harbours and replaces the vehicle services with ones that log each
 * trading call. Tests of a trip start from UnderWay(), which sets both harbours, loads cargo and
 * then empties the logs, so they compare only what their own step causes. Burn() takes a harbour
 * away in the middle of a trip.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ShipTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleInfoRecords.h"

namespace {

// Two different goods, neither of them 0, since a slot with good 0 counts as empty.
constexpr int kA = 9;
constexpr int kB = 12;

class TransportShipTest : public ShipTest {
protected:
    void SetUp() override
    {
        ShipTest::SetUp();
        ship = AddTransport(35, 35);
        ASSERT_NE(ship, nullptr);
        walk = Script(*ship);
        SVehicleServices& s = VehicleServices();
        // A harbour's ship place lies 10 east of it, its approach 12 east.
        s.BuildingShipPosition = [](int b) { return CMapObjectMgr::GetEntity(b)->m_iPosition + 10; };
        // The offset is added to the packed position and moves x alone: for the harbour at (17,
        // 30) the ship place is (27, 30) and the approach (29, 30), both in the lake, which starts
        // at x 20. The two differ so that a test can tell which one a route leads to.
        s.BuildingShipApproach = [](int b) { return CMapObjectMgr::GetEntity(b)->m_iPosition + 12; };
        STradingRoleCalls& t = s.Trading;
        t.VehicleArrived = [](int b, int v, int k) { Call(Format("arrived", b, v, k)); };
        t.VehicleArrivedAtTarget = [](int b, int v, int k) { Call(Format("arrived at target", b, v, k)); };
        t.RegisterIncomingTrader = [](int b, int v, int k, bool) { Call(Format("register", b, v, k)); };
        t.UnregisterIncomingTrader = [](int b, int v, int k) { Call(Format("unregister", b, v, k)); };
        depart = Building(17, 30, 40, "depart");
        target = Building(17, 45, 40, "target");
    }
    // Builds the logged lines as well as the expected ones, so the two cannot drift apart in form.
    static std::string Format(const char* what, int b, int v, int k)
    {
        return std::string(what) + " " + std::to_string(b) + " " + std::to_string(v) + " " + std::to_string(k);
    }
    std::string Slots() const
    {
        std::string s;
        // One mark for each slot in order, so gaps show. Any good other than kA prints as b, which
        // holds only while the tests load no third good.
        for (const auto& slot : ship->m_aSlots)
            s += slot.m_iGood ? std::to_string(slot.m_iAmount) + (slot.m_iGood == kA ? "a " : "b ") : "- ";
        return s;
    }
    // Trading from depart to target, loaded and under way.
    void UnderWay()
    {
        ship->SetDepartHarbourID(depart->m_uId);
        ship->SetTargetHarbourID(target->m_uId);
        // Away from both harbours and their approaches, so a route home can be told from a route
        // to a harbour.
        ship->m_iHomePosition = Y16X16::Pack(40, 40);
        ship->AddGood(kA, 12);
        ship->SetJobType(CTransportShip::JOB_TYPE_CARRYING);
        walk->m_dResults = {8, 8, 8, 8, 8, 8, 8, 8};
        ship->MoveToTarget();
        Tick();
        // Whatever the set-up itself logged is dropped, as the tests compare whole lists of calls.
        s_vCalls.clear();
        walk->m_vInits.clear();
    }
    void Burn(CTestEntity* harbour)
    {
        // The kind goes first, so by the time the ship handles the event the id no longer leads to
        // a building. The entity stays in the table, and tests can still read its id and position.
        harbour->m_uKind = 0;
        ship->SetEvent(CEntityEvent(EntityEventType::kGone, 0, harbour->m_uId));
        Tick();
    }

    CTransportShip* ship = nullptr;
    CScriptedWalking* walk = nullptr;
    CTestEntity* depart = nullptr;
    CTestEntity* target = nullptr;
};

TEST_F(TransportShipTest, CargoFillsSlotsOfEight)
{
    struct Op {
        bool add;
        int good;
        int n;
        // What AddGood could not stow or RemoveGood could not find: 70 into 8 slots of 8 leaves 6,
        // and 5 off with 3 aboard leaves 2.
        int rest;
    };
    struct Case {
        const char* what;
        std::vector<Op> ops;
        const char* slots;
    } cases[] = {
        {"20 of a", {{true, kA, 20, 0}}, "8a 8a 4a - - - - - "},
        {"70 of a", {{true, kA, 70, 6}}, "8a 8a 8a 8a 8a 8a 8a 8a "},
        {"a, b, a", {{true, kA, 5, 0}, {true, kB, 5, 0}, {true, kA, 5, 0}}, "8a 5b 2a - - - - - "},
        {"then 9 of a off",
         {{true, kA, 5, 0}, {true, kB, 5, 0}, {true, kA, 5, 0}, {false, kA, 9, 0}},
         "- 5b 1a - - - - - "},
        {"more off than aboard", {{true, kB, 3, 0}, {false, kB, 5, 2}}, "- - - - - - - - "},
    };
    // In "a, b, a" the second 5 a top up the first slot with 3 and put 2 in the third. Taking 9
    // off then empties the first slot and takes 1 from the third; the slots behind do not move up.
    for (const Case& c : cases) {
        for (auto& slot : ship->m_aSlots)
            slot = {};
        for (const Op& op : c.ops)
            EXPECT_EQ(op.add ? ship->AddGood(op.good, op.n) : ship->RemoveGood(op.good, op.n), op.rest) << c.what;
        EXPECT_EQ(Slots(), c.slots) << c.what;
    }
    EXPECT_EQ(ship->GetGoodAmount(kB), 0);
}

TEST_F(TransportShipTest, SpaceQueries)
{
    ship->AddGood(kA, 13);
    EXPECT_EQ(ship->GetGoodAmount(kA), 13);
    EXPECT_TRUE(ship->HasLoadGood(kA));
    EXPECT_FALSE(ship->HasLoadGood(kB));
    // 13 lie as 8 and 5, so 3 is the room left in the started slot. The six empty slots are not
    // counted here but by the call without a good.
    EXPECT_EQ(ship->GetAvailableSpace(kA), 3);
    EXPECT_EQ(ship->GetAvailableSpace(), 6 * 8);
    EXPECT_TRUE(ship->IsSpaceAvailable(kB));
}

// An ordinary ship is full with all 64 places taken, and 56 still leave a slot. For a neutral
// trader two slots in use are enough, even when the second holds a single unit.
TEST_F(TransportShipTest, FullnessOfOrdinaryShipsAndNeutralTraders)
{
    struct Case {
        bool neutral;
        std::vector<std::pair<int, int>> loads;
        bool full;
    } cases[] = {
        {false, {{kA, 64}}, true},
        {false, {{kA, 56}}, false},
        {true, {{kA, 8}}, false},
        {true, {{kA, 8}, {kB, 1}}, true},
        {true, {{kA, 16}}, true},
        {true, {}, false},
    };
    for (const Case& c : cases) {
        for (auto& slot : ship->m_aSlots)
            slot = {};
        ship->m_bNeutralTrader = c.neutral;
        for (auto [g, n] : c.loads)
            ship->AddGood(g, n);
        EXPECT_EQ(ship->IsFull(), c.full) << c.neutral << " " << Slots();
    }
}

TEST_F(TransportShipTest, NeutralTradingAlternatesItsState)
{
    // Set beforehand, so that the clearing by the first call can be seen.
    ship->m_uFlags |= ENTITY_FLAG_TARGET_BITS;
    ship->SetNeutralTraderStatus(true);
    EXPECT_EQ(ship->m_iTradeState, 1);
    EXPECT_FALSE(ship->m_uFlags & ENTITY_FLAG_TARGET_BITS);
    // Repeating the same call is not idle: the state goes 0, 1, 2, 1, and only false brings it
    // back to 0.
    ship->SetNeutralTraderStatus(true);
    EXPECT_EQ(ship->m_iTradeState, 2);
    ship->SetNeutralTraderStatus(true);
    EXPECT_EQ(ship->m_iTradeState, 1);
    ship->SetNeutralTraderStatus(false);
    EXPECT_EQ(ship->m_iTradeState, 0);
    EXPECT_EQ(ship->m_bNeutralTrader, 0);
}

TEST_F(TransportShipTest, ArrivalIsReportedToBothHarbours)
{
    UnderWay();
    Tick(60);
    EXPECT_EQ(ship->m_iJobKind, CVehicle::JOB_IDLE);
    // The order counts: the target hears of the arrival first, then the harbour of departure.
    EXPECT_EQ(s_vCalls, (std::vector<std::string>{Format("arrived", target->m_uId, ship->m_uId, 1),
                                                  Format("arrived at target", depart->m_uId, ship->m_uId, 1)}));
}

TEST_F(TransportShipTest, ABurntTargetSendsTheShipBackAndBothGoneDropTheCargo)
{
    UnderWay();
    Burn(target);
    EXPECT_EQ(ship->m_iTargetHarbour, depart->m_uId);
    EXPECT_EQ(ship->m_iDepartHarbour, 0);
    EXPECT_EQ(ship->GetGoodAmount(kA), 12);
    // The whole list is compared, so the ship registers at its new target and sends no unregister
    // call to the burnt one.
    EXPECT_EQ(s_vCalls, std::vector<std::string>{Format("register", depart->m_uId, ship->m_uId, 1)});
    ASSERT_FALSE(walk->m_vInits.empty());
    EXPECT_EQ(walk->m_vInits.back(), depart->m_iPosition + 12);
    s_vCalls.clear();
    Burn(depart);
    EXPECT_EQ(ship->GetGoodAmount(kA), 0);
    // With no harbour left the ship becomes free, makes no trading call and heads for its home
    // position.
    EXPECT_EQ(ship->m_iTargetHarbour, 0);
    EXPECT_EQ(ship->GetJobType(), CTransportShip::JOB_TYPE_FREE);
    EXPECT_TRUE(s_vCalls.empty());
    EXPECT_EQ(walk->m_vInits.back(), Y16X16::Pack(40, 40));
}

TEST_F(TransportShipTest, ALostWayTurnsBackLikeABurntTarget)
{
    UnderWay();
    // Replaces the queued results, so the walker's next answer is the lost way.
    walk->m_dResults = {0x48};
    Tick(20);
    EXPECT_EQ(ship->m_iTargetHarbour, depart->m_uId);
    // Unlike a burnt harbour, this target still stands, so the ship has to withdraw its
    // registration there.
    EXPECT_EQ(CallsStarting("unregister"), std::vector<std::string>{Format("unregister", target->m_uId, ship->m_uId, 1)});
}

TEST_F(TransportShipTest, GoingHomeLosesTheCargo)
{
    UnderWay();
    ship->TryToGoHome();
    // Cargo and target are gone at once, before any tick; the going-home mark stays until the trip
    // has ended.
    EXPECT_EQ(ship->GetGoodAmount(kA), 0);
    EXPECT_EQ(ship->m_bGoingHome, 1);
    EXPECT_EQ(ship->m_iTargetHarbour, 0);
    Tick(60);
    EXPECT_EQ(ship->m_bGoingHome, 0);
}

TEST_F(TransportShipTest, TheSideBarShowsTheSlots)
{
    ship->m_uFlags |= ENTITY_FLAG_SELECTED_ALONE_MARK;
    std::vector<std::string> sent;
    VehicleServices().SendGuiEvent = [](int type, const CInfoExchange* r) {
        // Gives -1 for any record but the shared one, so the expected line also proves which
        // record was sent.
        Call("gui " + std::to_string(type) + " " + std::to_string(r == &g_cVehicleLoadInfo ? r->m_iInfoKind : -1));
    };
    // A foundation cart's flags and crew left in the shared record.
    g_cVehicleLoadInfo.m_bFoundationCart = 1;
    g_cVehicleLoadInfo.m_iPioneersLoaded = 8;
    // 10 b fill the first slot with 8 and the second with 2, which is why entry 1 shows 2. Both
    // slots change, yet one event is expected.
    ship->AddGood(kB, 10);
    EXPECT_EQ(CallsStarting("gui"), std::vector<std::string>{"gui 604 22"});
    EXPECT_EQ(g_cVehicleLoadInfo.m_bFoundationCart, 0);
    EXPECT_EQ(g_cVehicleLoadInfo.m_iPioneersLoaded, 0);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[1].m_iGood, kB);
    EXPECT_EQ(g_cVehicleLoadInfo.m_aEntries[1].m_iAmount, 2);
}

TEST_F(TransportShipTest, TheRecordRoundTripsAndOtherVersionsAreInvalid)
{
    UnderWay();
    ship->SetNeutralTraderStatus(true);
    // Puts a walking of the ship's own kind in place of the scripted one, so that the record is
    // stored with it.
    ship->SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(ship->Props()[SVehicleProperties::kWalkingKind]), 1));
    const std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& ch) { ship->Store(ch); });
    auto load = [](std::vector<uint8_t> bytes) {
        CJ6MemChunk in;
        in.InitLoadData(bytes.data(), static_cast<unsigned>(bytes.size()));
        // The record opens with its class word, which is read off here because the constructor
        // starts behind it.
        in.LoadUnsigned32();
        return std::unique_ptr<CTransportShip>(new CTransportShip(in));
    };
    const int id = ship->m_uId;
    // The loaded ship carries the same id, so the first one leaves the vehicle lists, the map and
    // the entity table before the load.
    g_cVehicleMgr.CheckOutVehicle(id);
    ship->RemoveVehicle(ship->m_iPosition);
    mgr->Destroy(id);
    ship = nullptr;
    {
        // The block ends this ship's life before the damaged record, with the same id, is loaded.
        auto loaded = load(b);
        EXPECT_EQ(loaded->m_iTargetHarbour, target->m_uId);
        EXPECT_EQ(loaded->m_iDepartHarbour, depart->m_uId);
        EXPECT_EQ(loaded->m_iHomePosition, Y16X16::Pack(40, 40));
        EXPECT_EQ(loaded->m_bGoToTarget, 1);
        EXPECT_EQ(loaded->GetJobType(), CTransportShip::JOB_TYPE_CARRYING);
        EXPECT_EQ(loaded->GetGoodAmount(kA), 12);
        EXPECT_EQ(loaded->m_bNeutralTrader, 1);
        EXPECT_EQ(loaded->m_iTradeState, 1);
    }
    // The transport version stands after the ship's 8 bytes, 125 from the end.
    std::vector<uint8_t> bad = b;
    // Counted from the end, so a change in the size of anything stored after the version moves
    // this offset.
    bad[b.size() - 125] = 3;
    EXPECT_THROW(load(bad), CJ6InvalidMapException);
}

} // namespace
