#pragma once
// GUI_MenuCredits: the credits, drifting up at half the story's speed and
// starting again at once when they have left the top.
#include "Menus/GUI_BaseScrollable.h"

class GUI_MenuCredits : public GUI_BaseScrollable {
public:
    static GUI_MenuCredits* GetInstance();

    void Show() override;
    void SetText(swfrt::character* textField) override;

private:
    GUI_MenuCredits();
};
