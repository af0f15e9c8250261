#pragma once
// GUI_MenuOptionsAutosave: autosave on or off and its period (5, 10 or 30
// minutes; off keeps the period as a negative number). Each change is saved
// at once and restarts a running game's countdown.
#include "Menus/GUI_Base.h"

class GUI_MenuOptionsAutosave : public GUI_Base {
public:
    static constexpr int kPeriodCount = 3;
    static constexpr int kPeriods[kPeriodCount] = {5, 10, 30};
    static constexpr int kOnText = 1774;
    static constexpr int kOffText = 1775;

    static GUI_MenuOptionsAutosave* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;
    void UpdateButtons();
    // The period's index, -1 for none of them (autosave off among them).
    static int GetAutosaveIndex(int minutes);

private:
    GUI_MenuOptionsAutosave();
};
