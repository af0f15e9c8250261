#pragma once
// What the economy AI knows of each race's production buildings: inputs,
// output, tool, the resource worked, the worker, ranges, thresholds and a
// potential output. Class-wide tables filled in code by the first object
// made; later objects find them filled and the tables outlive every
// object.
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Homling/HomlingTypes.h"
#include "mapobjects/PileTypes.h"

// The economy AI's resource codes: 16 x the world's resource kind (0 fish,
// 16 coal, 32 iron ore, 48 gold ore, 64 sulfur, 80 mine stone, 96 stones,
// 112 trees) and negative codes for kinds of land.
enum : int {
    ECO_RESOURCE_FISH = 0,
    ECO_RESOURCE_COAL = 16,
    ECO_RESOURCE_IRONORE = 32,
    ECO_RESOURCE_GOLDORE = 48,
    ECO_RESOURCE_SULFUR = 64,
    ECO_RESOURCE_MINESTONE = 80,
    ECO_RESOURCE_STONES = 96,
    ECO_RESOURCE_TREES = 112,
    ECO_RESOURCE_NONE = -1,
    ECO_RESOURCE_VINEYARD_LAND = -2,
    ECO_RESOURCE_GRAIN_LAND = -3,
    ECO_RESOURCE_BEEKEEPER_LAND = -4,
    ECO_RESOURCE_ANY_LAND = -5,  // expansions only
    ECO_RESOURCE_AGAVE_LAND = -6,
};

struct SProductionDataEntry {
    int m_iRace = 0;
    BUILDING_TYPES m_eBuildingType = BUILDING_NO_BUILDING;  // 0 ends the walked part
    int m_iRange = 0;
    int m_iLowThreshold = 0;
    int m_iHighThreshold = 0;
    int m_iSuppliers = 0;
    PILE_TYPES m_eInput1 = GOOD_NO_GOOD;
    PILE_TYPES m_eInput2 = GOOD_NO_GOOD;
    PILE_TYPES m_eOutput = GOOD_NO_GOOD;
    PILE_TYPES m_eTool = GOOD_NO_GOOD;
    int m_iResource = 0;
    HOMLING_TYPES m_eWorker = HOMLING_NO_HOMLING;
    int m_iOutputBase = 0;
    int m_iOutputPerDistance = 0;
    int m_iControl = 0;  // 1: the building gets a productivity control
};

class CProductionDataTab {
public:
    static constexpr int kEntries = 80;
    static constexpr int kRaces = 4;
    static constexpr int kTypes = BUILDING_TYPE_COUNT;

    CProductionDataTab();

    // Appends one entry; the new count.
    static int PDT(int race, BUILDING_TYPES type, int range, int low, int high, int suppliers, PILE_TYPES input1,
                   PILE_TYPES input2, PILE_TYPES output, PILE_TYPES tool, int resource, HOMLING_TYPES worker,
                   int outputBase, int perDistance, int control);
    // The entry of (race, type); the empty entry 0 for an unlisted pair or
    // a race or type outside the tables.
    static const SProductionDataEntry& EntryOf(int race, int type);
    static int IndexOf(int race, int type);
    static const SProductionDataEntry& Entry(int index);
    // The first building type, over every race, that works the resource;
    // 0 for -1 and for a code no entry carries.
    static BUILDING_TYPES GetBuildingForResource(int resource, int race);
    static int GetResourceForBuilding(BUILDING_TYPES type, int race);
    // The n-th building type (from 0, over every race) that makes the
    // good; 0 when there are fewer, and for GOOD_NO_GOOD.
    static BUILDING_TYPES GoodTypeProducedBy(PILE_TYPES good, int n, int race);

    static int m_iNumberOfEntries;
    static int m_aBuildingTypeToTabIndexMap[kRaces][kTypes];
    static SProductionDataEntry m_aProductionDataEntry[kEntries];

private:
    static void Fill();
};
