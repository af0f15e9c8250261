#pragma once
// One expansion (kind 7) towards squares outside the eco-sector that hold
// its resource or land: the candidates it found and the guard tower the
// planner placed for it. The link key names the entry that asked for it.
// It poses the tower problem once the expansion manager permits, waits for
// the answer and removes itself as it reports.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/EcoManagerTypes.h"
#include "ai/Filter.h"
#include "ai/IScheduleEntry.h"

class CSchedule;

class CExpandationEvent : public IScheduleEntry {
public:
    static constexpr int kFilterSize = 5;

    // The second argument is kept and never read; tag is the resource code
    // the expansion aims at.
    CExpandationEvent(int link, int a, int tag);
    // The expansion towards any land (tag -5) starts with its candidates:
    // from each resource task the first candidate with a border square
    // inside, its amount weighted by the resource. Other tags start empty.
    CExpandationEvent(int tag, CSchedule* schedule);

    static constexpr int kRadius = 40;
    static constexpr int kWidening = 50;

    int IsShooting() override;
    int action() override;
    int IsAlive() override { return 1; }
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    std::unique_ptr<CFilter> m_pFilter;  // null until built
    std::vector<SRESOURCECONCENTRATIONDATA> m_vResources;
    std::vector<SUNDERGROUNDCONCENTRATIONDATA> m_vLandscape;
    int m_iArgument;
    int m_iProblemKey = 0;
    int m_iTag;
    int m_iTargetX = 0;
    int m_iTargetY = 0;
    int m_iExtraRadius = 0;
    int m_iProblemStatus = PROBLEM_OPEN;
    uint8_t m_bLandscape = 0;
};
