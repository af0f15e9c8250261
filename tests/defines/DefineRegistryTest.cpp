// The define registry of the configuration store after start-up registration.
#include <gtest/gtest.h>

#include <string>

#include "DefineGolden.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigVar.h"
#include "defines/DefineRegistry.h"

namespace {

// Each test gets a new fixture and so a store of its own, registered afresh in SetUp; what one
// test parses into the store cannot reach another.
class DefineRegistry : public ::testing::Test {
protected:
    void SetUp() override { RegisterDefineArrays(m_cStore); }
    CConfigManager m_cStore;
};

TEST_F(DefineRegistry, HoldsEveryRegisteredNameWithItsValue)
{
    EXPECT_EQ(m_cStore.GetDefineCount(), kRegisteredDefineCount);
    EXPECT_EQ(m_cStore.GetDefineCount(), 3771);
    for (const SGoldenArray& g : LoadGoldenArrays()) {
        for (size_t i = 0; i < g.entries.size(); ++i) {
            const SGoldenEntry& e = g.entries[i];
            // Only the first g.registered entries of an array are in the store; the rest must read
            // as unknown, which is -1. With a registered count of 6, the entry at index 5 has its
            // value and the one at index 6 gives -1. This works because no name occurs twice
            // across the arrays.
            const int expected = static_cast<int>(i) < g.registered ? e.value : -1;
            EXPECT_EQ(m_cStore.GetDefineValue(e.name.c_str()), expected) << g.name << " " << e.name;
        }
    }
}

TEST_F(DefineRegistry, SpotValues)
{
    // Values repeat between groups, as ANIMAL_BOAR and ANIMAL_LAND_GRASS both give 1, so only the
    // name identifies a define. The -1 rows are names the registration leaves out.
    struct {
        const char* name;
        int value;
    } cases[] = {
        {"BUILDING_CASTLE_DOOR", 155},
        {"BUILDING_NO_BUILDING_BUILD", 0},
        {"BUILDING_PORTH_LIGHT", 258},
        {"BUILDING_PORTH", 79},
        {"DONKEY_DROP_GOODS", 315},
        {"OBJECT_TREE01A", 1},
        {"OBJECT_TREE01A_GROW_01", -1},
        {"VEHICLE_CART", 5},
        {"VEHICLE_CART_MOVE_FULL", -1},
        {"ANIMAL_BOAR", 1},
        {"ANIMAL_LAND_GRASS", 1},
        {"JOB_BUILDER_CHECKIN", 63},
        {"JOB_CARRIER_CHECKIN", 61},
        {"JOB_DIGGER_CHECKIN", 62},
        {"JOB_WOODCUTTER_CHECKIN", 64},
        {"JOB_DONKEY_CHECKIN", 120},
        {"JOB_AMMOMAKER_WORK", 121},
        {"WARNING_WAR_UNIT_LOST", 1280},
        {"WARNING_SYS_NETWORK", 5},
        {"WARNING_CONS_BUILDING_SITE", 150994944},
        {"GOOD_WINE", 37},
        {"END_CLOSESTATISTICS_TT", 0},
        {"MM_CREDITS", 2161},
        {"GUI_SOUNDFX_SOUNDMENU", 8},
        {"RACE_VIKING", -1},
        {"CEntityTask::GO", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_cStore.GetDefineValue(c.name), c.value) << c.name;
}

TEST_F(DefineRegistry, ConfigurationFilesResolveNames)
{
    // The names in angle brackets become numbers while the text is parsed, so the defines must be
    // registered before ParseData runs.
    const std::string text =
        "[Transport]\r\n{\r\nGood = <GOOD_WINE>\r\nNone = <GOOD_NOTHING>\r\nList[3] = <GOOD_BOARD>,<BUILDING_CASTLE>,<RACE_MAYA>,\r\n}";
    m_cStore.ParseData(text.data(), static_cast<int>(text.size()));
    EXPECT_EQ(m_cStore.GetIntValueNoAdd("Transport", "Good", 0), 37);
    // An unknown name is stored as -1. The 0 passed as the last argument differs from it, so the
    // two cannot be confused.
    EXPECT_EQ(m_cStore.GetIntValueNoAdd("Transport", "None", 0), -1);
    // The array is read by its name without the size in brackets. The unknown third name keeps its
    // place as -1 instead of shortening the list, and the trailing comma is accepted.
    const int* list = m_cStore.GetConfigVar("Transport", "List")->GetIntArray();
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(list[1], 48);
    EXPECT_EQ(list[2], -1);
}

TEST_F(DefineRegistry, RegisteringTwiceChangesNothing)
{
    // SetUp has already registered once. A second pass must find the existing names, leaving 3771
    // and not 7542.
    RegisterDefineArrays(m_cStore);
    EXPECT_EQ(m_cStore.GetDefineCount(), 3771);
    EXPECT_EQ(m_cStore.GetDefineValue("BUILDING_CASTLE_DOOR"), 155);
}

} // namespace
