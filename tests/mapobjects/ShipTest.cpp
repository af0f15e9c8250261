/*
 * Checks how ferries take their place on the map, step, patrol, get repaired and come back from a
 * save. Tests of movement and repair replace the ferry's walking with a scripted one, so no path
 * search decides their outcome. The load tests take bytes from SaveAndReset, which also empties
 * the world, and hand them to LoadChunk, some after changing a field. Those fields are found by
 * counting back from the end of the bytes, so a change to what a ferry saves moves the offsets.
 */
#include <gtest/gtest.h>

#include "ShipTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"
#include "world/WaterFlags.h"

namespace {

// One step in this direction lowers x by 1: (25, 35) becomes (24, 35).
constexpr int kWest = 3;

class CShipBaseTest : public ShipTest {
protected:
    // Loads on top of whatever the world holds, so SaveAndReset comes first. After a load that
    // throws, the tests call it again to drop what was read before the error.
    void LoadChunk(const std::vector<uint8_t>& b)
    {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
        g_cVehicleMgr.Load(in);
    }
    // The bytes are taken before anything is torn down. Entity pointers from before the call must
    // not be used after it, because the object manager they came from is deleted.
    std::vector<uint8_t> SaveAndReset()
    {
        const std::vector<uint8_t> b = SavedBytes([](IJ6Chunk& c) { g_cVehicleMgr.Save(c); });
        delete mgr;
        mgr = new CMapObjectMgr();
        g_cVehicleMgr.Clear();
        CWater::Init(layers[1].data());
        return b;
    }
    // Returns the ferry with the lowest id, or null when there is none.
    CFerryShip* Loaded() const
    {
        for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
            if (auto* f = dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(id)))
                return f;
        return nullptr;
    }
};

TEST_F(CShipBaseTest, AShipStandsInTheShipMapAndTheObjectLayer)
{
    CFerryShip* f = AddFerry(35, 35);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(At(35, 35), f->m_uId);
    EXPECT_EQ(At(36, 35), 0);  // no footprint on water
    EXPECT_TRUE(CWaterFlags::At(Y16X16::Pack(35, 35)) & WATER_FLAG_SHIP);
    EXPECT_EQ(f->m_uKind, ENTITY_KIND_SHIP);
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(35, 35, VEHICLE_FERRY));
    EXPECT_TRUE(g_cVehicleMgr.IsPositionFreeForVehicle(37, 35, VEHICLE_FERRY));
    g_cVehicleMgr.DeleteVehicle(f->m_uId);
    // DeleteVehicle marks the ship killed but leaves the entity in the object manager; its removal
    // waits for an update.
    Tick();
    EXPECT_EQ(At(35, 35), 0);
    EXPECT_FALSE(CWaterFlags::At(Y16X16::Pack(35, 35)) & WATER_FLAG_SHIP);
}

TEST_F(CShipBaseTest, RepairBesideAnyShipyardStopsAtTheMaximum)
{
    CShip::s_iShipRepairRate.m_iValue = 3;
    CFerryShip* f = AddFerry(27, 35);
    Script(*f);
    Building(17, 35, CShip::kShipyard);  // another player's shipyard does as well
    // The maximum is changed in a copy that the ferry is pointed at, so the properties it had
    // before stay as they were.
    SVehicleProperties props = f->Props();
    f->m_pProperties = &props;
    // Each repair adds the rate of 3 and stops at the maximum: 249 + 3 = 252 becomes 250. Health
    // is stored in one byte, so with a maximum of 300 it stops at 255: 254 + 3 = 257 would wrap
    // around.
    struct Case {
        int maximum;
        int health;
        int expected;
    } cases[] = {{250, 249, 250}, {250, 250, 250}, {250, 100, 103}, {300, 254, 255}, {300, 255, 255}};
    for (const Case& c : cases) {
        props.m_aWords[SVehicleProperties::kHitPoints] = c.maximum;
        f->m_uAmount = static_cast<uint8_t>(c.health);
        // Starts the interval anew for each case, so that 20 ticks change nothing and the 21st
        // brings the repair.
        f->m_iLastFullUpdateTick = static_cast<int32_t>(gameData->m_uLogicTick);
        Tick(20);
        EXPECT_EQ(f->m_uAmount, c.health) << "no search within 20 ticks";
        Tick(1);
        EXPECT_EQ(f->m_uAmount, c.expected) << c.maximum << " " << c.health;
    }
    // The rate is static and outlives the test, so it is set back for the tests that follow.
    CShip::s_iShipRepairRate.m_iValue = 1;
}

