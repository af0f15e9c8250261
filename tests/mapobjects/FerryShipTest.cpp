/*
 * Tests a ferry's bookings, loading, unloading, saving and loss beside a shore, with movement
 * played from a script. Request books a unit and counts its size in m_iRegisteredSize; once the
 * unit has come to the ferry it is taken aboard and counted in m_iLoadedSize as well, and Unload
 * takes it out of both. The fixture supplies one idle ferry and its walking script, while events
 * wait in queues until Tick delivers them. Service calls are recorded in the shared list s_vCalls,
 * which some tests clear first so that later checks see only what the next action caused.
 */
#include <gtest/gtest.h>

#include "ShipTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "world/Grid.h"

namespace {

// The ferry lies 8 from the western shore (x 19), whose nearest element
// to it is (19, 31).
class FerryShipTest : public ShipTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before a ferry can be added, and the two services are
        // replaced last, so they record rather than reach a real side bar or real people. A null
        // record is logged as kind -1.
        ShipTest::SetUp();
        ferry = AddFerry(27, 35);
        ASSERT_NE(ferry, nullptr);
        walk = Script(*ferry);
        Tick(10);  // the ferry settles into idling, one step a tick
        SVehicleServices& s = VehicleServices();
        s.SendGuiEvent = [](int type, const CInfoExchange* r) {
            Call("gui " + std::to_string(type) + " " + std::to_string(r ? r->m_iInfoKind : -1));
        };
        s.DeleteHomling = [](int id) { Call("delete homling " + std::to_string(id)); };
    }
    // A cart taken aboard as the ferry's loading does it.
    CCart* CartAboard(int x, int y)
    {
        // The cart must leave the map before it is reloaded: RemoveVehicle frees its elements and
        // position 0 marks it as standing nowhere. EmergencyReload then books and loads it in one
        // go, without Request or a sail, adding 5 to both sizes.
        CCart* c = AddCart(x, y);
        Script(*c);
        c->RemoveVehicle(c->m_iPosition);
        c->m_iPosition = 0;
        ferry->EmergencyReload(c->m_uId);
        return c;
    }
    // Takes packed positions, as m_iPosition holds them, and passes the x and y offsets on to the
    // grid's own distance.
    static int Distance(int a, int b) { return Grid::Distance(Y16X16::X(a) - Y16X16::X(b), Y16X16::Y(a) - Y16X16::Y(b)); }

    CFerryShip* ferry = nullptr;
    CScriptedWalking* walk = nullptr;
};

