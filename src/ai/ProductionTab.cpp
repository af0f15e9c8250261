/*
 * Builds the table of production chains and answers lookups in it. The first object constructed
 * fills the class-wide table through PT, which appends a chain and enters its index in a
 * race-by-good map. ChainOf turns a race and a good into that index, and Entry turns the index
 * into the chain. Index 0 stays empty and means "no chain" throughout, so a lookup made before any
 * object exists finds nothing rather than failing.
 */
#include "ai/ProductionTab.h"

#include <cstring>

#include "mapobjects/RaceTypes.h"

int CProductionTab::m_iNumberOfEntries = 0;
int CProductionTab::m_aRaceAndGoodToProdIdMap[kRaces][kGoods] = {};
SProductionEntry CProductionTab::m_aProductionEntry[kEntries] = {};

CProductionTab::CProductionTab()
{
    // The count doubles as the filled mark: Fill leaves it above 0, so later objects skip the
    // work.
    if (m_iNumberOfEntries == 0)
        Fill();
}

void CProductionTab::PT(const char* name, int race, PILE_TYPES good, BUILDING_TYPES b1, BUILDING_TYPES b2,
                        BUILDING_TYPES b3, BUILDING_TYPES b4, BUILDING_TYPES b5)
{
    // A full table, or a good outside the map, drops the chain without a report.
    if (m_iNumberOfEntries >= kEntries || good < 0 || good >= kGoods)
        return;
    const int i = m_iNumberOfEntries++;
    m_aProductionEntry[i] = SProductionEntry{name, race, good, {b1, b2, b3, b4, b5}};
    // One shared entry is reached from three races: the board chain, index 1, is written into the
    // map rows of Roman, Viking and Maya.
    if (race == kProductionRaceLight) {
        for (int r = RACE_ROMAN; r <= RACE_MAYA; ++r)
            m_aRaceAndGoodToProdIdMap[r][good] = i;
    } else if (race >= 0 && race < kRaces) {
        m_aRaceAndGoodToProdIdMap[race][good] = i;
    }
}

void CProductionTab::Fill()
{
    // Clearing comes before the first PT call, so a pair that gets no chain reads 0.
    std::memset(m_aRaceAndGoodToProdIdMap, 0, sizeof m_aRaceAndGoodToProdIdMap);
    m_iNumberOfEntries = 1;  // entry 0 stays empty
    const int all = kProductionRaceLight;
    PT("Holzproduktion", all, GOOD_BOARD, BUILDING_WOODCUTTERHUT, BUILDING_SAWMILL);
    PT("Steinproduktion", all, GOOD_STONE, BUILDING_STONECUTTERHUT);
    PT("Waffenproduktion", all, GOOD_SWORD, BUILDING_COALMINE, BUILDING_SMELTIRON, BUILDING_WEAPONSMITH);
    PT("Eisenproduktion", all, GOOD_IRONBAR, BUILDING_COALMINE, BUILDING_SMELTIRON);
    PT("Goldproduktion", all, GOOD_GOLDBAR, BUILDING_GOLDMINE, BUILDING_SMELTGOLD);
    PT("Fischproduktion", all, GOOD_FISH, BUILDING_FISHERHUT);
    PT("Brotproduktion", all, GOOD_BREAD, BUILDING_GRAINFARM, BUILDING_MILL, BUILDING_BAKERY);
    PT("Ziegenproduktion", RACE_MAYA, GOOD_MEAT, BUILDING_GRAINFARM, BUILDING_ANIMALRANCH, BUILDING_SLAUGHTERHOUSE);
    PT("Schweineproduktion", RACE_VIKING, GOOD_MEAT, BUILDING_GRAINFARM, BUILDING_ANIMALRANCH,
       BUILDING_SLAUGHTERHOUSE);
    PT("Schafproduktion", RACE_ROMAN, GOOD_MEAT, BUILDING_GRAINFARM, BUILDING_ANIMALRANCH, BUILDING_SLAUGHTERHOUSE);
    PT("Alcoholproduktion", RACE_MAYA, GOOD_TEQUILA, BUILDING_AGAVEFARMERHUT, BUILDING_TEQUILAMAKERHUT);
    PT("Alcoholproduktion", RACE_ROMAN, GOOD_WINE, BUILDING_VINYARD);
    PT("Alcoholproduktion", RACE_VIKING, GOOD_MEAD, BUILDING_BEEKEEPERHUT, BUILDING_MEADMAKERHUT);
    PT("Munitionsproduktion", RACE_MAYA, GOOD_AMMO, BUILDING_SULFURMINE, BUILDING_AMMOMAKERHUT);
    PT("Munitionsproduktion", RACE_ROMAN, GOOD_AMMO, BUILDING_STONECUTTERHUT, BUILDING_AMMOMAKERHUT);
    PT("Munitionsproduktion", RACE_VIKING, GOOD_AMMO, BUILDING_AMMOMAKERHUT);
    PT("Baumstammproduktion", all, GOOD_LOG, BUILDING_WOODCUTTERHUT);
    PT("End", RACE_ROMAN, GOOD_NO_GOOD, BUILDING_NO_BUILDING);
}

int CProductionTab::ChainOf(int race, int good)
{
    if (race < 0 || race >= kRaces || good < 0 || good >= kGoods)
        return 0;
    return m_aRaceAndGoodToProdIdMap[race][good];
}

const SProductionEntry& CProductionTab::Entry(int index)
{
    return index > 0 && index < kEntries ? m_aProductionEntry[index] : m_aProductionEntry[0];
}

int CProductionTab::GetAlternateProdForProdId(PILE_TYPES good, int race)
{
    const int i = ChainOf(race, good);
    // The neighbour must be a filled entry, so the last chain has no alternate.
    if (i + 1 >= m_iNumberOfEntries)
        return 0;
    const SProductionEntry& here = m_aProductionEntry[i];
    const SProductionEntry& next = m_aProductionEntry[i + 1];
    // Alternates have to stand directly after each other in Fill. Chains 8 and 9 both make meat,
    // but for Maya and Viking, so asking for Maya meat gives 0.
    return next.m_eGood == here.m_eGood && next.m_iRace == here.m_iRace ? i + 1 : 0;
}
