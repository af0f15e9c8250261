#pragma once
// GUI_Loading: the black screen shown while a game is built. Once the game
// state reports the game ready, the first release pops it and tells the
// game state (event 29) to start.
#include "Menus/GUI_Base.h"

class GUI_Loading : public GUI_Base {
public:
    static GUI_Loading* GetInstance();

    void Show() override;
    void OnEvent(VazeziRU::Event& event) override;
    void ShowTapToContinue();
    bool IsContinueAllowed() const { return m_bContinueAllowed; }

private:
    GUI_Loading();

    bool m_bContinueAllowed = false;
};
