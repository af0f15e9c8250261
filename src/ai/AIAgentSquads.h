#pragma once
// The squad agent of a normal sector: one defence squad per defended
// building it can afford, topped up from the reservoirs and moved to where
// the threat is; priests paired to escort squads; the strength report to
// the attack agent and the weapon wishes to the sector's economy AIs.
#include <cstdint>

#include "ai/AINormalSectorAgent.h"

class CAIAgentSquads final : public CAINormalSectorAgent {
public:
    static constexpr int kPriestWarriorType = 6;
    static constexpr int kMedicsRace = 0;

    CAIAgentSquads() : CAINormalSectorAgent("squad management") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;

    // The wanted squad size with d defence squads.
    static int WantedSquadSize(int defenceSquads);
    // Swordsman and bowman shares of the production wish for V = S - 2B.
    static void WeaponShares(int v, int& swordsmen, int& bowmen);
};
