#pragma once
// The computer players' difficulty levels, kept in the players' tuning
// records: the game run sets them when it activates a computer player; the
// level reads 0 for a player without an active AI.
#include "logic/IAIMain.h"

class CAIDifficultyLevels final : public IAIDifficultyLevels {
public:
    // Level 1 to 3 for player 1 to 8: the level and its tuning row;
    // anything else changes nothing.
    void SetDifficultyLevel(int player, int level);
    int GetDifficultyLevel(int player) const override;
};

extern CAIDifficultyLevels* g_pAIDifficultyLevels;