TEST_F(CShipBaseTest, NoShipyardWithinFifteenRingsNoRepair)
{
    CFerryShip* f = AddFerry(35, 35);
    Script(*f);
    Building(35, 55, CShip::kShipyard);  // 20 away
    Building(36, 35 + 10, 23);           // a vehicle hall repairs no ship
    // The hall is only 10 away, within the rings searched, so its type alone rules it out. The
    // answer 0 means no building.
    EXPECT_EQ(f->RepairBuildingInRange(), 0);
}

TEST_F(CShipBaseTest, HealthDisplayFromFullToEmpty)
{
    CFerryShip* f = AddFerry(35, 35);
    const int maximum = f->Props()[SVehicleProperties::kHitPoints];
    // The ids run from 82 for full health to 89 for none, with half at 86. A health of 1 already
    // shares 89 with 0.
    struct Case {
        int health;
        int id;
    } cases[] = {{0, 89}, {maximum, 82}, {maximum / 2, 86}, {1, 89}, {255, 82}};
    for (const Case& c : cases) {
        f->m_uAmount = static_cast<uint8_t>(c.health);
        EXPECT_EQ(f->GetHealthDisplayID(), c.id) << c.health;
    }
    // A maximum of 0 gives no share of health to compute, and the answer is then 0 instead of a
    // display id.
    SVehicleProperties zero = f->Props();
    zero.m_aWords[SVehicleProperties::kHitPoints] = 0;
    f->m_pProperties = &zero;
    EXPECT_EQ(f->GetHealthDisplayID(), 0);
}

TEST_F(CShipBaseTest, APatrolPointWithoutGoalTakesTheShipsPosition)
{
    CFerryShip* f = AddFerry(35, 35);
    CScriptedWalking* w = Script(*f);
    // One queued result keeps the first walk from arriving at once, which is what the scripted
    // walking answers with an empty queue.
    w->m_dResults = {8};
    // With the list emptied and the index at 0, the patrol point is sure to be the entry checked
    // below.
    f->m_vToDo.clear();
    f->m_iTaskIndex = 0;
    f->NewDestination(40, 40, CVehicle::ORDER_PATROL);
    f->TakeJob();
    // The ship's position is written into the task itself, and the walking gets the same element
    // as its destination, not the (40, 40) of the order.
    const CEntityTask& t = f->m_vToDo[0];
    EXPECT_EQ(t.m_uParam1, 35);
    EXPECT_EQ(t.m_uParam2, 35);
    ASSERT_FALSE(w->m_vInits.empty());
    EXPECT_EQ(w->m_vInits.back(), Y16X16::Pack(35, 35));
    EXPECT_EQ(f->m_iJobKind, CVehicle::JOB_WALK);
}

TEST_F(CShipBaseTest, ARefusedWaterStepLeavesTheShipInPlace)
{
    CFerryShip* f = AddFerry(25, 35);
    Script(*f);
    f->WalkDir(kWest);  // (24, 35) is open water
    EXPECT_EQ(f->X(), 24);
    EXPECT_EQ(At(25, 35), 0);
    EXPECT_EQ(At(24, 35), f->m_uId);
    f->WalkDir(kWest);  // (23, 35) lies within 4 of the shore
    EXPECT_EQ(f->X(), 24);
    // The result keeps the refused direction and adds 0x88: 3 | 0x88 = 0x8b. The object layer
    // still holds the ship where it was.
    EXPECT_EQ(f->m_uLastWalkResult, kWest | 0x88);
    EXPECT_EQ(At(24, 35), f->m_uId);
}