TEST_F(FerryShipTest, RequestResults)
{
    // The distances are measured from the ferry at (27, 35). For (5, 63) the offsets are -22 and
    // 28, of opposite sign, so they add up to 50; for (6, 63) they give 21 + 28 = 49, the last
    // distance accepted.
    CTestEntity* near = Person(10, 35, "near");
    CTestEntity* foreign = Person(10, 36, "foreign", 2);
    CTestEntity* far = Person(5, 63, "far");     // 50 away
    CTestEntity* edge = Person(6, 63, "edge");   // 49 away
    CFerryShip* building = AddShip<CFerryShip>(27, 30, VEHICLE_FERRY, 1, true);
    CFerryShip* open = AddFerry(36, 35);         // 14 from every shore
    struct Case {
        const char* what;
        CFerryShip* ferry;
        int id;
        int expected;
    } cases[] = {
        {"not ready", building, near->m_uId, CFerryShip::REQUEST_NOT_POSSIBLE},
        {"no such unit", ferry, 999, CFerryShip::REQUEST_NOT_POSSIBLE},
        {"a building", ferry, Building(5, 5, 31)->m_uId, CFerryShip::REQUEST_NOT_POSSIBLE},
        {"no shore within 10", open, near->m_uId, CFerryShip::REQUEST_NOT_POSSIBLE},
        {"another player's", ferry, foreign->m_uId, CFerryShip::REQUEST_REFUSED},
        {"50 away", ferry, far->m_uId, CFerryShip::REQUEST_NOT_POSSIBLE},
        {"49 away", ferry, edge->m_uId, CFerryShip::REQUEST_ACCEPTED},
        {"accepted", ferry, near->m_uId, CFerryShip::REQUEST_ACCEPTED},
        {"again", ferry, near->m_uId, CFerryShip::REQUEST_REFUSED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ferry->Request(ENTITY_KIND_HOMLING, c.id), c.expected) << c.what;
    // Only "edge" and "near" were accepted, at one place each; a refused request must leave no
    // trace in the size.
    EXPECT_EQ(ferry->m_iRegisteredSize, 2);
    EXPECT_EQ(ferry->m_iLoadState, CFerryShip::LOAD_ON_ARRIVAL);
    Tick(2);
    // The accepted unit is told with event 24, and the second request for it adds no second event.
    // The refused foreign unit hears nothing.
    EXPECT_EQ(EventsOf("near"), std::vector<std::string>{"24"});
    EXPECT_TRUE(EventsOf("foreign").empty());
}

TEST_F(FerryShipTest, TwelveRegisteredRefusesACartAndTakesThreePeople)
{
    // The size is set by hand with no cargo entries behind it, so only the room check is tested. A
    // cart needs 5 places and 12 + 5 = 17 exceeds the 15 there are, while people take one each:
    // 13, 14, 15, and the fourth finds no room.
    ferry->m_iRegisteredSize = 12;
    CCart* cart = AddCart(10, 30);
    EXPECT_EQ(ferry->Request(ENTITY_KIND_WHEELER, cart->m_uId), CFerryShip::REQUEST_NO_ROOM);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ferry->Request(ENTITY_KIND_HOMLING, Person(10, 36 + i, "p" + std::to_string(i))->m_uId),
                  CFerryShip::REQUEST_ACCEPTED);
    EXPECT_EQ(ferry->Request(ENTITY_KIND_HOMLING, Person(10, 40, "p3")->m_uId), CFerryShip::REQUEST_NO_ROOM);
    EXPECT_EQ(ferry->m_iRegisteredSize, 15);
}

