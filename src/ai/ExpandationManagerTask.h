#pragma once
// The one watch over the eco-sector's border (kind 6): its border squares
// and, at intervals, an expansion towards the next resource of its list.
// One expansion runs at a time; one left unanswered too long counts as
// failed and the next resource is tried.
#include <cstdint>
#include <vector>

#include "ai/IScheduleEntry.h"

class CExpandationEvent;

class CExpandationManagerTask : public IScheduleEntry {
public:
    static constexpr int kResources = 7;
    // Only the first five are ever chosen.
    static constexpr int kResourceList[kResources] = {16, 96, 32, 48, 112, -3, -4};

    CExpandationManagerTask();

    static constexpr int kChosen = 5;
    static constexpr int kRestart = 499;
    static constexpr int kNextAfter = 489;
    static constexpr int kGiveUpAt = 9;

    // Refreshes the border and starts the next expansion when due; always 0.
    int IsShooting() override;
    int action() override { return 0; }
    int IsAlive() override { return 1; }
    int WaitFor() override { return 1; }
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // 1 when the square packed sx + sy * 65536 is on the border list.
    int IsBorderElement(int sx, int sy) const;
    // 0 while another expansion event or a guard-tower building event
    // exists, else 1.
    int GetExpandationPermission(const CExpandationEvent* event) const;
    // The border list anew from the eco manager.
    void RefreshBorder();

    std::vector<int> m_vBorder;  // squares packed sx + sy * 65536
    int m_iProblemStatus = PROBLEM_SOLVED;
    int m_iCountdown = 0;
    uint8_t m_bNewLand = 1;  // set by the schedule when the land grew
    int m_iResourceIndex = 0;
    int m_aResources[kResources];
};
