#pragma once
// The watch over one resource code (kind 5): a filter of the eco-sector's
// squares that still have the resource to spare, which the valuations and
// place searches read, rebuilt on every run.
// Three codes also plan a supporting building now and then. The task never
// poses a problem of its own, so it never waits.
#include <memory>
#include <vector>

#include "ai/Filter.h"
#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CResourceManagerTask : public IScheduleEntry {
public:
    static constexpr int kFilterSize = 8;
    static constexpr int kSupportCountdown = 200;

    explicit CResourceManagerTask(int code);

    // Rebuilds the filter; always 0.
    int IsShooting() override;
    int action() override { return 0; }
    int IsAlive() override { return 1; }
    int WaitFor() override { return 0; }
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // 1 when a candidate's square lies at or beyond (sx, sy) on both axes;
    // 0 before the filter is built.
    int AreaHasResource(int sx, int sy) const;

private:
    // Counts down while the schedule lacks the type and plans one near the
    // good's target when the condition building works.
    void SupportBuilding(BUILDING_TYPES type, int targetGood, BUILDING_TYPES condition);
    void FillFromLandscape(int kind);
    void FillFromResource(const std::vector<int>& worked);

public:
    int m_iResourceCode;
    int m_iProblemStatus = PROBLEM_OPEN;
    BUILDING_TYPES m_eBuildingType = BUILDING_NO_BUILDING;
    std::unique_ptr<CFilter> m_pFilter;
    int m_iCountdown = kSupportCountdown;
};