// An idle ferry sent for one unit sails to it and takes it aboard; the
// start of that very sail does not send the unit away.
TEST_F(FerryShipTest, AnIdleFerrySentForOneUnitLoadsIt)
{
    CTestEntity* p = Person(10, 35, "p");
    // Three scripted step results keep the ferry sailing for a few ticks, so that the unit can
    // reach the meeting point while the ferry is still under way.
    walk->m_dResults = {8, 8, 8};
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
    Tick();
    EXPECT_EQ(ferry->m_iJobKind, CVehicle::JOB_WALK);
    ASSERT_EQ(ferry->m_vCargo.size(), 1u);
    EXPECT_EQ(ferry->m_vCargo[0].m_iCount, 1);
    EXPECT_EQ(ferry->m_vCargo[0].m_iUnloadPosition, 0);
    ferry->EntityEnter(p->m_uId);  // the unit reached the meeting point
    EXPECT_FALSE(ferry->m_vCargo[0].m_bLoaded) << "waits while the ferry sails";
    // Arrival is what loads a unit that entered early: only now does it count in m_iLoadedSize,
    // leave the map and let the load state fall back to LOAD_NONE, as nobody else is awaited.
    Tick(4);
    EXPECT_EQ(ferry->m_iJobKind, CVehicle::JOB_IDLE);
    EXPECT_TRUE(ferry->m_vCargo[0].m_bLoaded);
    EXPECT_EQ(ferry->m_iLoadedSize, 1);
    EXPECT_EQ(ferry->m_iLoadState, CFerryShip::LOAD_NONE);
    EXPECT_TRUE(p->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_EQ(At(10, 35), 0);
    std::vector<std::string> events = EventsOf("p");
    // Event 7 is what a released unit receives in the move order test below. Setting sail for the
    // meeting point must not send it, or the ferry would drop the very unit it was called for.
    EXPECT_EQ(std::count(events.begin(), events.end(), "7"), 0);
}

TEST_F(FerryShipTest, AMoveOrderReleasesThoseNotAboard)
{
    CTestEntity* p = Person(10, 35, "p");
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
    Tick();  // the ferry arrives at once and waits
    // The script is filled only after the first sail is over, so these steps belong to the
    // player's move order and not to the trip to the unit.
    walk->m_dResults = {8, 8};
    ferry->MoveTo(40, 40, 0);
    Tick();
    EXPECT_TRUE(ferry->m_vCargo.empty());
    EXPECT_EQ(ferry->m_iRegisteredSize, 0);
    // The booking is gone one tick after the order, but the unit's own event is still queued and
    // needs this further tick to be handled.
    Tick();
    EXPECT_EQ(EventsOf("p"), (std::vector<std::string>{"24", "7"}));
}

TEST_F(FerryShipTest, AWheelersMoveOntoTheFerryBecomesARequestAndBoardsOnArrival)
{
    CCart* cart = AddCart(15, 31);
    ASSERT_EQ(ferry->GetMeetingPointXY(ENTITY_KIND_WHEELER, cart->m_uId), Y16X16::Pack(19, 31));
    CScriptedWalking* cw = Script(*cart);
    cw->m_dResults = {0, 0, 0, 0x20 | 0};  // four steps east reach it
    // The cart is not asked to board; it merely gets a move order whose target lies on the ferry
    // at (27, 35). The order has to be turned into a booking, with the meeting point (19, 31) on
    // the shore as the place to drive to.
    cart->SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove,
                                0, Y16X16::Pack(26, 35), Y16X16::Pack(27, 36)));
    Tick(10);
    EXPECT_TRUE(ferry->HasRegisterdCargo(cart->m_uId));
    // A cart counts 5 places from the moment it is booked, long before it is aboard.
    EXPECT_EQ(ferry->m_iRegisteredSize, 5);
    Tick(60);
    EXPECT_TRUE(cart->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_EQ(cart->m_iPosition, 0);
    EXPECT_EQ(ferry->m_iLoadedSize, 5);
    EXPECT_EQ(At(19, 31), 0);
    // Observer target 0 links the cart to its ferry while it is on the way, and boarding must
    // clear it.
    EXPECT_EQ(cart->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(0)), 0);
}

TEST_F(FerryShipTest, AFerryGoneBeforeTheVehicleArrivesLeavesTheBooking)
{
    CCart* cart = AddCart(15, 31);
    CScriptedWalking* cw = Script(*cart);
    cw->m_dResults = {0x20 | 8};  // it arrives where it stands
    const int gone = 4000;
    ASSERT_EQ(CMapObjectMgr::GetEntity(gone), nullptr);
    cart->SetObserverTarget(static_cast<T_OBSERVER_TARGET>(0), gone);
    // With the ferry position equal to its own position, the cart counts as having reached the
    // meeting point as soon as its move ends, and then looks for a ferry whose id belongs to no
    // entity.
    cart->m_iFerryPosition = cart->m_iPosition;
    cart->MoveTo(16, 31, 0);
    Tick(10);
    // Confirms that the cart did end its move on the meeting point, so the checks below really
    // cover a missing ferry and not a cart that never arrived.
    ASSERT_EQ(cart->m_iFerryPosition, cart->m_iPosition);
    EXPECT_EQ(cart->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(0)), gone);
    EXPECT_TRUE(cart->m_uFlags & 0x20);
}

