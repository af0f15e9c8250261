#pragma once
// GUI_MenuMain: the main menu. The movie opens the other front-end pages
// itself; "CallIGP" leaves for the more-games screen.
#include "Menus/GUI_Base.h"

class GUI_MenuMain : public GUI_Base {
public:
    static GUI_MenuMain* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuMain();
};
