// The unit manager: creation and its limits, lists and counts, orders, free
// places, the map's units (chunk 7) and the saved units (chunk 161).
#include <gtest/gtest.h>

#include <string>

#include "HomlingTestSupport.h"
#include "Utils/ByteOrder.h"
#include "Utils/OperatorNewCount.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "baselib/ChunkTypes.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/Cart.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleProperties.h"
#include "mapwriter/HomlingChunkWriter.h"
#include "world/Y16X16.h"

namespace {

// These tests make units through g_cHomlingMgr in the small world of HomlingWorldTest and check
// the result from several sides: the manager's counts and lists, the object ids on the map, and
// the units' flags, roles and queued events. Trace text is captured, so a test can also tell
// whether refused input was reported. The save tests turn the units into chunk bytes, replace the
// map object manager, clear the unit manager and load the bytes again. The fixture further down
// builds on that and damages single fields of a good chunk to see that loading refuses them.
class HomlingMgrTest : public HomlingWorldTest {
protected:
    void SetUp() override
    {
        // The world comes first, so traces of its set-up aren't among the captured ones.
        HomlingWorldTest::SetUp();
        QWSupportSetTraceCapture(
            [](unsigned int, const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); },
            &m_vTrace);
    }
    void TearDown() override
    {
        // The capture writes into m_vTrace, so it is taken off while that vector still exists. The
        // vehicles go before the base class takes down the world they stand in.
        QWSupportSetTraceCapture(nullptr, nullptr);
        g_cVehicleMgr.Clear();
        HomlingWorldTest::TearDown();
    }
    bool Traced(const std::string& part) const
    {
        for (const std::string& t : m_vTrace)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }
    // Each record is x, y, type and player. The casts narrow them to the widths of the map record:
    // 16 bits for a coordinate, 8 for the type and the player.
    static std::vector<uint8_t> Records(std::initializer_list<std::array<int, 4>> rs)
    {
        std::vector<mapwriter::SMapHomling> units;
        for (const auto& r : rs)
            units.push_back({static_cast<uint16_t>(r[0]), static_cast<uint16_t>(r[1]), static_cast<uint8_t>(r[2]),
                             static_cast<uint8_t>(r[3])});
        return mapwriter::HomlingRecords(units);
    }
    // Compared as a whole, so that a refused creation is shown to change neither the manager's
    // counter nor player 1's count of either type.
    struct SCounts {
        int counter, carriers, smiths;
        bool operator==(const SCounts&) const = default;
    };
    static SCounts Counts()
    {
        return {g_cHomlingMgr.HomlingCount(), g_cHomlingMgr.NumberOfHomling(1, kCarrier),
                g_cHomlingMgr.NumberOfHomling(1, kSmith)};
    }
    std::vector<std::string> m_vTrace;
};

TEST_F(HomlingMgrTest, The32767thUnitIsMadeAndTheNextRefusedWithoutCounting)
{
    // The counter is set just below the limit, which saves making all those units. The next one
    // brings it to exactly kMaxHomlings and is still allowed.
    g_cHomlingMgr.m_iHomlingCounter = CHomlingMgr::kMaxHomlings - 1;
    EXPECT_GT(g_cHomlingMgr.AddHomling(10, 10, 1, kSmith, 0), 0);
    const SCounts full = Counts();
    EXPECT_EQ(full.counter, CHomlingMgr::kMaxHomlings);
    EXPECT_EQ(g_cHomlingMgr.AddHomling(11, 10, 1, kSmith, 0), 0);
    EXPECT_EQ(g_cHomlingMgr.AddGuardHomling(12, 10, 1), 0);
    EXPECT_TRUE(Traced("No more homling allowed!"));
    EXPECT_EQ(Counts(), full);
    // Only one unit was really made, so the counter is put back to match before tear-down.
    g_cHomlingMgr.m_iHomlingCounter = 1;
}

