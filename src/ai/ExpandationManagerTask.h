#pragma once
// The one watch over the eco-sector's border (kind 6): its border squares
// and, at intervals, an expansion towards the next resource of its list.
// Its steps are not taken yet: the entry never acts.
#include <cstdint>
#include <vector>

#include "ai/IScheduleEntry.h"

class CExpandationManagerTask : public IScheduleEntry {
public:
    static constexpr int kResources = 7;
    // Only the first five are ever chosen.
    static constexpr int kResourceList[kResources] = {16, 96, 32, 48, 112, -3, -4};

    CExpandationManagerTask();

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

    std::vector<int> m_vBorder;  // squares packed sx + sy * 65536
    int m_iProblemStatus = PROBLEM_SOLVED;
    int m_iCountdown = 0;
    uint8_t m_bNewLand = 1;  // set by the schedule when the land grew
    int m_iResourceIndex = 0;
    int m_aResources[kResources];
};