TEST_F(CShipBaseTest, ABlockedStepKeepsTheResult)
{
    CFerryShip* f = AddFerry(35, 35);
    CScriptedWalking* w = Script(*f);
    // This time the water is open and the walking refuses the element as occupied. The ship stays
    // as well, but the result is the plain direction 3 without 0x88.
    w->m_sOccupied.insert(g_cWorld.WorldIdx(34, 35));
    f->WalkDir(kWest);
    EXPECT_EQ(f->X(), 35);
    EXPECT_EQ(f->m_uLastWalkResult, kWest);
}

TEST_F(CShipBaseTest, ShipRecordsRoundTripAndALoadedShipOnLandIsDestroyed)
{
    CFerryShip* f = AddFerry(35, 35);
    f->m_iLastFullUpdateTick = 1234;
    AddFerry(30, 30);
    const std::vector<uint8_t> good = SaveAndReset();
    // The second ferry's element became land while it was away.
    g_cWorld.SetGroundInit(g_cWorld.WorldIdx(30, 30), 16);
    // The layer has to change before CWater::Init reads it, and both before the load, so that the
    // second ferry is loaded onto land.
    layers[1][g_cWorld.WorldIdx(30, 30)] = 100;
    CWater::Init(layers[1].data());
    LoadChunk(good);
    ASSERT_NE(Loaded(), nullptr);
    EXPECT_EQ(Loaded()->m_iLastFullUpdateTick, 1234);
    EXPECT_TRUE(CWaterFlags::At(Y16X16::Pack(35, 35)) & WATER_FLAG_SHIP);  // back in the ship map
    Tick();
    int ferries = 0;
    // A destroyed ship may still be found under its id, so the killed bit decides which ferries
    // count.
    for (int id = 1; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (auto* e = dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(id)))
            ferries += (e->m_uUniqueId & UNIQUE_ID_KILLED) ? 0 : 1;
    EXPECT_EQ(ferries, 1);
    EXPECT_EQ(At(30, 30), 0);
}

// A killed ship waits off the water for its removal: a load leaves it as
// the saved game had it (it is no ship on land to sink again) and counts
// only the live ship.
TEST_F(CShipBaseTest, AKilledShipLoadsAsItWasSaved)
{
    AddFerry(35, 35);
    CFerryShip* killed = AddFerry(30, 30);
    const int id = killed->m_uId;
    g_cVehicleMgr.DeleteVehicle(id);
    ASSERT_TRUE(killed->m_uUniqueId & UNIQUE_ID_KILLED);
    ASSERT_TRUE(killed->m_uFlags & ENTITY_FLAG_VISIBLE);
    // Id and flags are copied here because the pointer is of no use once SaveAndReset has run.
    const uint32_t flags = killed->m_uFlags;
    const std::vector<uint8_t> saved = SaveAndReset();
    LoadChunk(saved);
    const IEntity* back = CMapObjectMgr::GetEntity(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_uFlags, flags);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_FERRY, CVehicleMgr::kReady), 1);
    // Saving again must give the same bytes, which shows that the load neither dropped the killed
    // ship nor changed either record.
    EXPECT_EQ(SavedBytes([](IJ6Chunk& c) { g_cVehicleMgr.Save(c); }), saved);
}