TEST_F(HomlingMgrTest, UnitsTakeTheManagersBlocksAndALargerRequestIsRefused)
{
    void* first = CHomling::operator new(sizeof(CHomling));
    CHomling::operator delete(first);
    // The block just given back is the next one handed out, without the heap.
    const uint64_t heap = OperatorNewCount();
    void* again = CHomling::operator new(sizeof(CHomling));
    // Blocks are reused last in, first out, so the same address comes back, and the unchanged
    // count of operator new calls shows that the heap wasn't asked.
    EXPECT_EQ(again, first);
    EXPECT_EQ(OperatorNewCount(), heap);
    CHomling::operator delete(again);
    try {
        // The delete around the new gives the block back should the request be served. The refusal
        // is thrown as a plain C string, hence the catch of const char*.
        CHomling::operator delete(CHomling::operator new(sizeof(CHomling) + 1));
        ADD_FAILURE() << "a request larger than the block was served";
    } catch (const char* what) {
        EXPECT_STREQ(what, "Sizes mismatch.");
    }
}

TEST_F(HomlingMgrTest, NoUnitIsMadeWithoutAFreeIdOrARoleClass)
{
    const SCounts before = Counts();
    const int32_t minFree = CMapObjectMgr::m_iMinFreeId;
    // The real value is kept and put back below, because the later calls in this test must fail
    // for their own reasons and not for want of an id.
    CMapObjectMgr::m_iMinFreeId = 0xFFFF;  // the table is full
    EXPECT_EQ(g_cHomlingMgr.AddHomling(10, 10, 1, kSmith, 0), 0);
    EXPECT_EQ(g_cHomlingMgr.AddGuardHomling(10, 10, 1), 0);
    CMapObjectMgr::m_iMinFreeId = minFree;
    EXPECT_EQ(Counts(), before);
    // A type without a role class is refused late enough to leave traces, so the count, the map
    // element and the role factory are each checked for staying empty.
    EXPECT_EQ(g_cHomlingMgr.AddHomling(10, 10, 1, kRoleless, 0), 0);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kRoleless), 0);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(10, 10)), 0);
    EXPECT_EQ(g_cHomlingMgr.CreateHomlingRole(0, kRoleless), nullptr);
    EXPECT_EQ(g_cHomlingMgr.AddHomling(10, 10, 9, kSmith, 0), 0) << "no player 9";
    // The map is 64 elements wide, so 63 is the last valid coordinate and 64 the first one off it.
    EXPECT_EQ(g_cHomlingMgr.AddHomling(64, 10, 1, kSmith, 0), 0) << "off the map";
}

TEST_F(HomlingMgrTest, ACarrierPutOnForeignLandStartsFleeing)
{
    CHomling* home = Make(kCarrier, 10, 10);
    // Row 50 isn't player 1's land, so the unit gets the flee role at creation instead of the
    // carrier's. The type passed in is the same for both.
    CHomling* away = Make(kCarrier, 10, 50);
    ASSERT_TRUE(home && away);
    EXPECT_EQ(home->Role()->GetHomlingRole(), IHomlingRole::CARRIER_ROLE);
    EXPECT_EQ(away->Role()->GetHomlingRole(), IHomlingRole::FLEE_ROLE);
}

TEST_F(HomlingMgrTest, SelectableUnitsAreListedNewestFirstAndTheAIHearsOfTaggedOnes)
{
    // Dropped so that only events from the two calls below are counted.
    m_cAI.m_vEvents.clear();
    const int a = g_cHomlingMgr.AddHomling(10, 10, 1, kSwordsman, 0);
    const int b = g_cHomlingMgr.AddHomling(11, 10, 1, kSwordsman, 7);
    // New units go in at the head, so the list reads b, a, and then 0 as its end.
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), b);
    EXPECT_EQ(g_cHomlingMgr.GetNextHomlingId(b), a);
    EXPECT_EQ(g_cHomlingMgr.GetNextHomlingId(a), 0);
    EXPECT_EQ(g_cHomlingMgr.ListedCount(1, kSwordsman), 2);
    ASSERT_EQ(m_cAI.m_vEvents.size(), 1u);
    // Only b was added with a last argument other than 0, so one event arrives, holding the
    // player, the unit's id and that 7.
    EXPECT_EQ(m_cAI.m_vEvents[0], (std::array<int, 4>{20, 1, b, 7}));
    // The head goes first and then the last one left, so the list head has to move to a and then
    // to 0.
    g_pMapObjectMgr->Kill(b, 0);
    g_pMapObjectMgr->Kill(a, 0);
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), 0);
    EXPECT_EQ(g_cHomlingMgr.ListedCount(1, kSwordsman), 0);
}

