#pragma once
// The watch over one good (kind 4): it compares what the eco-sector can
// produce of it with the debit level of the moment and escalates step by
// step when production falls short.
#include "ai/IScheduleEntry.h"
#include "mapobjects/PileTypes.h"

class CMaterialManagerTask : public IScheduleEntry {
public:
    // The second argument is kept and never read.
    CMaterialManagerTask(PILE_TYPES good, int a);

    static constexpr int kCheckCalls = 5;

    int IsShooting() override;
    int action() override;
    int IsAlive() override { return 1; }
    int WaitFor() override;
    void SaveState(IJ6Chunk& chunk) const override;
    void LoadState(IJ6Chunk& chunk) override;

    // The goods whose chain is one building type.
    static int IsSingleChainProduction(PILE_TYPES good);
    // The debit level of the good now.
    int MinDebitOutput(PILE_TYPES good) const;
    // What the eco-sector can produce of the good; kept as the capacity.
    int MinCreditOutput(PILE_TYPES good);
    // The resource code an expansion for the good aims at.
    static int ResourceCodeOf(PILE_TYPES good);

    int m_iCapacity = 0;
    int m_iPhase = 1;
    PILE_TYPES m_eGood;
    int m_iProblemStatus = PROBLEM_OPEN;
    int m_iCountdown = 0;
    int m_iArgument;
};
