#pragma once
// A sub-problem a planning found it should solve in a later run (kind 11),
// planned with the main event's planner; its link key names the event
// whose planning made it. The event owns its plan: an importing planning
// takes a copy, so a losing alternative frees only its own.
#include <memory>

#include "ai/ProblemSolveEvent.h"

class CSubProblemSolveEvent : public CProblemSolveEvent {
public:
    // The invoke types come from the planner; the event owns the options.
    CSubProblemSolveEvent(CQuorrelAI* planner, int link, int problem, int p1, int p2, int p3, int p4,
                          COptimizeOptions* options);

    int IsShooting() override;
    int action() override;
    int IsAlive() override;
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    CQuorrelAI* m_pPlanner;  // the main event's
    // Set by a load: the saved event had a planner, which the schedule's
    // load takes from the main event once every entry is read.
    bool m_bPlannerMarked = false;
    std::unique_ptr<COptimizeOptions> m_pOptions;
};
