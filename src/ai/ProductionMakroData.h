#pragma once
// One stage of a production chain as the weak-building search sees it:
// the stage's buildings, its building type, the other stage of the same
// type, and what the stage could and can produce.
#include <vector>

#include "ai/ScheduleTypes.h"
#include "mapobjects/BuildingTypes.h"

// A weak link: a building (or 0 for a new one) of a type at a place.
struct SMakroEntry {
    int m_iBuildingId = 0;
    int m_iLevel = BUILD_LEVEL_NONE;
    int m_iBuildingType = BUILDING_NO_BUILDING;
    int m_iPosition = 0;  // packed x + y * 65536
};

class CProductionMakroData {
public:
    static constexpr int kNoTwin = 7;

    std::vector<SMakroEntry> m_vMembers;
    int m_iArgument = 0;
    BUILDING_TYPES m_eBuildingType = BUILDING_NO_BUILDING;
    int m_iTwin = kNoTwin;
    int m_iPotentialOutput = 0;
    int m_iEffectiveOutput = 0;
};