TEST_F(HomlingMgrTest, AddHomlingsFillsFreeElementsAroundThePlace)
{
    // The middle is taken beforehand. The six new units must therefore fill the six neighbours,
    // which gives seven smiths in all, and the first one must stay on its element.
    CHomling* there = Make(kSmith, 20, 20);
    ASSERT_TRUE(there);
    g_cHomlingMgr.AddHomlings(20, 20, 1, kSmith, 6, 0);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith), 7);
    EXPECT_EQ(g_cWorld.MapObjectId(Idx(20, 20)), there->m_uId);
    int ring1 = 0;
    for (int d = 0; d < 6; ++d) {
        // The modifiers are added to a packed position, so the sum has to be split into x and y
        // again before it can index the map.
        const int p = there->m_iPosition + Y16X16::g_iNeighborY16X16Modifiers[d];
        ring1 += g_cWorld.MapObjectId(Idx(Y16X16::X(p), Y16X16::Y(p))) != 0;
    }
    EXPECT_EQ(ring1, 6);
}

// The 64 x 64 map has fewer free elements than asked for: the search ends
// with the spiral table, not past it.
TEST_F(HomlingMgrTest, AddHomlingsAskingForMoreThanTheMapHoldsStopsAtTheSpiralsEnd)
{
    g_cHomlingMgr.AddHomlings(32, 32, 1, kSmith, 5000, 0);
    const int made = g_cHomlingMgr.NumberOfHomling(1, kSmith);
    // The exact number depends on which elements are free, so only bounds are checked: many units,
    // but fewer than the 4096 elements of the map.
    EXPECT_GT(made, 1000);
    EXPECT_LT(made, 64 * 64);
}

TEST_F(HomlingMgrTest, OrdersPickTheNearestFreeUnitOfTheRightKind)
{
    CVehicleInfoMgr::SetDefaults();
    const int cart = g_cVehicleMgr.AddVehicle(30, 30, 1, VEHICLE_CART, 0, false);
    ASSERT_GT(cart, 0);
    // In the cart's row at x 30, this unit is 10 elements away and the next one 3, so the order
    // has to pass over the unit that was added first.
    const int far = g_cHomlingMgr.AddHomling(20, 30, 1, kSwordsman, 0);
    const int near = g_cHomlingMgr.AddHomling(27, 30, 1, kSwordsman, 0);
    for (int id : {far, near})
        Unit(id)->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    CBuilding* b = Add(40, 30);
    ASSERT_TRUE(b);
    EXPECT_EQ(g_cHomlingMgr.OrderSpecialist(b->m_uId, kSwordsman), 0) << "not a vehicle";
    EXPECT_EQ(g_cHomlingMgr.OrderSpecialist(cart, kSwordsman), near);
    EXPECT_FALSE(Unit(near)->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE);
    ASSERT_EQ(Unit(near)->QueuedEvents().size(), 1u);
    EXPECT_EQ(Unit(near)->QueuedEvents()[0], CEntityEvent(24, 0, cart));
    // The remaining unit stands at x 20 and the building at x 40. A limit of 20 finds nobody and
    // 21 finds it. The nearer swordsman is only 13 away, so the 0 also shows that it is no longer
    // free.
    const int distance = 40 - 20;
    EXPECT_EQ(g_cHomlingMgr.OrderWarrior(b->m_uId, kSwordsman, distance), 0) << "the limit is exclusive";
    EXPECT_EQ(g_cHomlingMgr.OrderWarrior(b->m_uId, kSwordsman, distance + 1), far);
}

