#pragma once
// What the economy asks of the AI root (the AI installs it; null means the
// AI is not initialised).
class IAIMain {
public:
    virtual ~IAIMain() = default;
    virtual bool IsInitialised() const = 0;
    // The difficulty level of a computer player.
    virtual int GetDifficultyLevel(int player) const = 0;
};

extern IAIMain* g_pAIMain;
