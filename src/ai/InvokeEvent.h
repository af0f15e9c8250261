#pragma once
// The build-place search for one building type (kind 12), seeded around
// given squares, kept while problem events still need its tree; thrown
// away with the event.
// Its steps are not taken yet: the entry never acts.
#include <cstdint>
#include <vector>

#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CInvokeEvent : public IScheduleEntry {
public:
    enum EStatus : int {
        SEARCH_DONE = 0,
        SEARCH_FAILED = 1,
        SEARCH_RUNNING = 2,
    };

    explicit CInvokeEvent(BUILDING_TYPES type);
    ~CInvokeEvent() override;

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

    BUILDING_TYPES m_eBuildingType;
    int m_iStatus = SEARCH_RUNNING;  // the last answer of the search
    int m_iAttempts = 0;
    uint8_t m_bPositionsEmpty = 1;
    std::vector<int> m_vSeeds;  // squares packed sx + sy * 65536
    uint8_t m_bPositionsRequested = 0;
};