TEST_F(HomlingMgrTest, OrderWarriorToTowerTakesOnlyAUnitOfTheOwner)
{
    CBuilding* b = Add(40, 30);
    ASSERT_TRUE(b);
    const int mine = g_cHomlingMgr.AddHomling(30, 30, 1, kSwordsman, 0);
    const int theirs = g_cHomlingMgr.AddHomling(30, 50, 2, kSwordsman, 0);
    // A unit of player 2 and an id that isn't a unit at all are both ignored. No event is queued
    // until the owner's own unit is named.
    g_cHomlingMgr.OrderWarriorToTower(b->m_uId, theirs);
    g_cHomlingMgr.OrderWarriorToTower(b->m_uId, b->m_uId);
    EXPECT_TRUE(Unit(theirs)->QueuedEvents().empty());
    g_cHomlingMgr.OrderWarriorToTower(b->m_uId, mine);
    ASSERT_EQ(Unit(mine)->QueuedEvents().size(), 1u);
    EXPECT_EQ(Unit(mine)->QueuedEvents()[0], CEntityEvent(1, 0, b->m_uId));
}

TEST_F(HomlingMgrTest, FreePlacesAreSearchedOnTheMapOnly)
{
    EXPECT_TRUE(g_cHomlingMgr.IsAddHomlingOk(10, 10, 1));
    EXPECT_FALSE(g_cHomlingMgr.IsAddHomlingOk(10, 50, 1));
    // Player 0 stands for no owner here: the same element that is refused to player 1 is fine,
    // since the land isn't compared.
    EXPECT_TRUE(g_cHomlingMgr.IsAddHomlingOk(10, 50, 0));
    EXPECT_FALSE(g_cHomlingMgr.IsAddHomlingOk(-1, 10, 0));
    EXPECT_FALSE(g_cHomlingMgr.IsAddHomlingOk(64, 10, 0));
    Make(kSmith, 10, 10);
    EXPECT_FALSE(g_cHomlingMgr.IsAddHomlingOk(10, 10, 0));
    int x = 10, y = 10;
    ASSERT_TRUE(g_cHomlingMgr.SearchFreePositionInEcoSector(x, y, SectorAt(10, 10)));
    EXPECT_EQ(SectorAt(x, y), SectorAt(10, 10));
    // x * 100 + y puts both coordinates into one number, so 1010 is the place (10, 10). The smith
    // stands there, so the search has to move off it.
    EXPECT_NE(x * 100 + y, 1010);
    x = y = 10;
    // Sector 0 yields no place, and x and y must then keep their values, as a caller may go on
    // using them.
    EXPECT_FALSE(g_cHomlingMgr.SearchFreePositionInEcoSector(x, y, 0));
    EXPECT_EQ(x * 100 + y, 1010) << "unchanged when none";
    // With -1 as the sector the search isn't tied to one, so it finds a place where the call above
    // found none.
    EXPECT_EQ(g_cHomlingMgr.SearchFreePositionInSector(x, y, -1, 0), 1);
    EXPECT_NE(x * 100 + y, 1010);
}

