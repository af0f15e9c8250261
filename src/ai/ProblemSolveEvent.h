#pragma once
// What the main and the sub-problem events share: the problem posed to the
// planner, how far its planning got, the plan found and the building types
// whose build-place search the planning needs (zero-ended, only the first
// ever set).
#include <array>
#include <memory>

#include "ai/AIModuleRecords.h"
#include "ai/IScheduleEntry.h"
#include "mapobjects/BuildingTypes.h"

class CQuorrelAI;

class CProblemSolveEvent : public IScheduleEntry {
public:
    enum EFinished : int {
        FINISHED_OPEN = 0,
        FINISHED_FAILED = 1,
        FINISHED_DONE = 2,
    };
    static constexpr int kInvokeTypes = 6;

    CProblemSolveEvent(int kind, int problem, int p1, int p2, int p3, int p4)
        : IScheduleEntry(kind), m_aParam{p1, p2, p3, p4}, m_iProblem(problem)
    {
    }

    // Whether the type is among the searches the planning needs.
    bool NeedsInvoke(BUILDING_TYPES type) const
    {
        for (BUILDING_TYPES t : m_aInvokeTypes) {
            if (t == BUILDING_NO_BUILDING)
                return false;
            if (t == type)
                return true;
        }
        return false;
    }
    bool Matches(int problem, int p1, int p2, int p3, int p4) const
    {
        return m_iProblem == problem && m_aParam[0] == p1 && m_aParam[1] == p2 && m_aParam[2] == p3 &&
               m_aParam[3] == p4;
    }

    // The fields both kinds share, in a saved game.
    void SaveProblem(IJ6Chunk& chunk) const;
    void LoadProblem(IJ6Chunk& chunk);

    std::array<int, 4> m_aParam;
    int m_iProblem;
    int m_iFinished = FINISHED_OPEN;
    // The plan found; the event owns it.
    std::unique_ptr<CSolutionTree> m_pSolution;
    std::array<BUILDING_TYPES, kInvokeTypes> m_aInvokeTypes = {};
    uint8_t m_bPositionsAdded = 0;
};