TEST_F(CShipBaseTest, UnknownShipVersionsAreInvalid)
{
    AddFerry(35, 35);
    const std::vector<uint8_t> good = SaveAndReset();
    // From the end: the ferry's fields (4 x 4 + 1), its version (4), the
    // ship's tick (4), the ship's version (4).
    const size_t ferryVersionAt = good.size() - 17 - 4;
    // The ferry's version starts 17 + 4 = 21 bytes before the end, and the ship's version another
    // 8 before that, past the tick.
    const size_t shipVersionAt = ferryVersionAt - 8;
    for (size_t at : {ferryVersionAt, shipVersionAt}) {
        std::vector<uint8_t> d = good;
        // Changes the lowest byte of the version, which is stored lowest byte first.
        d[at] = 2;
        EXPECT_THROW(LoadChunk(d), CJ6InvalidMapException) << at;
        SaveAndReset();
    }
    // The unchanged bytes still load, so the refusals came from the changed byte alone.
    LoadChunk(good);
    EXPECT_NE(Loaded(), nullptr);
}

// Sizes that no passengers give, and entries of other than one passenger or
// none, are refused: the sizes' arithmetic overflowed on them.
TEST_F(CShipBaseTest, FerrySizesAndEntriesNoPassengersGiveAreInvalid)
{
    AddFerry(35, 35);
    const std::vector<uint8_t> good = SaveAndReset();
    // From the end: the number of entries (1), the previous job and the load
    // state, then the registered and the loaded size.
    const size_t registeredAt = good.size() - 1 - 4 - 4 - 4;
    const size_t loadedAt = registeredAt - 4;
    // Writes lowest byte first. The value is made unsigned before the shift, so negative sizes
    // give their plain bit pattern.
    const auto put = [](std::vector<uint8_t>& d, size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // One entry appended: type, count, id, unload place, entered, kind, loaded.
    const auto withEntry = [&](int32_t count) {
        // The last byte of the saved ferry is its number of entries, so raising it to 1 makes the
        // load read the 22 bytes appended. The count lies at offset 4 and the kind at 17; the rest
        // stays 0.
        std::vector<uint8_t> d = good;
        d.back() = 1;
        d.resize(d.size() + 22, 0);
        put(d, good.size() + 4, count);
        put(d, good.size() + 17, ENTITY_KIND_HOMLING);
        return d;
    };
    // The number of entries is one byte, so 255 entries of kVehicleSize bound the loaded size, and
    // one more is refused.
    struct Bad {
        const char* what;
        size_t at;
        int32_t value;
    } sizes[] = {
        {"loaded size below 0", loadedAt, -1},
        {"loaded size past what 255 entries take", loadedAt, 255 * CFerryShip::kVehicleSize + 1},
        {"registered size near the lowest int", registeredAt, -2147483647},
        {"registered size at the highest int", registeredAt, 0x7fffffff},
    };
    for (const Bad& b : sizes) {
        std::vector<uint8_t> d = good;
        put(d, b.at, b.value);
        EXPECT_THROW(LoadChunk(d), CJ6InvalidMapException) << b.what;
        SaveAndReset();
    }
    for (int32_t count : {2, -1, 0x7fffffff}) {
        EXPECT_THROW(LoadChunk(withEntry(count)), CJ6InvalidMapException) << count;
        SaveAndReset();
    }
    // Both sizes at 15 with no entry still load: the check is on the range, not on agreement with
    // the entries.
    std::vector<uint8_t> full = good;
    put(full, loadedAt, 15);
    put(full, registeredAt, 15);
    LoadChunk(full);
    EXPECT_NE(Loaded(), nullptr);
}

} // namespace

namespace {

TEST_F(CShipBaseTest, APatrolThatArrivesEverywhereAtOnceGoesOnNextUpdate)
{
    CFerryShip* f = AddFerry(35, 35);
    Script(*f);  // every walk arrives at once
    Tick(10);
    // The goal is the ferry's own element, so there is no way to walk to either patrol point.
    f->NewDestination(35, 35, CVehicle::ORDER_PATROL);
    f->TakeJob();
    const int index = f->m_iTaskIndex;
    Tick();
    // Arriving removes no patrol point: both stay in the list and only the index moves on.
    EXPECT_EQ(f->m_vToDo.size(), 2u);
    EXPECT_NE(f->m_iTaskIndex, 0);
    (void)index;
}

} // namespace
