#pragma once
// The one watch over the eco-sector's carriers (kind 8): minimum carriers,
// residences to plan and spare ones to tear down.
// Its steps are not taken yet: the entry never acts.
#include <cstdint>

#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CPeopleManagerTask : public IScheduleEntry {
public:
    CPeopleManagerTask() : IScheduleEntry(KIND_PEOPLE_MANAGER) {}

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

    uint8_t m_bResidenceWanted = 0;
    int m_iProblemStatus = PROBLEM_OPEN;
    BUILDING_TYPES m_eResidenceType = BUILDING_NO_BUILDING;
    // 1 while the residences give no reason to wait: set when a residence
    // has released all it holds, cleared while one is unfinished or still
    // releasing.
    uint8_t m_bResidenceFlag = 1;
};
