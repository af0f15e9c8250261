#pragma once
// A victory screen over the world picture; nothing in the program queues
// it. Its parameter, the campaign type, is kept in
// g_iVictoryScreenCampaignType; a press or key leaves it.
#include <cstdint>

#include "main/States/GameState.h"
#include "main/States/GfxFramePacer.h"

class CStateVictoryScreen : public CGameState {
public:
    explicit CStateVictoryScreen(void* param);

    int Perform() override;
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);

private:
    static CGfxFramePacer s_cPacer;
};

extern int32_t g_iVictoryScreenCampaignType;