TEST_F(HomlingMgrTest, MapUnitsOfBadRecordsAreSkippedWithATrace)
{
    CVehicleInfoMgr::SetDefaults();
    // Each case gives the record, the number of smiths player 1 gains and whether a "skipped"
    // trace is due. The order matters: the smith of the first case stays on (10, 10), which is why
    // the same record is refused later on.
    struct {
        std::array<int, 4> record;
        int smiths;
        bool traced;
    } const cases[] = {
        {{10, 10, kSmith, 1}, 1, false},
        {{11, 10, kSmith, 0}, 0, true},
        {{12, 10, kSmith, 9}, 0, true},
        {{12, 10, kSmith, 3}, 0, true},  // a map of two players
        {{64, 10, kSmith, 1}, 0, true},
        {{10, 64, kSmith, 1}, 0, true},
        {{10, 10, kSmith, 1}, 0, true},  // the element is taken
        {{13, 10, 61, 1}, 0, true},
        {{13, 10, 199, 1}, 0, true},
        {{13, 10, 206, 1}, 0, true},
    };
    for (const auto& c : cases) {
        // Emptied for each case, or the trace of an earlier refusal would count for this one.
        m_vTrace.clear();
        const int before = g_cHomlingMgr.NumberOfHomling(1, kSmith);
        const std::vector<uint8_t> body = Records({c.record});
        g_cHomlingMgr.AddMapHomlings(body.data(), body.size());
        EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith) - before, c.smiths) << c.record[0] << "," << c.record[2];
        EXPECT_EQ(Traced("skipped"), c.traced) << c.record[0] << "," << c.record[2] << "," << c.record[3];
    }
    // Type values from 200 up are vehicles, with the vehicle type as the offset from 200. The cart
    // therefore appears as a vehicle and not as a unit.
    const std::vector<uint8_t> cart = Records({{30, 30, 200 + VEHICLE_CART, 1}});
    g_cHomlingMgr.AddMapHomlings(cart.data(), cart.size());
    EXPECT_NE(dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(Idx(30, 30)))), nullptr);
    m_vTrace.clear();
    const std::vector<uint8_t> none = Records({{34, 30, 200, 1}});
    g_cHomlingMgr.AddMapHomlings(none.data(), none.size());
    EXPECT_FALSE(Traced("vehicle type")) << "200 is vehicle type 0";
    // Five bytes are less than one record, which has two 16-bit and two 8-bit fields, so nothing
    // can be read and the rest is reported.
    const std::vector<uint8_t> cut(5, 1);
    g_cHomlingMgr.AddMapHomlings(cut.data(), cut.size());
    EXPECT_TRUE(Traced("cut record"));
}

TEST_F(HomlingMgrTest, SaveLoadSaveKeepsChunk161)
{
    Make(kCarrier, 10, 10);
    Make(kSmith, 12, 10);
    const int a = g_cHomlingMgr.AddHomling(14, 10, 1, kSwordsman, 0);
    const int b = g_cHomlingMgr.AddHomling(16, 10, 1, kSwordsman, 0);
    // Set before saving, so that the bytes and the hash are taken with a selected unit, and
    // loading has a flag to drop.
    Unit(b)->m_uFlags |= ENTITY_FLAG_SELECTED;
    Make(kSmith, 10, 50, 2);
    const std::vector<uint8_t> first = Chunk161();
    const uint64_t hash = g_cHomlingMgr.StateHash();
    // Two steps on purpose: assigning alone would construct the new manager while the old one
    // still lived, and both use the same static table of ids.
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    g_cHomlingMgr.Clear();
    Load161(first);
    EXPECT_EQ(g_cHomlingMgr.GetFirstHomlingId(1, kSwordsman), b);
    EXPECT_EQ(g_cHomlingMgr.GetNextHomlingId(b), a);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(1, kSmith), 1);
    EXPECT_EQ(g_cHomlingMgr.NumberOfHomling(2, kSmith), 1);
    // One carrier, two smiths of different players and two swordsmen.
    EXPECT_EQ(g_cHomlingMgr.HomlingCount(), 5);
    EXPECT_FALSE(Unit(b)->m_uFlags & ENTITY_FLAG_SELECTED) << "nothing selected after loading";
    EXPECT_EQ(RoleOf<IHomlingRole::SOLDIER_ROLE>(*Unit(a)).m_iPostLoads, 1);
    // Loading cleared the flag that was set when the first bytes were taken, so it is set again
    // before the two saves are compared.
    Unit(b)->m_uFlags |= ENTITY_FLAG_SELECTED;
    EXPECT_EQ(Chunk161(), first);
    EXPECT_EQ(g_cHomlingMgr.StateHash(), hash);
}

