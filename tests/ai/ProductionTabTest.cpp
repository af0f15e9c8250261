/*
 * Checks the two static production tables: the one that gives a race and a good its chain of
 * buildings, and the one that gives a race and a building type its working data. Constructing a
 * table object fills the static arrays, and the lookups are static, so each test first creates the
 * object it needs and then asks through the class. Index 0 serves both tables as the empty answer
 * for combinations without an entry and for races or types out of range, so callers need no
 * separate error check.
 */
#include "ai/ProductionDataTab.h"
#include "ai/ProductionTab.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mapobjects/RaceTypes.h"

// The inner scope destroys the first pair before anything is compared, so the counts show that the
// static tables outlive their objects. A second fill that appended would raise 19 and 43.
TEST(ProductionTabTest, TheTablesAreFilledOnceAndKeptByLaterObjects)
{
    {
        CProductionTab first;
        CProductionDataTab firstData;
    }
    EXPECT_EQ(CProductionTab::m_iNumberOfEntries, 19);
    EXPECT_EQ(CProductionDataTab::m_iNumberOfEntries, 43);
    int chains[CProductionTab::kRaces][CProductionTab::kGoods];
    // The map is copied before the second pair exists; comparing the bytes afterwards covers every
    // race and good, not just the counts.
    std::memcpy(chains, CProductionTab::m_aRaceAndGoodToProdIdMap, sizeof chains);
    CProductionTab second;
    CProductionDataTab secondData;
    EXPECT_EQ(CProductionTab::m_iNumberOfEntries, 19);
    EXPECT_EQ(CProductionDataTab::m_iNumberOfEntries, 43);
    EXPECT_EQ(std::memcmp(chains, CProductionTab::m_aRaceAndGoodToProdIdMap, sizeof chains), 0);
}

TEST(ProductionTabTest, ChainsByRaceAndGood)
{
    CProductionTab tab;
    EXPECT_EQ(CProductionTab::ChainOf(RACE_VIKING, GOOD_MEAT), 9);
    EXPECT_EQ(CProductionTab::ChainOf(RACE_MAYA, GOOD_MEAT), 8);
    EXPECT_EQ(CProductionTab::ChainOf(RACE_ROMAN, GOOD_TEQUILA), 0);
    // 18 is the last index of the 19 entries, so this row also reaches the end of the table.
    EXPECT_EQ(CProductionTab::ChainOf(RACE_ROMAN, GOOD_NO_GOOD), 18);
    for (int good = 0; good < GOOD_TYPE_COUNT; ++good)
        EXPECT_EQ(CProductionTab::ChainOf(RACE_DARK, good), 0) << good;
    // Outside the tables: the empty chain.
    EXPECT_EQ(CProductionTab::ChainOf(4, GOOD_BOARD), 0);
    EXPECT_EQ(CProductionTab::ChainOf(RACE_ROMAN, GOOD_TYPE_COUNT), 0);
    EXPECT_EQ(CProductionTab::ChainOf(-1, GOOD_BOARD), 0);
    // A chain lists its buildings in working order from slot 0, and BUILDING_NO_BUILDING ends it:
    // bread uses slots 0 to 2, and slot 3 is the end mark.
    const SProductionEntry& bread = CProductionTab::Entry(CProductionTab::ChainOf(RACE_ROMAN, GOOD_BREAD));
    EXPECT_EQ(bread.m_aBuildings[0], BUILDING_GRAINFARM);
    EXPECT_EQ(bread.m_aBuildings[2], BUILDING_BAKERY);
    EXPECT_EQ(bread.m_aBuildings[3], BUILDING_NO_BUILDING);
    for (int race = 0; race < 4; ++race)
        for (int good = 0; good < GOOD_TYPE_COUNT; ++good)
            EXPECT_EQ(CProductionTab::GetAlternateProdForProdId(static_cast<PILE_TYPES>(good), race), 0);
}

