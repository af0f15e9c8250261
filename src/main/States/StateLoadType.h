#pragma once
// The choice of what to load, shown by the GUI over the world picture:
// events 93 to 96 open the load-game state with the load type 0 to 3,
// event 97 goes back to the main menu.
#include "main/States/GameState.h"
#include "main/States/GfxFramePacer.h"

class CStateLoadType : public CGameState {
public:
    int Perform() override;
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);

private:
    static CGfxFramePacer s_cPacer;
};