TEST_F(HomlingMgrTest, TheStateHashLeavesOutWhatOnlyDrawingChanges)
{
    CHomling* u = Make(kSmith, 10, 10);
    ASSERT_TRUE(u);
    const uint64_t before = g_cHomlingMgr.StateHash();
    u->m_uFrame = 3;
    u->m_uStepRemaining = 77;
    u->m_iLastAnimationTick = 99;
    u->Role()->m_uElapsed = 5;
    EXPECT_EQ(g_cHomlingMgr.StateHash(), before);
    // The hash must not get its result by wiping these fields in the unit itself.
    EXPECT_EQ(u->m_uFrame, 3) << "the fields are kept";
    u->m_uType = kCarrier;
    EXPECT_NE(g_cHomlingMgr.StateHash(), before);
    // Put back so that the type agrees again with the counts the unit was added under.
    u->m_uType = kSmith;
}

TEST_F(HomlingMgrTest, AUnitOnAPrivateListReloadsOnItsWaitList)
{
    CHomling* priv = Make(kSwordsman, 10, 10);
    ASSERT_TRUE(priv);
    const int id = priv->m_uId;
    // This list belongs to the test and isn't one of the shared job lists, so the saved unit has
    // no list number that could lead back to it. After loading it stands at task 0 of the shared
    // list numbered like its type.
    std::list<CEntityTask> list;
    priv->Role()->NewDestinationEx(priv, list, 20, 20, 0);
    const std::vector<uint8_t> bytes = Chunk161();
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    Load161(bytes);
    CHomling* p = Unit(id);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_iJobListId, kSwordsman);
    EXPECT_EQ(p->m_pToDoList, m_pJobs->m_pJobLists[0][kSwordsman]);
    EXPECT_EQ(p->TaskIndex(), 0);
}

// The entries the units fill for the subsystems below them: each answers
// through the manager.
TEST_F(HomlingMgrTest, TheUnitsFillTheirSeams)
{
    const SScannerServices& scanner = ScannerServices();
    SVehicleServices& vehicles = VehicleServices();
    // The entries are plain function pointers, so they are checked before the first call through
    // them.
    ASSERT_TRUE(scanner.FirstHomlingId && scanner.NextHomlingId && vehicles.OrderSpecialist && vehicles.DeleteHomling &&
                vehicles.GetHomlingRole && vehicles.UpdateCatapultPosition);
    EXPECT_EQ(g_pHomlingMgr, static_cast<IHomlingMgr*>(&g_cHomlingMgr));
    const SSaveGameParticipant& chunk = SaveGameParticipants()[ChunkType::kHomlings];
    ASSERT_TRUE(chunk.Object && chunk.StateHash);
    EXPECT_EQ(chunk.Object(), static_cast<IJ6ChunkObject*>(&g_cHomlingMgr));
    const uint64_t empty = chunk.StateHash();
    const int a = g_cHomlingMgr.AddHomling(10, 10, 1, kSwordsman, 0);
    const int b = g_cHomlingMgr.AddHomling(12, 10, 1, kSwordsman, 0);
    EXPECT_NE(chunk.StateHash(), empty) << "the units are in the state hash";
    // The scanner's entry takes the type first and then the player, the other way round from
    // GetFirstHomlingId.
    EXPECT_EQ(scanner.FirstHomlingId(kSwordsman, 1), b);
    EXPECT_EQ(scanner.NextHomlingId(b), a);
    EXPECT_EQ(vehicles.GetHomlingRole(a), IHomlingRole::SOLDIER_ROLE);
    EXPECT_EQ(vehicles.GetHomlingRole(1), 0) << "a place-holder has no role";
    CVehicleInfoMgr::SetDefaults();
    const int cart = g_cVehicleMgr.AddVehicle(14, 10, 1, VEHICLE_CART, 0, false);
    Unit(a)->m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
    EXPECT_EQ(vehicles.OrderSpecialist(cart, kSwordsman), a);
    // This unit is a soldier and no supplier, so the call just has to return. The case with an
    // effect follows below.
    vehicles.UpdateCatapultPosition(a, 77);
    vehicles.DeleteHomling(b);
    EXPECT_TRUE(Unit(b)->IsDying());
    // A cart's id is a valid entity but no people unit, so the call must leave it alone.
    vehicles.DeleteHomling(cart);
    EXPECT_FALSE(CMapObjectMgr::GetEntity(cart)->m_uUniqueId & UNIQUE_ID_KILLED) << "only people units";
    // A catapult's supplier that moves on is sent to the new meeting point.
    InstallHomlingRoles();
    // Made after the roles were installed, because a unit gets its role when it is created.
    CHomling* supplier = Make(kCarrier, 16, 10);
    ASSERT_TRUE(supplier);
    ASSERT_EQ(vehicles.GetHomlingRole(supplier->m_uId), IHomlingRole::CARRIER_ROLE);
    vehicles.UpdateCatapultPosition(supplier->m_uId, Y16X16::Pack(18, 12));
    EXPECT_EQ(supplier->Role()->m_iDestination, Y16X16::Pack(18, 12));
}

