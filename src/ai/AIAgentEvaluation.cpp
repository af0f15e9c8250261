/*
 * Spreads the player evaluations over time: each run advances a counter, wraps it to 1 and
 * evaluates that player, while Save and Load carry the counter.
 */
#include "ai/AIAgentEvaluation.h"

#include "ai/AIPlayerEvaluation.h"
#include "ai/IAIEnvironment.h"
#include "baselib/IJ6Chunk.h"

CAIAgentEvaluation::CAIAgentEvaluation(CAIPlayerEvaluations& evaluations)
    : CAIAgent("player evaluation"), m_rEvaluations(evaluations)
{
}

uint32_t CAIAgentEvaluation::Execute(uint32_t, uint32_t)
{
    const int n = IAIEnvironment::PlayerHighestPlayerId();
    if (n < 1)
        return 0;
    // The counter holds the player done last, so it advances first: with 4 players, 4 becomes 5
    // and wraps to 1. The second test keeps the index below kPlayers.
    if (++m_iCurrentPlayer > n || m_iCurrentPlayer >= CAIPlayerEvaluations::kPlayers)
        m_iCurrentPlayer = 1;
    m_rEvaluations[m_iCurrentPlayer].EvaluatePlayer(m_iCurrentPlayer);
    return 0;
}

void CAIAgentEvaluation::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kVersion);
    CAIAgent::Save(chunk);
    chunk.SaveSignature(kInnerSignature);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_iCurrentPlayer));
    chunk.SaveSignature(kEndSignature);
}

void CAIAgentEvaluation::Load(IJ6Chunk& chunk)
{
    chunk.LoadSignature(kSignature);
    chunk.LoadUnsigned32(kVersion, kVersion);
    CAIAgent::Load(chunk);
    chunk.LoadSignature(kInnerSignature);
    const int player = static_cast<int>(chunk.LoadUnsigned32(1, CAIPlayerEvaluations::kPlayers - 1));
    chunk.LoadSignature(kEndSignature);
    // Stored only once the end signature has been read.
    m_iCurrentPlayer = player;
}
