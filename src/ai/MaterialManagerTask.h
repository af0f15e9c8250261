#pragma once
// The watch over one good (kind 4): it compares what the eco-sector can
// produce of it with the debit level of the moment and escalates step by
// step when production falls short.
// Its steps are not taken yet: the entry never acts.
#include "ai/IScheduleEntry.h"
#include "mapobjects/PileTypes.h"

class CMaterialManagerTask : public IScheduleEntry {
public:
    // The second argument is kept and never read.
    CMaterialManagerTask(PILE_TYPES good, int a);

    int IsShooting() override { return 0; }
    int action() override { return 0; }
    int IsAlive() override { return 0; }
    int WaitFor() override { return 0; }

    int m_iCapacity = 0;
    int m_iPhase = 1;
    PILE_TYPES m_eGood;
    int m_iProblemStatus = PROBLEM_OPEN;
    int m_iCountdown = 0;
    int m_iArgument;
};
