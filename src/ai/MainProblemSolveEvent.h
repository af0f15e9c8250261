#pragma once
// One problem a task posed (kind 10): it owns the planner that solves it
// and the plan; its link key names the poser (-1 for none). The invoke
// reference is the packed position the build-place search is seeded
// around.
#include <memory>

#include "ai/ProblemSolveEvent.h"

class CMainProblemSolveEvent : public CProblemSolveEvent {
public:
    CMainProblemSolveEvent(int link, int problem, int p1, int p2, int p3, int p4);
    ~CMainProblemSolveEvent() override;

    int IsShooting() override;
    int action() override;
    int IsAlive() override;
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    uint8_t m_bPlannerCreated = 0;
    std::unique_ptr<CQuorrelAI> m_pPlanner;
    int m_iInvokeReference;
};
