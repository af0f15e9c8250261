#pragma once
// GUI_MenuLoad: the saved games, one slot per "txtSlot"/"btnSlot" pair the
// movie has (the numbered slots, then "Autosave" and "Latest"), each with
// the save's line or, for a missing save, its label and a disabled button.
// "Load" in the front end loads at once; in a game it asks first (the
// confirm dialog's load). Only the game's own save names are taken.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_MenuLoad : public GUI_Base {
public:
    static constexpr int kEmptySlotText = 1758;
    static constexpr int kAutosaveText = 1770;
    static constexpr int kLatestText = 1776;
    static constexpr int kLoadQuestion = 1784;
    static constexpr int kLoadAction = 5;

    static GUI_MenuLoad* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;
    // The slot texts again (a load that failed leaves the menu up).
    void UpdateButtons();
    // False when the movie has no text field or button for the suffix.
    bool UpdateButton(const char* suffix, const char* name, int labelId);
    int GetNumberedSlots() const { return m_iNumberedSlots; }

private:
    GUI_MenuLoad();

    int m_iNumberedSlots = 0;
};
