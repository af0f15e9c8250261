#pragma once
// The production chains the economy AI plans for: per race and good the
// building types that make the good, first producer first. Class-wide
// tables filled in code by the first object made; later objects find them
// filled and the tables outlive every object.
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/PileTypes.h"

// The race value of an entry that stands for Roman, Viking and Maya.
inline constexpr int kProductionRaceLight = 4;

struct SProductionEntry {
    static constexpr int kBuildings = 5;

    const char* m_pName = nullptr;  // descriptive only
    int m_iRace = 0;
    PILE_TYPES m_eGood = GOOD_NO_GOOD;
    // The first 0 ends the chain.
    BUILDING_TYPES m_aBuildings[kBuildings] = {};
};

class CProductionTab {
public:
    static constexpr int kEntries = 21;
    static constexpr int kRaces = 4;
    static constexpr int kGoods = GOOD_TYPE_COUNT;

    CProductionTab();

    static void PT(const char* name, int race, PILE_TYPES good, BUILDING_TYPES b1, BUILDING_TYPES b2 = BUILDING_NO_BUILDING,
                   BUILDING_TYPES b3 = BUILDING_NO_BUILDING, BUILDING_TYPES b4 = BUILDING_NO_BUILDING,
                   BUILDING_TYPES b5 = BUILDING_NO_BUILDING);
    // The chain index of (race, good); 0 (no chain) for a pair outside the tables.
    static int ChainOf(int race, int good);
    // The chain itself; the empty entry 0 for an index outside the table.
    static const SProductionEntry& Entry(int index);
    // The next chain when it makes the same good for the same race; 0 else.
    static int GetAlternateProdForProdId(PILE_TYPES good, int race);

    static int m_iNumberOfEntries;
    static int m_aRaceAndGoodToProdIdMap[kRaces][kGoods];
    static SProductionEntry m_aProductionEntry[kEntries];

private:
    static void Fill();
};
