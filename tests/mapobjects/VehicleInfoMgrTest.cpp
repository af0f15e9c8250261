/*
 * Checks the table of vehicle properties by race and type, first as built in and then as a vehicle
 * info file changes it. A test builds such a file in memory from race and vehicle blocks, hands
 * its bytes to ReadInfo and looks at single words through P(). The names in the blocks translate
 * through the define arrays, so the fixture puts a config manager holding them in the global
 * pointer before any read. The table outlives a test, so its defaults are set again on both sides.
 */
#include <gtest/gtest.h>

#include <memory>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "vehicleinfo/VehicleInfoWriter.h"

namespace {

using W = SVehicleProperties;
using vehicleinfo::SRaceBlock;
using vehicleinfo::SVehicleBlock;

class VehicleInfoMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_unique<CConfigManager>();
        RegisterDefineArrays(*store);
        saved = g_pCfgMgr;
        g_pCfgMgr = store.get();
        CVehicleInfoMgr::SetDefaults();
    }
    void TearDown() override
    {
        // The old pointer goes back first, since the store it replaces dies with the fixture.
        g_pCfgMgr = saved;
        CVehicleInfoMgr::SetDefaults();
    }
    static void Read(const std::vector<SRaceBlock>& races)
    {
        const std::vector<uint8_t> b = vehicleinfo::VehicleInfoFile(races);
        CVehicleInfoMgr::ReadInfo(b.data(), b.size());
    }
    static const SVehicleProperties& P(int race, int type) { return IVehicleInfoMgr::Properties(race, type); }
    std::unique_ptr<CConfigManager> store;
    CConfigManager* saved = nullptr;
};

TEST_F(VehicleInfoMgrTest, DefaultsPerRaceAndRaceThreeEmpty)
{
    EXPECT_EQ(P(0, VEHICLE_WARMACHINE)[W::kMissileKind], 2);
    EXPECT_EQ(P(1, VEHICLE_WARMACHINE)[W::kMissileKind], 6);
    EXPECT_EQ(P(2, VEHICLE_WARSHIP)[W::kAmmoGood], 17);
    EXPECT_EQ(P(1, VEHICLE_CART)[W::kReadyFlags], 0x4000);
    EXPECT_EQ(P(0, VEHICLE_WARMACHINE)[W::kReadyFlags], 0x42000);
    EXPECT_EQ(P(2, VEHICLE_CART)[W::kDefined], 1);
    for (int t = 0; t < IVehicleInfoMgr::kTypes; ++t)
        EXPECT_EQ(P(3, t)[W::kDefined], 0);
    EXPECT_EQ(P(0, 0)[W::kDefined], 0);
    EXPECT_EQ(P(7, 1)[W::kDefined], 0);  // outside: the empty record
}

TEST_F(VehicleInfoMgrTest, FileOverridesTheListedWords)
{
    // Hit points are halved, rounded down and held to 0..255: 151 gives 75, 600 would give 300 and
    // stops at 255, -10 gives 0. Ticks of 0 leave the default of 8.
    struct Case {
        int32_t hitPoints, ticks;
        int32_t wantHealth, wantTicks;
    } cases[] = {{500, 0, 250, 8}, {600, 3, 255, 3}, {2000, 0, 255, 8}, {-10, 0, 0, 8}, {151, 5, 75, 5}};
    for (const Case& c : cases) {
        // Without this the 3 ticks of the second case would still stand in the third, whose 0
        // overrides nothing.
        CVehicleInfoMgr::SetDefaults();
        SVehicleBlock v;
        v.boards = 3;
        v.ironBars = 2;
        v.hitPoints = c.hitPoints;
        v.armour = 4;
        v.ticksPerStep = c.ticks;
        Read({{"RACE_VIKING", {v}}});
        const SVehicleProperties& p = P(1, VEHICLE_CART);
        EXPECT_EQ(p[W::kHitPoints], c.wantHealth) << c.hitPoints;
        EXPECT_EQ(p[W::kTicksPerStep], c.wantTicks);
        EXPECT_EQ(p[W::kBoards], 3);
        EXPECT_EQ(p[W::kIronBars], 2);
        EXPECT_EQ(p[W::kArmour], 4);
        EXPECT_EQ(p[W::kDriveJob], 37);  // untouched
        // The file names one race, so the same type of another race keeps its default.
        EXPECT_EQ(P(0, VEHICLE_CART)[W::kBoards], 5);
    }
}

TEST_F(VehicleInfoMgrTest, BlocksOutsideTheTableAreSkipped)
{
    SVehicleBlock unknown;
    unknown.type = "NO_SUCH_VEHICLE";
    unknown.boards = 99;
    SVehicleBlock cart;
    cart.boards = 9;
    // A race name that translates to 7 does not exist; an unknown name gives
    // race 0, which is read.
    Read({{"RACE_ROMAN", {unknown, cart}}});
    // The cart follows the unknown block, so skipping has to pass over exactly that block and read
    // on.
    EXPECT_EQ(P(0, VEHICLE_CART)[W::kBoards], 9);
    for (int r = 0; r < 4; ++r)
        for (int t = 0; t < 6; ++t)
            EXPECT_NE(P(r, t)[W::kBoards], 99);
}

TEST_F(VehicleInfoMgrTest, RaceSevenAndDamagedFilesChangeNothing)
{
    // Race names translate through the one define table, where value 7
    // names a building trigger.
    SVehicleBlock cart;
    cart.boards = 9;
    Read({{"TRIGGER_SMELTGOLD_SMOKE", {cart}}});
    // Races 0 to 2 keep the default of 5 and the empty race 3 its 0; a 9 would mean the block was
    // read.
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(P(r, VEHICLE_CART)[W::kBoards], r < 3 ? 5 : 0);
    std::vector<uint8_t> b = vehicleinfo::VehicleInfoFile({{"RACE_ROMAN", {cart}}});
    // Damaged counts and cut files stop the read without harm.
    std::vector<uint8_t> cut(b.begin(), b.end() - 3);
    CVehicleInfoMgr::ReadInfo(cut.data(), cut.size());
    // The cart's 9 boards must not show: a block cut short is not taken over in part.
    EXPECT_EQ(P(0, VEHICLE_CART)[W::kBoards], 5);
    // The offset is 4 leading bytes, then 11 for the ten letters of RACE_ROMAN and one more byte;
    // another race name would move it.
    b[4 + 11] = 0xFF;  // vehicle count of 255: more than the data holds
    CVehicleInfoMgr::ReadInfo(b.data(), b.size());
    EXPECT_EQ(P(0, VEHICLE_CART)[W::kBoards], 5);
}

} // namespace
