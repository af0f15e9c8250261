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