TEST_F(FerryShipTest, TwoVehiclesUnloadedTogetherShareNoNeighbour)
{
    CCart* a = CartAboard(5, 5);
    CCart* b = CartAboard(5, 15);
    ASSERT_EQ(ferry->m_iLoadedSize, 10);
    ferry->Unload();
    // Unload empties the books at once, while the carts get their places on the map only when
    // their queued events are handled in the ticks below.
    EXPECT_EQ(ferry->m_iLoadedSize, 0);
    EXPECT_EQ(ferry->m_iRegisteredSize, 0);
    EXPECT_TRUE(ferry->m_vCargo.empty());
    Tick(10);
    ASSERT_NE(a->m_iPosition, 0);
    ASSERT_NE(b->m_iPosition, 0);
    // A cart covers its own element and the six around it. At a distance of 2 two carts would
    // still have a neighbour in common, so they must stand at least 3 apart.
    EXPECT_GT(Distance(a->m_iPosition, b->m_iPosition), 2);
    EXPECT_EQ(At(a->X(), a->Y()), a->m_uId);
    EXPECT_FALSE(a->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
}

// A vehicle whose unload place was taken goes back aboard, and both sizes
// count it again, so a later unload leaves neither below zero.
TEST_F(FerryShipTest, AnUnloadOntoATakenPlaceReloadsAndTheSizesStayWhole)
{
    CCart* c = CartAboard(5, 5);
    ferry->Unload();
    int place = 0;
    // Unload chooses the place itself, so the test reads it from the cart's queued event, where
    // parameters 3 and 4 hold x and y. This must happen before the next tick uses up the event.
    for (const auto& e : c->QueuedEvents())
        if (e.m_iType == EntityEventType::kLeaveVehicle)
            place = Y16X16::Pack(e.m_iParam3, e.m_iParam4);
    ASSERT_NE(place, 0);
    // The made-up id 5000 occupies the place between the order to leave and its handling, as
    // another object moving in would.
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(Y16X16::X(place), Y16X16::Y(place)), 5000);
    Tick(10);
    ASSERT_TRUE(ferry->HasRegisterdCargo(c->m_uId));
    EXPECT_TRUE(ferry->m_vCargo[0].m_bLoaded);
    EXPECT_EQ(ferry->m_iLoadedSize, 5);
    EXPECT_EQ(ferry->m_iRegisteredSize, 5);
    // Frees the place again, so that the second unload is not turned back for the same reason.
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(Y16X16::X(place), Y16X16::Y(place)), 0);
    ferry->Unload();
    EXPECT_EQ(ferry->m_iLoadedSize, 0);
    EXPECT_EQ(ferry->m_iRegisteredSize, 0);
}

TEST_F(FerryShipTest, AFerryFarFromShoreDoesNotUnload)
{
    CFerryShip* open = AddFerry(36, 35);
    CCart* c = AddCart(5, 5);
    c->RemoveVehicle(c->m_iPosition);
    c->m_iPosition = 0;
    // Loaded by hand because CartAboard always uses the fixture's ferry, and this test needs the
    // one 14 from every shore. With no land within reach the cart must stay counted and must not
    // even be sent an event.
    open->EmergencyReload(c->m_uId);
    open->Unload();
    EXPECT_EQ(open->m_iLoadedSize, 5);
    EXPECT_TRUE(c->QueuedEvents().empty());
}

// A dying ferry sinks what it carries; vehicles still on their way are
// released and drive on.
TEST_F(FerryShipTest, ADyingFerryReleasesTheVehiclesNotAboard)
{
    CCart* aboard = CartAboard(5, 5);
    CCart* coming = AddCart(12, 35);
    Script(*coming);
    ASSERT_EQ(ferry->Request(ENTITY_KIND_WHEELER, coming->m_uId), 0);
    CTestEntity* seated = Person(10, 40, "seated");
    CTestEntity* walking = Person(10, 42, "walking");
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, seated->m_uId), 0);
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, walking->m_uId), 0);
    Tick(10);  // the cart takes its booking
    ASSERT_EQ(coming->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(0)), ferry->m_uId);
    // Of the two people booked only this one enters, so the two differ when the ferry dies. The
    // list of calls is cleared afterwards, leaving just those caused by the deletion.
    ferry->EntityEnter(seated->m_uId);
    s_vCalls.clear();
    const int comingId = coming->m_uId;
    g_cVehicleMgr.DeleteVehicle(ferry->m_uId);
    Tick(10);
    EXPECT_TRUE(aboard->m_uUniqueId & UNIQUE_ID_KILLED);
    EXPECT_FALSE(coming->m_uUniqueId & UNIQUE_ID_KILLED);
    ASSERT_EQ(CMapObjectMgr::GetEntity(comingId), coming);
    // The released cart must lose its link as well as its booking, since the ferry's id no longer
    // leads to the ship it was driving to.
    EXPECT_EQ(coming->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(0)), 0);
    EXPECT_FALSE(coming->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER);
    EXPECT_TRUE(coming->QueuedEvents().empty());
    // "walking" was booked but never entered, so it must not be deleted along with the ferry.
    EXPECT_EQ(CallsStarting("delete homling"), std::vector<std::string>{"delete homling " + std::to_string(seated->m_uId)});
}

