/*
 * Passes difficulty levels to and from the players' tuning records and keeps no copy, so both
 * methods work on the same entry.
 */
#include "ai/AIDifficultyLevels.h"

#include "ai/AIMain.h"
#include "ai/AIPlayersScriptVars.h"

namespace {

CAIDifficultyLevels s_cAIDifficultyLevels;

} // namespace

CAIDifficultyLevels* g_pAIDifficultyLevels = &s_cAIDifficultyLevels;

void CAIDifficultyLevels::SetDifficultyLevel(int player, int level)
{
    if (player < 1 || player > 8 || level < AI_DIFFICULTY_LEVEL_EASY || level > AI_DIFFICULTY_LEVEL_HARD)
        return;
    g_cAIPlayersScriptVars[player].SetLevel(level);
}

int CAIDifficultyLevels::GetDifficultyLevel(int player) const
{
    // Tested before the record is read, because a level set earlier stays there when no AI is
    // active.
    if (!g_pAI || !g_pAI->IsPlayerAIActive(player))
        return 0;
    return g_cAIPlayersScriptVars[player].m_iDifficultyLevel;
}