TEST_F(HomlingMgrTest, ThePlaceHoldersAreBareUnits)
{
    m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
    for (int id = 1; id <= CMapObjectMgr::kPlaceholders; ++id) {
        // The cast tells a real CHomling from any other entity under these ids. Such a unit has no
        // role, so code that walks over entities must expect a null m_pRole.
        const CHomling* u = dynamic_cast<const CHomling*>(CMapObjectMgr::GetEntity(id));
        ASSERT_TRUE(u) << id;
        EXPECT_EQ(u->m_uKind, 0);
        EXPECT_EQ(u->m_uType, CHomling::kPlaceholderType);
        EXPECT_EQ(u->m_pRole, nullptr);
        EXPECT_FALSE(u->m_uFlags & ENTITY_FLAG_VISIBLE);
    }
    EXPECT_EQ(g_cHomlingMgr.GetNextHomlingId(1), 0);
    // An empty chunk is 8 bytes of version and unit count, then three tables of 9 players by 61
    // types with 4 bytes each: 8 + 6588 = 6596. Any saved place-holder would make it longer.
    EXPECT_EQ(Chunk161().size(), 8u + 3u * 9 * 61 * 4) << "not saved";
}

// Chunk 161 with one smith, its task index byte at the returned offset.
class HomlingChunkRefusalTest : public HomlingMgrTest {
protected:
    // Returns the chunk's bytes and both offsets, and leaves the managers empty so that a test can
    // load straight away.
    std::vector<uint8_t> OneSmith(size_t& indexAt, size_t& roleAt)
    {
        CHomling* u = Make(kSmith, 12, 10);
        // Puts the unit on a shared list of known length, so that a changed task index can be
        // judged against it.
        u->NewToDoList(m_pJobs->m_pJobLists[0][kSmith], kSmith);
        const std::vector<uint8_t> bytes = Chunk161();
        // The role record starts with its class id; the role id byte, and
        // before it the task index and the list id, come right before.
        std::vector<uint8_t> roleBytes = SavedBytes([&](IJ6Chunk& c) { u->Role()->Store(c); });
        // The role's place is found by searching for its own bytes. If they weren't there, roleAt
        // would equal the size of the chunk, which the test checks before using it.
        const auto it = std::search(bytes.begin(), bytes.end(), roleBytes.begin(), roleBytes.end());
        roleAt = static_cast<size_t>(it - bytes.begin());
        indexAt = roleAt - 2;
        m_pMapObjects.reset();
    m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_cHomlingMgr.Clear();
        return bytes;
    }
};

