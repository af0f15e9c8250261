#pragma once
// The root's agent "player evaluation": one player per run, in turn.
#include <cstdint>

#include "ai/AIAgent.h"

class CAIPlayerEvaluations;

class CAIAgentEvaluation final : public CAIAgent {
public:
    static constexpr uint32_t kPeriod = 15;
    static constexpr uint32_t kSignature = 0xA59F8000u;
    static constexpr uint32_t kInnerSignature = 0xA59F8002u;
    static constexpr uint32_t kEndSignature = 0xA59F8001u;
    static constexpr uint32_t kVersion = 1;

    explicit CAIAgentEvaluation(CAIPlayerEvaluations& evaluations);

    // The next player (after the highest, player 1) evaluated; 0: the
    // default delay and cost.
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // The agent record and the player evaluated last, so that a loaded
    // game goes on with the next one.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    // A new game starts with player 2.
    void Reset() { m_iCurrentPlayer = 1; }
    int CurrentPlayer() const { return m_iCurrentPlayer; }

private:
    int32_t m_iCurrentPlayer = 1;
    CAIPlayerEvaluations& m_rEvaluations;
};
