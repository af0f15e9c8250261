#pragma once
// One task or event of the economy AI's schedule. The schedule asks the
// four steps in this contract: IsAlive and WaitFor only while the entry
// waits (both true wakes it), IsShooting only while it is active (true
// runs action at once). Any step may set the entry's state or its pass
// flag (run the next entry in the same call).
#include "ai/DynList.h"

class CSchedule;
class IJ6Chunk;

class IScheduleEntry : public CDynListEntry {
public:
    enum EKind : int {
        KIND_PRODUCTIVITY_CONTROL = 2,
        KIND_BUILDING_MANAGER = 3,
        KIND_MATERIAL_MANAGER = 4,
        KIND_RESOURCE_MANAGER = 5,
        KIND_EXPANSION_MANAGER = 6,
        KIND_EXPANSION_EVENT = 7,
        KIND_PEOPLE_MANAGER = 8,
        KIND_BUILDING_EVENT = 9,
        KIND_MAIN_PROBLEM = 10,
        KIND_SUB_PROBLEM = 11,
        KIND_INVOKE = 12,
    };
    enum EState : int {
        STATE_WAITING = 1,
        STATE_ACTIVE = 2,
        STATE_REMOVED = 3,  // final; destroyed when the round robin reaches it
    };
    // The answer to the last problem an entry posed.
    enum EProblemStatus : int {
        PROBLEM_OPEN = 0,
        PROBLEM_NOT_SOLVED = 1,
        PROBLEM_SOLVED = 2,
    };

    explicit IScheduleEntry(int kind) : m_iKind(kind) {}

    virtual int IsShooting() = 0;
    virtual int action() = 0;
    virtual int IsAlive() = 0;
    virtual int WaitFor() = 0;

    // The entry's own fields in a saved game, after the common ones the
    // schedule keeps (EcoAIState.cpp); an entry class adds its members here.
    virtual void SaveState(IJ6Chunk&) const {}
    virtual void LoadState(IJ6Chunk&) {}

    bool IsRemoved() const { return m_iState == STATE_REMOVED; }

    int m_iKey = 0;
    int m_iKind;
    int m_iState = STATE_ACTIVE;
    int m_iLinkKey = 0;
    int m_iPassFlag = 0;
    CSchedule* m_pSchedule = nullptr;
};
