#pragma once
// The statistics menu after a campaign mission. The in-game state queues it
// with the main menu behind it; event 123 (the menu is closed) moves on.
#include "main/States/GameState.h"

class CStateEndStatistic : public CGameState {
public:
    static constexpr int kUnloadRounds = 30;

    CStateEndStatistic();

    int Perform() override { return 1; }
    int OnEvent(CEvn_Event& event) override;

    static CGameState* DynamicCreateFunc(void* param);
};
