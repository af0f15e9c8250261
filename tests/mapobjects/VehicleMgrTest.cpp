#include <gtest/gtest.h>

#include "VehicleTestSupport.h"
#include "support/SavedBytes.h"

#include "baselib/QWException.h"

namespace {

class VehicleMgrTest : public VehicleTest {
protected:
    void LoadChunk(const std::vector<uint8_t>& b)
    {
        CJ6MemChunk in;
        in.InitLoadData(b.data(), static_cast<unsigned>(b.size()));
        g_cVehicleMgr.Load(in);
    }
    // Saves, empties the table and the world, and returns the chunk.
    std::vector<uint8_t> SaveAndReset()
    {
        const std::vector<uint8_t> b = SavedBytes([](IJ6Chunk& c) { g_cVehicleMgr.Save(c); });
        delete mgr;
        mgr = new CMapObjectMgr();
        g_cWorld.Destruct();
        g_cWorld.Construct();
        g_cVehicleMgr.Clear();
        return b;
    }
};

TEST_F(VehicleMgrTest, ClassesThatDoNotExistCreateNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(10, 10, 3, VEHICLE_WARSHIP, 0, false), 0);
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(10, 10, 1, 7, 0, false), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The program can't use this vehicle at the moment!"), std::string::npos);
    EXPECT_EQ(g_cVehicleMgr.Count(3, VEHICLE_WARSHIP, 2), 0);
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(10, 10, 9, VEHICLE_CART, 0, false), 0);  // no such player
}

TEST_F(VehicleMgrTest, ListsAreNewestFirstAndDeletingTheHeadPromotesTheNext)
{
    CCart* a = AddCart(10, 10);
    CCart* b = AddCart(30, 30);
    EXPECT_EQ(g_cVehicleMgr.FirstVehicle(1, VEHICLE_CART), b->m_uId);
    EXPECT_EQ(b->m_uClassValue2, a->m_uId);
    EXPECT_EQ(a->m_uClassValue1, b->m_uId);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 2);
    g_cVehicleMgr.DeleteVehicle(b->m_uId);
    EXPECT_EQ(g_cVehicleMgr.FirstVehicle(1, VEHICLE_CART), a->m_uId);
    EXPECT_EQ(a->m_uClassValue1, 0);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 1);
    EXPECT_EQ(At(30, 30), 0);  // the footprint left the map
    EXPECT_EQ(At(31, 30), 0);
}

// A loaded game has the lists and counts of the saved one: the lists in
// their own order (not the reverse of the ids) and a killed vehicle, which
// waits for its removal, neither counted nor listed.
TEST_F(VehicleMgrTest, ALoadKeepsTheListsAndCountsOfTheSavedGame)
{
    CCart* a = AddCart(10, 10);
    CCart* b = AddCart(30, 30);
    CCart* c = AddCart(50, 50);
    const int bId = b->m_uId;
    g_cVehicleMgr.DeleteVehicle(bId);
    mgr->Destroy(bId);
    CCart* d = AddCart(30, 40);  // takes b's id, below c's
    ASSERT_EQ(d->m_uId, bId);
    CCart* killed = AddCart(50, 10);
    g_cVehicleMgr.DeleteVehicle(killed->m_uId);
    const std::vector<int> order = {d->m_uId, c->m_uId, a->m_uId};
    const auto listed = [] {
        std::vector<int> ids;
        for (int id = g_cVehicleMgr.FirstVehicle(1, VEHICLE_CART); id && ids.size() < 10;
             id = static_cast<CVehicle*>(CMapObjectMgr::GetEntity(id))->m_uClassValue2)
            ids.push_back(id);
        return ids;
    };
    ASSERT_EQ(listed(), order);
    ASSERT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 3);
    const std::vector<uint8_t> saved = SaveAndReset();
    LoadChunk(saved);
    EXPECT_EQ(listed(), order);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 3);
    EXPECT_EQ(SavedBytes([](IJ6Chunk& ch) { g_cVehicleMgr.Save(ch); }), saved);
}

