#pragma once
// The state entered while the player is on the more-games screen. Creating
// it gives back what the menus hold (GUI textures, sprites, sound, fonts,
// touches); its first frame takes them up again and returns to the main
// menu. Its end turns the GUI manager's event handling back on.
#include "main/States/GameState.h"

class CStateIGP : public CGameState {
public:
    CStateIGP();
    ~CStateIGP() override;

    int Perform() override;
    int OnEvent(CEvn_Event&) override { return 0; }

    static CGameState* DynamicCreateFunc(void* param);
};
