#pragma once
// Hunts enemy civilians (saboteurs, thieves, geologists, pioneers,
// gardeners, priests) near the own land of a normal sector: three of the
// six kinds a run, with idle hunters or swordsmen lent by defence squads.
#include <cstdint>

#include "ai/AINormalSectorAgent.h"

class CAIAgentIntruderCombat final : public CAINormalSectorAgent {
public:
    static constexpr int kIntruderTypes = 6;
    static const int s_iIntruderTypes[kIntruderTypes];

    CAIAgentIntruderCombat() : CAINormalSectorAgent("intruder combat") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // Idle hunters newly given an intruder of the type.
    int HuntIntruders(int type);

    // Not saved.
    int32_t m_iIntruderTypeIndex = 0;
};