// Links that make no whole list (a damaged save) give the lists in the
// reverse order of the ids, as a save without links would.
TEST_F(VehicleMgrTest, BrokenListLinksGiveTheListsInIdOrder)
{
    CCart* a = AddCart(10, 10);
    CCart* b = AddCart(30, 30);
    const int aId = a->m_uId, bId = b->m_uId;
    b->m_uClassValue2 = 0;  // b no longer leads to a
    LoadChunk(SaveAndReset());
    EXPECT_EQ(g_cVehicleMgr.FirstVehicle(1, VEHICLE_CART), bId);
    EXPECT_EQ(static_cast<CVehicle*>(CMapObjectMgr::GetEntity(bId))->m_uClassValue2, aId);
    EXPECT_EQ(static_cast<CVehicle*>(CMapObjectMgr::GetEntity(aId))->m_uClassValue1, bId);
    EXPECT_EQ(g_cVehicleMgr.Count(1, VEHICLE_CART, 2), 2);
}

TEST_F(VehicleMgrTest, AFullEntityTableGivesNoVehicle)
{
    CMapObjectMgr::m_iMinFreeId = 0xFFFF;
    EXPECT_EQ(g_cVehicleMgr.AddVehicle(10, 10, 1, VEHICLE_CART, 0, false), 0);
}

TEST_F(VehicleMgrTest, APlaceBesideAnyObjectIsRefused)
{
    EXPECT_TRUE(g_cVehicleMgr.IsPositionFreeForVehicle(20, 20, VEHICLE_CART));
    AddCart(10, 10);
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(10, 12, VEHICLE_CART));  // (10, 11) is footprint
    EXPECT_TRUE(g_cVehicleMgr.IsPositionFreeForVehicle(10, 13, VEHICLE_CART));
    g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(21, 21), 5000);
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(20, 20, VEHICLE_CART));
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(-1, 20, VEHICLE_CART));
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(20, 20, 0));
    layers[1][g_cWorld.WorldIdx(40, 40)] = 0x8000 | 100;  // water: no catapult tile
    EXPECT_FALSE(g_cVehicleMgr.IsPositionFreeForVehicle(40, 40, VEHICLE_WARMACHINE));
}

TEST_F(VehicleMgrTest, DamagedChunksAreInvalid)
{
    CCart* c = AddCart(10, 10);
    c->NewDestination(30, 30, 0);
    const std::vector<uint8_t> good = SaveAndReset();
    // Locate the vehicle record's fields from the end: group flags (2), the
    // to-do record, the count (4) and so on.
    const size_t taskBytes = SavedBytes([](IJ6Chunk& ch) {
                                 CEntityTask t;
                                 t.Store(ch);
                             }).size();
    const size_t cartTail = 4 + 8 + 4 + 4 + 10 + 4 + 4 + 16 + 1 + 1 + 1 + 4 + 4 + 72 + 1;
    const size_t wheelerTail = 16;
    const size_t groupAt = good.size() - cartTail - wheelerTail - 2;
    const size_t countAt = groupAt - taskBytes - 4;
    const size_t vehicleVersionAt = countAt - 1 - 4 - 2 * 5 - 4 - 4 - 1 - 4 - 10;
    struct Bad {
        const char* what;
        size_t at;
        uint32_t value;
        int width;
    } bad[] = {
        {"chunk version", 0, 2, 4},
        {"vehicle version", vehicleVersionAt, 3, 4},
        {"task index", vehicleVersionAt + 4 + 8, 5, 1},
        {"loop start", vehicleVersionAt + 4 + 9, 2, 1},
        {"task class", countAt + 4, 3, 4},
        {"task count", countAt, 200, 4},
        {"cart version", good.size() - cartTail, 3, 4},
        {"wheeler version", good.size() - cartTail - wheelerTail, 2, 4},
        {"vehicle count", 4, 5, 4},
        // The record's entity kind (after the chunk's version and count and
        // the record's class, version, id, type, position and amount).
        {"entity kind of a building", 8 + 16, ENTITY_KIND_BUILDING, 1},
    };
    {
        std::vector<uint8_t> d = good;
        LoadChunk(d);  // the undamaged chunk loads
        SaveAndReset();
    }
    for (const Bad& b : bad) {
        std::vector<uint8_t> d = good;
        for (int i = 0; i < b.width; ++i)
            d[b.at + i] = static_cast<uint8_t>(b.value >> (8 * i));
        EXPECT_THROW(LoadChunk(d), CJ6InvalidMapException) << b.what;
        SaveAndReset();
    }
}

} // namespace