TEST_F(FerryShipTest, ACartAndThreeSwordsmenUseEightPlaces)
{
    ferry->m_uFlags |= ENTITY_FLAG_SELECTED;
    CartAboard(5, 5);
    for (int i = 0; i < 3; ++i) {
        // Types 29, 30 and 31 all count as swordsmen, whatever their rank. With the cart's 5
        // places the three make 5 + 3 = 8.
        CTestEntity* p = Person(10, 30 + i, "s" + std::to_string(i), 1, 29 + i);
        ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
        ferry->EntityEnter(p->m_uId);
    }
    ferry->OnLoad();
    EXPECT_EQ(g_cFerryLoadInfo.m_iSwordsmen, 3);
    EXPECT_EQ(g_cFerryLoadInfo.m_iCarts, 1);
    EXPECT_EQ(g_cFerryLoadInfo.m_iPlacesUsed, 8);
}

TEST_F(FerryShipTest, TheSideBarCountsWhatIsAboard)
{
    ferry->m_uFlags |= ENTITY_FLAG_SELECTED;
    CartAboard(5, 5);
    // Types 29 and 31 are both swordsmen, and of the other six five fall into one counter each.
    // One type has no counter checked here and shows only in the places used: 5 for the cart and 8
    // for the people make 13.
    for (int type : {29, 31, 33, 40, 44, 47, 50, 12}) {
        // The remainder gives each type a row of its own, for example 29 gives y 39 and 50 gives y
        // 40, so no two people share an element.
        CTestEntity* p = Person(10, 30 + type % 20, "t" + std::to_string(type), 1, type);
        ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
        ferry->EntityEnter(p->m_uId);
    }
    s_vCalls.clear();
    ferry->OnLoad();
    const CFerryLoadInfo& f = g_cFerryLoadInfo;
    EXPECT_EQ(f.m_iInfoKind, 23);
    EXPECT_EQ(f.m_iSwordsmen, 2);
    EXPECT_EQ(f.m_iBowmen, 1);
    EXPECT_EQ(f.m_iThirdSoldiers, 1);
    EXPECT_EQ(f.m_iSquadLeaders, 1);
    EXPECT_EQ(f.m_iPioneers, 1);
    EXPECT_EQ(f.m_iGardeners, 1);
    EXPECT_EQ(f.m_iCarts, 1);
    EXPECT_EQ(f.m_iPlacesUsed, 13);
    EXPECT_EQ(f.m_iLandInReach, 1);
    EXPECT_EQ(CallsStarting("gui"), std::vector<std::string>{"gui 604 23"});
    s_vCalls.clear();
    ferry->Unload();
    EXPECT_EQ(CallsStarting("gui"), std::vector<std::string>{"gui 604 23"});
    EXPECT_EQ(g_cFerryLoadInfo.m_iPlacesUsed, ferry->m_iLoadedSize);
    // Unload sends the record once, after the sizes have changed. The test asks only that somebody
    // got off, not that all found a place ashore.
    EXPECT_LT(ferry->m_iLoadedSize, 13);
}

