#pragma once
// GUI_MenuOptions: the options hub of the front end and the pause menu (its
// frames "MENU" and "INGAME"): the screen turned by half a turn, saved at
// once, and the reset of all data, asked first (the confirm dialog's reset).
#include "Menus/GUI_Base.h"

class GUI_MenuOptions : public GUI_Base {
public:
    static constexpr int kResetQuestion = 1779;
    static constexpr int kResetAction = 2;

    static GUI_MenuOptions* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuOptions();
};
