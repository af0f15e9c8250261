#pragma once
// The agents of a normal sector AI: the common base that knows its sector,
// and the small ones (the two evaluation steps, recruitment, bringing
// squads home, suicide missions, tower garrisons and the two that only keep
// their place in the scheduler).
#include <cstdint>

#include "ai/AIAgent.h"

class CAINormalSectorAI;

class CAINormalSectorAgent : public CAIAgent {
public:
    using CAIAgent::CAIAgent;
    void AttachSectorAI(CAINormalSectorAI* sectorAI) { m_pSectorAI = sectorAI; }
    CAINormalSectorAI* SectorAI() const { return m_pSectorAI; }

protected:
    CAINormalSectorAI* m_pSectorAI = nullptr;
};

class CAIAgentEvalDefence final : public CAINormalSectorAgent {
public:
    static constexpr uint32_t kSignature = 0xA59F5000u;
    static constexpr uint32_t kInnerSignature = 0xA59F5002u;
    static constexpr uint32_t kEndSignature = 0xA59F5001u;
    static constexpr uint32_t kVersion = 1;

    CAIAgentEvalDefence() : CAINormalSectorAgent("defence evaluation") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    int32_t m_iReserved = 0;
};

class CAIAgentEvalOffence final : public CAINormalSectorAgent {
public:
    CAIAgentEvalOffence() : CAINormalSectorAgent("offence evaluation") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

// Every 250 ticks the ready barracks of the sector get their order mixes.
class CAIAgentRecruitment final : public CAINormalSectorAgent {
public:
    static constexpr int kBarracks = 24;

    CAIAgentRecruitment() : CAINormalSectorAgent("recruitment") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;

    // Roman medics the squad agent asks for; not saved.
    int32_t m_iMedicCount = 0;
};

// Homecoming squads become defence squads once all are in the home eco sector.
class CAIAgentMovingHome final : public CAINormalSectorAgent {
public:
    CAIAgentMovingHome() : CAINormalSectorAgent("moving home") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

class CAIAgentSuicideMissions final : public CAINormalSectorAgent {
public:
    CAIAgentSuicideMissions() : CAINormalSectorAgent("suicide missions") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

// Garrison soldiers whose tower no longer waits for them go back.
class CAIAgentTowerOccupation final : public CAINormalSectorAgent {
public:
    CAIAgentTowerOccupation() : CAINormalSectorAgent("tower occupation") {}
    uint32_t Execute(uint32_t now, uint32_t budget) override;
};

// These two do nothing, yet keep their place in the run order.
class CAIAgentGardeners final : public CAINormalSectorAgent {
public:
    CAIAgentGardeners() : CAINormalSectorAgent("gardeners") {}
    uint32_t Execute(uint32_t, uint32_t) override { return 0; }
};

class CAIAgentThieves final : public CAINormalSectorAgent {
public:
    CAIAgentThieves() : CAINormalSectorAgent("thieves") {}
    uint32_t Execute(uint32_t, uint32_t) override { return 0; }
};
