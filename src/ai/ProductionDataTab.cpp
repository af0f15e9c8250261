/*
 * Fills one class-wide table of production buildings and answers lookups on it in two ways. A
 * lookup by race and type goes through the index map straight to an entry, while a search by
 * resource or good walks the entries in order and takes the first match or the n-th. The order of
 * the rows in Fill therefore decides the answers of the walks. An object must have been
 * constructed before the static lookups are used, since until then they find only blank entries.
 */
#include "ai/ProductionDataTab.h"

#include <cstring>

#include "ai/ProductionTab.h"
#include "mapobjects/RaceTypes.h"

int CProductionDataTab::m_iNumberOfEntries = 0;
// Holds positions in the entry table; 0 stands for a pair that is not listed.
int CProductionDataTab::m_aBuildingTypeToTabIndexMap[kRaces][kTypes] = {};
SProductionDataEntry CProductionDataTab::m_aProductionDataEntry[kEntries] = {};

CProductionDataTab::CProductionDataTab()
{
    // A count of 0 means not yet filled. Fill leaves it above 0, so later objects do not append
    // the rows again.
    if (m_iNumberOfEntries == 0)
        Fill();
}

int CProductionDataTab::PDT(int race, BUILDING_TYPES type, int range, int low, int high, int suppliers,
                            PILE_TYPES input1, PILE_TYPES input2, PILE_TYPES output, PILE_TYPES tool, int resource,
                            HOMLING_TYPES worker, int outputBase, int perDistance, int control)
{
    // A full table or a type out of range drops the row and returns the count unchanged.
    if (m_iNumberOfEntries >= kEntries || type < 0 || type >= kTypes)
        return m_iNumberOfEntries;
    const int i = m_iNumberOfEntries++;
    m_aProductionDataEntry[i] = SProductionDataEntry{race,   type,     range,      low,         high,
                                                     suppliers, input1, input2,     output,      tool,
                                                     resource,  worker, outputBase, perDistance, control};
    // One row serves every race from RACE_ROMAN to RACE_MAYA. Its m_iRace keeps the shared code,
    // so it does not tell which race was looked up.
    if (race == kProductionRaceLight) {
        for (int r = RACE_ROMAN; r <= RACE_MAYA; ++r)
            m_aBuildingTypeToTabIndexMap[r][type] = i;
    } else if (race >= 0 && race < kRaces) {
        // A second row for the same race and type would take over the map slot, while the walks
        // would still meet the earlier row first.
        m_aBuildingTypeToTabIndexMap[race][type] = i;
    }
    return m_iNumberOfEntries;
}

