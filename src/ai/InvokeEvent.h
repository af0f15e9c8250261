#pragma once
// The build-place search for one building type (kind 12), seeded around
// given squares, kept while problem events still need its tree; thrown
// away with the event. While it searches it holds the schedule's focus,
// so the search runs to its end in consecutive runs.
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

    int IsShooting() override;
    int action() override;
    int IsAlive() override;
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // Requests the seed squares: around the kept squares of the type's
    // resource task (within reach of the reference when it is above 0),
    // or around the reference itself; the number of centres used. Until
    // asked once the event does not search.
    int AddInvokePositionAroundResource(BUILDING_TYPES type, int reference);
    void AddInvokePosition(int packed);
    void AddInvokePosition(int sx, int sy);

    BUILDING_TYPES m_eBuildingType;
    int m_iStatus = SEARCH_RUNNING;  // the last answer of the search
    int m_iAttempts = 0;
    uint8_t m_bPositionsEmpty = 1;
    std::vector<int> m_vSeeds;  // squares packed sx + sy * 65536
    uint8_t m_bPositionsRequested = 0;
};