TEST_F(HomlingChunkRefusalTest, DamagedChunksAreRefusedAndLeaveNoUnit)
{
    CBuilding* building = Add(40, 30);
    ASSERT_TRUE(building);
    const uint32_t buildingId = building->m_uId;
    size_t indexAt = 0, roleAt = 0;
    const std::vector<uint8_t> good = OneSmith(indexAt, roleAt);
    ASSERT_LT(roleAt, good.size());
    // The tables close the chunk, so their start is counted back from the end. An entry lies at
    // (player * 61 + type) * 4 from there, with the list heads in the first table.
    const size_t tables = good.size() - 3u * 9 * 61 * 4;
    struct {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    } const cases[] = {
        {"chunk version 2", 0, 2, 4},
        {"a unit count past the bytes", 4, 100000, 4},
        {"a unit of another class", 8, CEntityEvent::m_iClassID, 4},
        {"a unit of an unknown class", 8, 0xFFFFFFF0u, 4},
        {"role id 6", roleAt - 1, 6, 1},
        {"role id 24", roleAt - 1, 24, 1},
        {"a role of another class", roleAt, CTestSoldierRole::m_iClassID, 4},
        {"base role version 3", roleAt + 4, 3, 4},
        // class id, version, six bytes, the elapsed word and the task place
        // come before the unit id the role keeps.
        {"a role keeping another entity's id", roleAt + 20, buildingId, 2},
        {"a head naming a building", tables + (1 * 61 + kSwordsman) * 4, buildingId, 4},
        {"a head on the wrong list", tables + (1 * 61 + kCarrier) * 4, 0, 4},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.width == 4)
            ByteOrder::PutLE32(&bad[c.at], c.value);
        else if (c.width == 2)
            ByteOrder::PutLE16(&bad[c.at], static_cast<uint16_t>(c.value));
        else
            bad[c.at] = static_cast<uint8_t>(c.value);
        // The value for this case is only known from the saved bytes: the smith's id is read from
        // its record and entered as the head of the carriers' list. The id is valid, but the unit
        // is of the wrong type.
        if (std::string(c.what) == "a head on the wrong list") {
            const int smith = static_cast<int>(ByteOrder::GetLE16(&good[8 + 4 + 4]));  // the record's id
            ByteOrder::PutLE32(&bad[c.at], static_cast<uint32_t>(smith));
        }
        EXPECT_THROW(Load161(bad), CJ6InvalidMapException) << c.what;
        // Some faults sit behind the unit's record, so the unit may already exist when the load
        // fails and has to be taken back.
        EXPECT_EQ(g_cHomlingMgr.HomlingCount(), 0) << c.what;
        // Starts past the place-holders, which are CHomling units too and would make the cast
        // succeed.
        for (int id = 7; id < 40; ++id)
            EXPECT_EQ(dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id)), nullptr) << c.what << " keeps " << id;
    }
    // The good bytes still load; an index past the list (of two tasks)
    // gives the wait list; at its end the unit stays there, waiting for
    // its next job as it was saved.
    for (const auto& [index, loaded] : {std::pair{3, 0}, std::pair{2, 2}}) {
        std::vector<uint8_t> past = good;
        past[indexAt] = static_cast<uint8_t>(index);
        EXPECT_NO_THROW(Load161(past)) << index;
        const int id = g_cWorld.MapObjectId(Idx(12, 10));
        ASSERT_TRUE(Unit(id)) << index;
        // With two tasks the valid indexes are 0 and 1. An index of 2 is the list's end and is
        // kept, while 3 lies beyond it and falls back to 0.
        EXPECT_EQ(Unit(id)->TaskIndex(), loaded) << index;
        // The next round loads a smith onto the same element, so the one from this round has to be
        // gone first.
        m_pMapObjects.reset();
        m_pMapObjects = std::make_unique<CMapObjectMgr>();
        g_cHomlingMgr.Clear();
    }
}

} // namespace