void CProductionDataTab::Fill()
{
    std::memset(m_aBuildingTypeToTabIndexMap, 0, sizeof m_aBuildingTypeToTabIndexMap);
    // Set before the first row is added: a row at index 0 could not be told from an unlisted pair.
    m_iNumberOfEntries = 1;  // entry 0 stays all zero
    const int all = kProductionRaceLight;
    const PILE_TYPES none = GOOD_NO_GOOD;
    const HOMLING_TYPES nobody = HOMLING_NO_HOMLING;
    // race, type, range, low, high, suppliers, input 1, input 2, output, tool, resource, worker, output base,
    // output per distance, control
    PDT(all, BUILDING_WOODCUTTERHUT, 70, 20, 8000, 2, none, none, GOOD_LOG, GOOD_AXE, 112, HOMLING_WOODCUTTER, 22, 0, 1);
    PDT(all, BUILDING_FORESTERHUT, 20, 5, 10, 1, none, none, none, none, -1, HOMLING_FORESTER, 50, 0, 1);
    PDT(all, BUILDING_SAWMILL, 70, 0, 8000, 3, GOOD_LOG, none, GOOD_BOARD, GOOD_SAW, -1, HOMLING_SAWMILLWORKER, 51, 0,
        1);
    PDT(all, BUILDING_STONECUTTERHUT, 40, 0, 8000, 1, none, none, GOOD_STONE, GOOD_PICKAXE, 96, HOMLING_STONECUTTER,
        20, 0, 1);
    PDT(all, BUILDING_WATERWORKHUT, 200, 0, 8000, 2, none, none, GOOD_WATER, none, -1, HOMLING_WATERWORKER, 83, 0, 1);
    PDT(all, BUILDING_FISHERHUT, 20, 0, 8000, 1, none, none, GOOD_FISH, GOOD_ROD, 0, HOMLING_FISHER, 42, 0, 1);
    // The three races differ only in the animal used, so each needs its own row.
    // GoodTypeProducedBy counts rows, not distinct types: for meat, n = 0, 1 and 2 all give the
    // slaughterhouse and n = 3 the hunter's hut.
    PDT(RACE_MAYA, BUILDING_SLAUGHTERHOUSE, 140, 0, 8000, 2, GOOD_GOAT, none, GOOD_MEAT, GOOD_AXE, -1,
        HOMLING_BUTCHER, 91, 0, 1);
    PDT(RACE_VIKING, BUILDING_SLAUGHTERHOUSE, 140, 0, 8000, 2, GOOD_PIG, none, GOOD_MEAT, GOOD_AXE, -1,
        HOMLING_BUTCHER, 91, 0, 1);
    PDT(RACE_ROMAN, BUILDING_SLAUGHTERHOUSE, 140, 0, 8000, 2, GOOD_SHEEP, none, GOOD_MEAT, GOOD_AXE, -1,
        HOMLING_BUTCHER, 91, 0, 1);
    // Shares resource 112 with the woodcutter's hut, whose row comes first, so
    // GetBuildingForResource gives the woodcutter's hut for that code.
    PDT(all, BUILDING_HUNTERHUT, 20, 10, 8000, 1, none, none, GOOD_MEAT, none, 112, HOMLING_HUNTER, 40, 0, 1);
    PDT(all, BUILDING_MILL, 40, 0, 8000, 1, GOOD_GRAIN, none, GOOD_FLOUR, none, -1, HOMLING_MILLER, 111, 0, 1);
    PDT(all, BUILDING_BAKERY, 140, 0, 8000, 5, GOOD_FLOUR, GOOD_WATER, GOOD_BREAD, none, -1, HOMLING_BAKER, 30, 0, 1);
    PDT(all, BUILDING_GRAINFARM, 40, 0, 8000, 5, none, none, GOOD_GRAIN, GOOD_SCYTHE, -3, HOMLING_FARMERGRAIN, 25, 0,
        1);
    PDT(RACE_MAYA, BUILDING_ANIMALRANCH, 40, 0, 8000, 3, GOOD_GRAIN, GOOD_WATER, GOOD_GOAT, none, -1,
        HOMLING_FARMERANIMALS, 40, 0, 1);
    PDT(RACE_VIKING, BUILDING_ANIMALRANCH, 40, 0, 8000, 3, GOOD_GRAIN, GOOD_WATER, GOOD_PIG, none, -1,
        HOMLING_FARMERANIMALS, 40, 0, 1);
    PDT(RACE_ROMAN, BUILDING_ANIMALRANCH, 40, 0, 8000, 3, GOOD_GRAIN, GOOD_WATER, GOOD_SHEEP, none, -1,
        HOMLING_FARMERANIMALS, 40, 0, 1);
    PDT(all, BUILDING_STONEMINE, 80, 0, 8000, 1, none, none, GOOD_STONE, GOOD_PICKAXE, 80, HOMLING_MINEWORKER, 50, 0,
        1);
    PDT(all, BUILDING_IRONMINE, 200, 0, 8000, 3, none, none, GOOD_IRONORE, GOOD_PICKAXE, 32, HOMLING_MINEWORKER, 59,
        0, 1);
    PDT(all, BUILDING_GOLDMINE, 200, 0, 8000, 5, none, none, GOOD_GOLDORE, GOOD_PICKAXE, 48, HOMLING_MINEWORKER, 71,
        0, 1);
    PDT(all, BUILDING_COALMINE, 200, 0, 8000, 5, none, none, GOOD_COAL, GOOD_PICKAXE, 16, HOMLING_MINEWORKER, 77, 0,
        1);
    PDT(all, BUILDING_SULFURMINE, 20, 0, 8000, 5, none, none, GOOD_SULFUR, GOOD_PICKAXE, 64, HOMLING_MINEWORKER, 67,
        0, 1);
    PDT(all, BUILDING_SMELTGOLD, 200, 0, 8000, 3, GOOD_GOLDORE, GOOD_COAL, GOOD_GOLDBAR, none, -1, HOMLING_SMELTER,
        43, 0, 1);
    PDT(all, BUILDING_SMELTIRON, 60, 0, 8000, 3, GOOD_COAL, GOOD_IRONORE, GOOD_IRONBAR, none, -1, HOMLING_SMELTER, 48,
        0, 1);
    // The output is left empty, so a search by good never arrives at the toolsmith.
    PDT(all, BUILDING_TOOLSMITH, 80, 0, 8000, 1, GOOD_COAL, GOOD_IRONORE, none, GOOD_HAMMER, -1, HOMLING_SMITH, 50, 0,
        1);
    // Only the sword is listed as output; asking who makes GOOD_BOW finds no building.
    PDT(all, BUILDING_WEAPONSMITH, 200, 0, 8000, 3, GOOD_IRONBAR, GOOD_COAL, GOOD_SWORD, GOOD_HAMMER, -1,
        HOMLING_SMITH, 37, 0, 1);
    PDT(all, BUILDING_BARRACKS, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    // The second source of coal: GoodTypeProducedBy gives the coal mine for n = 0 and this type
    // for n = 1.
    PDT(all, BUILDING_CHARCOALMAKER, 20, 0, 8000, 3, GOOD_LOG, none, GOOD_COAL, none, -1, HOMLING_CHARCOALMAKER, 500,
        0, 1);
    PDT(all, BUILDING_AMMOMAKERHUT, 20, 0, 8000, 1, none, none, none, none, -1, HOMLING_AMMOMAKER, 500, 0, 1);
    PDT(all, BUILDING_SHIPYARD, 20, 0, 8000, 1, none, none, none, none, -1, HOMLING_SHIPYARDWORKER, 500, 0, 1);
    PDT(all, BUILDING_PORT, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    PDT(all, BUILDING_MARKETPLACE, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    // A negative resource other than -1 names a kind of land, here the vineyard's -2, and can be
    // searched for like the others.
    PDT(RACE_ROMAN, BUILDING_VINYARD, 20, 0, 8000, 5, none, none, GOOD_WINE, none, -2, HOMLING_VINTNER, 17, 0, 1);
    PDT(RACE_MAYA, BUILDING_AGAVEFARMERHUT, 70, 0, 8000, 5, none, none, GOOD_AGAVE, none, -6, HOMLING_AGAVEFARMER, 500,
        0, 1);
    PDT(RACE_MAYA, BUILDING_TEQUILAMAKERHUT, 70, 0, 8000, 5, GOOD_AGAVE, GOOD_WATER, GOOD_TEQUILA, none, -1,
        HOMLING_TEQUILAMAKER, 500, 0, 1);
    PDT(RACE_VIKING, BUILDING_BEEKEEPERHUT, 70, 0, 8000, 3, none, none, GOOD_HONEY, none, -4, HOMLING_BEEKEEPER, 500, 0,
        1);
    PDT(RACE_VIKING, BUILDING_MEADMAKERHUT, 70, 0, 8000, 3, GOOD_HONEY, GOOD_WATER, GOOD_MEAD, none, -1,
        HOMLING_MEADMAKER, 500, 0, 1);
    PDT(all, BUILDING_RESIDENCESMALL, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    PDT(all, BUILDING_RESIDENCEMEDIUM, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    PDT(all, BUILDING_RESIDENCEBIG, 20, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    PDT(all, BUILDING_SMALLTEMPLE, 200, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    PDT(all, BUILDING_BIGTEMPLE, 200, 0, 8000, 1, none, none, none, none, -1, nobody, 500, 0, 1);
    // Ends both walks, so it must stay the last row: a row added after it would be found through
    // the index map but not by resource or good.
    PDT(all, BUILDING_NO_BUILDING, 0, 0, 0, 0, none, none, none, none, -1, nobody, 0, 0, 0);
}

int CProductionDataTab::IndexOf(int race, int type)
{
    if (race < 0 || race >= kRaces || type < 0 || type >= kTypes)
        return 0;
    return m_aBuildingTypeToTabIndexMap[race][type];
}

const SProductionDataEntry& CProductionDataTab::Entry(int index)
{
    // The bound is the table size, not the number filled; slots beyond the filled part hold the
    // same blank defaults as entry 0.
    return index > 0 && index < kEntries ? m_aProductionDataEntry[index] : m_aProductionDataEntry[0];
}

const SProductionDataEntry& CProductionDataTab::EntryOf(int race, int type)
{
    return Entry(IndexOf(race, type));
}

BUILDING_TYPES CProductionDataTab::GetBuildingForResource(int resource, int)
{
    // Many rows carry -1 because they work no resource, so without this test the forester's hut
    // would be returned.
    if (resource == ECO_RESOURCE_NONE)
        return BUILDING_NO_BUILDING;
    // Starts at 1 because the blank entry 0 has no building type and would end the walk at once.
    for (int i = 1; i < m_iNumberOfEntries && m_aProductionDataEntry[i].m_eBuildingType != BUILDING_NO_BUILDING; ++i)
        if (m_aProductionDataEntry[i].m_iResource == resource)
            return m_aProductionDataEntry[i].m_eBuildingType;
    return BUILDING_NO_BUILDING;
}

int CProductionDataTab::GetResourceForBuilding(BUILDING_TYPES type, int race)
{
    return EntryOf(race, type).m_iResource;
}

BUILDING_TYPES CProductionDataTab::GoodTypeProducedBy(PILE_TYPES good, int n, int)
{
    // Rows without an output carry GOOD_NO_GOOD too and would otherwise match.
    if (good == GOOD_NO_GOOD)
        return BUILDING_NO_BUILDING;
    // n drops only on a row that makes the good, because the second test is skipped for the
    // others. For stone, n = 1 passes the stonecutter's hut and returns the stone mine.
    for (int i = 1; i < m_iNumberOfEntries && m_aProductionDataEntry[i].m_eBuildingType != BUILDING_NO_BUILDING; ++i)
        if (m_aProductionDataEntry[i].m_eOutput == good && n-- == 0)
            return m_aProductionDataEntry[i].m_eBuildingType;
    return BUILDING_NO_BUILDING;
}