TEST(ProductionTabTest, DataEntriesByRaceAndType)
{
    CProductionDataTab tab;
    const SProductionDataEntry& sheep = CProductionDataTab::EntryOf(RACE_ROMAN, BUILDING_SLAUGHTERHOUSE);
    EXPECT_EQ(CProductionDataTab::IndexOf(RACE_ROMAN, BUILDING_SLAUGHTERHOUSE), 9);
    EXPECT_EQ(sheep.m_eInput1, GOOD_SHEEP);
    EXPECT_EQ(CProductionDataTab::IndexOf(RACE_DARK, BUILDING_WOODCUTTERHUT), 0);
    // Index 42 is the last of the 43 entries; the next two lines step just past the valid races
    // and types and fall back to 0.
    EXPECT_EQ(CProductionDataTab::IndexOf(RACE_MAYA, BUILDING_NO_BUILDING), 42);
    EXPECT_EQ(CProductionDataTab::IndexOf(4, BUILDING_WOODCUTTERHUT), 0);
    EXPECT_EQ(CProductionDataTab::IndexOf(RACE_ROMAN, BUILDING_TYPE_COUNT), 0);
    EXPECT_EQ(CProductionDataTab::EntryOf(4, 38).m_iControl, 0);
    const SProductionDataEntry& wood = CProductionDataTab::EntryOf(RACE_VIKING, BUILDING_WOODCUTTERHUT);
    EXPECT_EQ(wood.m_iRange, 70);
    EXPECT_EQ(wood.m_iLowThreshold, 20);
    EXPECT_EQ(wood.m_eTool, GOOD_AXE);
    EXPECT_EQ(wood.m_eWorker, HOMLING_WOODCUTTER);
    EXPECT_EQ(CProductionDataTab::GetResourceForBuilding(BUILDING_STONECUTTERHUT, RACE_MAYA), 96);
    // The result 0 is ambiguous: it comes from the empty entry here, yet 0 is also the code that
    // GetBuildingForResource turns into the fisher hut.
    EXPECT_EQ(CProductionDataTab::GetResourceForBuilding(BUILDING_WOODCUTTERHUT, RACE_DARK), 0);
}

TEST(ProductionTabTest, BuildingForEachResourceCodeOfTheTasks)
{
    CProductionDataTab tab;
    // Negative codes are valid inputs too, but with gaps: -2, -3, -4 and -6 name a building, while
    // -1 and -5 give BUILDING_NO_BUILDING.
    const struct {
        int code;
        BUILDING_TYPES type;
    } cases[] = {{112, BUILDING_WOODCUTTERHUT}, {96, BUILDING_STONECUTTERHUT}, {0, BUILDING_FISHERHUT},
                 {80, BUILDING_STONEMINE},      {32, BUILDING_IRONMINE},       {48, BUILDING_GOLDMINE},
                 {16, BUILDING_COALMINE},       {64, BUILDING_SULFURMINE},     {-3, BUILDING_GRAINFARM},
                 {-2, BUILDING_VINYARD},        {-6, BUILDING_AGAVEFARMERHUT}, {-4, BUILDING_BEEKEEPERHUT},
                 {-1, BUILDING_NO_BUILDING},    {-5, BUILDING_NO_BUILDING}};
    for (const auto& c : cases)
        EXPECT_EQ(CProductionDataTab::GetBuildingForResource(c.code, RACE_ROMAN), c.type) << c.code;
}

// The second argument numbers the producing entries across the races, and repeats are kept: meat
// gives the slaughterhouse for 0, 1 and 2, the hunter's hut for 3, and BUILDING_NO_BUILDING from
// there, although the race passed is Roman throughout.
TEST(ProductionTabTest, ProducersOfAGoodOverEveryRace)
{
    CProductionDataTab tab;
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_MEAT, n, RACE_ROMAN), BUILDING_SLAUGHTERHOUSE) << n;
    EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_MEAT, 3, RACE_ROMAN), BUILDING_HUNTERHUT);
    EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_MEAT, 4, RACE_ROMAN), BUILDING_NO_BUILDING);
    EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_WATER, 0, RACE_ROMAN), BUILDING_WATERWORKHUT);
    EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_WATER, 1, RACE_ROMAN), BUILDING_NO_BUILDING);
    EXPECT_EQ(CProductionDataTab::GoodTypeProducedBy(GOOD_NO_GOOD, 0, RACE_ROMAN), BUILDING_NO_BUILDING);
}
