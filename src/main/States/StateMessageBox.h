#pragma once
// A message shown by the GUI over the world picture (the parameter, the
// text id, is the GUI's business). The back or space key closes it through
// event 121, which leaves for the next queued state; with none queued the
// application ends.
#include "main/States/GameState.h"
#include "main/States/GfxFramePacer.h"

class CStateMessageBox : public CGameState {
public:
    CStateMessageBox();

    int Perform() override;
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);

private:
    static CGfxFramePacer s_cPacer;
};
