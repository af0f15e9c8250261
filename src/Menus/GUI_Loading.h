#pragma once
// GUI_Loading: the black screen shown while a game is built. Once the game
// state reports the game ready, its loading text gives way to the tap clip
// ("TextFields.TapContinue", the whole screen), and the first release pops
// the screen and tells the game state (event 29) to start.
#include "Menus/GUI_Base.h"

class GUI_Loading : public GUI_Base {
public:
    static constexpr int kLoadingText = 1762;

    static GUI_Loading* GetInstance();

    void Show() override;
    void OnEvent(VazeziRU::Event& event) override;
    void ShowTapToContinue();
    bool IsContinueAllowed() const { return m_bContinueAllowed; }

private:
    GUI_Loading();
    // Loading text shown, tap clip hidden, or the other way round.
    void ShowReady(bool ready);

    bool m_bContinueAllowed = false;
};
