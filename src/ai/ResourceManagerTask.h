#pragma once
// The watch over one resource code (kind 5): a filter of the eco-sector's
// squares that still have the resource to spare, which the valuations and
// place searches read, rebuilt on every run.
// Its steps are not taken yet: the entry never acts and its filter stays
// unbuilt.
#include <memory>

#include "ai/Filter.h"
#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CResourceManagerTask : public IScheduleEntry {
public:
    static constexpr int kFilterSize = 8;
    static constexpr int kSupportCountdown = 200;

    explicit CResourceManagerTask(int code);

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

    int m_iResourceCode;
    int m_iProblemStatus = PROBLEM_OPEN;
    BUILDING_TYPES m_eBuildingType = BUILDING_NO_BUILDING;
    std::unique_ptr<CFilter> m_pFilter;
    int m_iCountdown = kSupportCountdown;
};
