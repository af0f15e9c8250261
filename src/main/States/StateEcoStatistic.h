#pragma once
// An economy statistics screen over the world picture. Nothing in the
// program queues it. The back key closes it through event 126; a back key
// pressed goes to the main menu (event 97).
#include "main/States/GameState.h"
#include "main/States/GfxFramePacer.h"

class CStateEcoStatistic : public CGameState {
public:
    int Perform() override;
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);

private:
    static CGfxFramePacer s_cPacer;
};
