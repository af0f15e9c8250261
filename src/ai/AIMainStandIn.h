#pragma once
// The AI root as far as the game has one: it starts, refreshes and stops
// the resource map and passes it the land and resource notices. There are
// no computer players yet; every question about them answers "none".
#include "logic/IAIMain.h"

class CAIMainStandIn final : public IAIMain {
public:
    static constexpr int kResourceChanged = 2;

    int GetDifficultyLevel(int player) const override { return 0; }
    bool IsInitialised() const override { return m_bInitialised; }
    void PostAIEvent(int type, int a, int b, int c) override;
    CStaticConfigVarInt* DarkTribeGetProductionCostConfigVar(int homlingType) override { return nullptr; }
    void DarkTribeIncreaseManaForNewManaSphere(int player) override {}

    // Restarts: Done, then a fresh resource map.
    void Init();
    void Done();
    void Execute();

private:
    bool m_bInitialised = false;
};

extern CAIMainStandIn g_cAIMainStandIn;

// Puts it into the game run: g_pAIMain and the run's AI entries.
void InstallAIMainStandIn();
