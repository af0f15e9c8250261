#pragma once
// GUI_IGMSave: the save slots of a running game, one text per slot clip
// "txtSlot%d" the movie has (the save's line, or the empty-slot text).
// "Save" with a slot name "0" to "4" names the save; a used slot asks
// first (the confirm dialog's overwrite), an empty one saves at once
// behind the saving screen.
#include "Menus/GUI_Base.h"

class GUI_IGMSave : public GUI_Base {
public:
    static constexpr int kEmptySlotText = 1758;
    static constexpr int kOverwriteQuestion = 1785;
    static constexpr int kOverwriteAction = 6;
    // How many save slots the game has; the movie may show fewer.
    static constexpr int kSlots = 5;

    static GUI_IGMSave* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;
    // A slot's name: "0" to "4"; anything else could name a path.
    static bool IsSlotName(const char* name);
    // The slot texts the last Show asked for.
    int GetShownSlots() const { return m_iShownSlots; }

private:
    GUI_IGMSave();

    int m_iShownSlots = 0;
};
