#pragma once
// One planned or unfinished building (kind 9), from the planner's choice
// to its completion: its type, place, id (its own key while planned), level
// and phase (4 site active, 5 site stopped, 7 finished; 1 and 2 while
// planned and ordered).
// It never waits: each run it asks the building manager task whether it
// may go on, and stops or resumes its site by the answer.
#include <cstdint>

#include "ai/IScheduleEntry.h"
#include "ai/ScheduleTypes.h"
#include "mapobjects/BuildingTypes.h"

class CBuildingEvent : public IScheduleEntry {
public:
    static constexpr int kPhasePlanned = 1;
    static constexpr int kPhaseOrdered = 2;
    static constexpr int kPhaseSiteActive = 4;
    static constexpr int kPhaseSiteStopped = 5;
    static constexpr int kPhaseFinished = 7;

    // a is kept and never read; position is the place packed x + y * 65536.
    CBuildingEvent(BUILDING_TYPES type, int a, int x, int y, int position, int id, T_BUILD_LEVEL level);

    static constexpr int kSiteWait = 10;

    int IsShooting() override;
    int action() override;
    int IsAlive() override;
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    BUILDING_TYPES m_eBuildingType;
    int m_iBuildingId;
    T_BUILD_LEVEL m_eLevel;
    int m_iPhase = kPhaseSiteActive;
    int m_iX;
    int m_iY;
    int m_iPosition;
    int m_iArgument;
private:
    // The place no longer fits or no site came: the type is rejected and
    // the event and its control end.
    void Fail();

public:
    int m_iCountdown = 0;
    uint8_t m_bRegistered;
    uint8_t m_bToolFlag = 0;
};