TEST_F(FerryShipTest, AGonePassengerCancelsItsBooking)
{
    CTestEntity* p = Person(10, 35, "p");
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
    ferry->Attach(p->m_uId);
    // The order matters: the unit must already count as dead when Detach is called, for that is
    // what turns a plain detach into a cancelled booking. With nobody left to wait for, the load
    // state falls back too.
    p->m_uFlags &= ~ENTITY_FLAG_ALIVE;
    ferry->Detach(p->m_uId);
    EXPECT_FALSE(ferry->HasRegisterdCargo(p->m_uId));
    EXPECT_EQ(ferry->m_iRegisteredSize, 0);
    EXPECT_EQ(ferry->m_iLoadState, CFerryShip::LOAD_NONE);
}

TEST_F(FerryShipTest, GetFerryShipAtSeesTheNearestObjectOnly)
{
    EXPECT_EQ(g_cVehicleMgr.GetFerryShipAt(28, 36), ferry);
    EXPECT_EQ(g_cVehicleMgr.GetFerryShipAt(27, 33), ferry);  // ring 2
    // The search reaches two elements: (27, 33) lies 2 from the ferry, (27, 32) lies 3.
    EXPECT_EQ(g_cVehicleMgr.GetFerryShipAt(27, 32), nullptr);
    Person(19, 35, "p");
    EXPECT_EQ(g_cVehicleMgr.GetFerryShipAt(19, 35), nullptr);
    CTransportShip* t = AddTransport(35, 35);
    EXPECT_EQ(g_cVehicleMgr.GetFerryShipAt(35, 35), nullptr) << t->m_uId;
}

TEST_F(FerryShipTest, TheRecordKeepsLoadStateAndPassengers)
{
    CCart* c = CartAboard(5, 5);
    CTestEntity* p = Person(10, 35, "p", 1, 33);
    ASSERT_EQ(ferry->Request(ENTITY_KIND_HOMLING, p->m_uId), 0);
    // Set by hand so that the record holds one passenger loaded and another entered but not yet
    // loaded; the two flags must come back separately.
    ferry->m_vCargo[1].m_bEntered = 1;
    // The test's scripted walking is replaced by one the factory creates for the ferry's own
    // walking kind, so that Store writes a walking the loading constructor can read back.
    ferry->SetWalking(CWalking::Create(static_cast<T_WALKING_TYPE>(ferry->Props()[SVehicleProperties::kWalkingKind]), 1));
    const std::vector<uint8_t> b = SavedBytes([&](IJ6Chunk& ch) { ferry->Store(ch); });
    CJ6MemChunk in;
    in.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
    // The constructor expects the record without its first 32-bit value, which is read off here.
    in.LoadUnsigned32();
    const int id = ferry->m_uId;
    // The old ferry must give up its id and its elements before the loaded one, which carries the
    // same id, is created. The id is copied beforehand because Destroy ends the object.
    g_cVehicleMgr.CheckOutVehicle(id);
    ferry->RemoveVehicle(ferry->m_iPosition);
    mgr->Destroy(id);
    auto* loaded = new CFerryShip(in);
    ASSERT_EQ(loaded->m_uId, id);
    EXPECT_EQ(loaded->m_iLoadedSize, 5);
    // 5 for the cart aboard and 1 for the person still only booked.
    EXPECT_EQ(loaded->m_iRegisteredSize, 6);
    EXPECT_EQ(loaded->m_iLoadState, CFerryShip::LOAD_ON_ARRIVAL);
    ASSERT_EQ(loaded->m_vCargo.size(), 2u);
    const CFerryShip::CCargo& k = loaded->m_vCargo[1];
    EXPECT_EQ(k.m_iKind, ENTITY_KIND_HOMLING);
    EXPECT_EQ(k.m_iType, 33);
    EXPECT_EQ(k.m_iId, p->m_uId);
    EXPECT_EQ(k.m_bEntered, 1);
    EXPECT_EQ(loaded->m_vCargo[0].m_iId, c->m_uId);
    EXPECT_EQ(loaded->m_vCargo[0].m_bLoaded, 1);
    // The old pointer leads to a destroyed ferry, so the fixture is pointed at the new one.
    ferry = loaded;
}

} // namespace
