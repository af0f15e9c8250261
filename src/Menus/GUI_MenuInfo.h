#pragma once
// GUI_MenuInfo: the front end's information page, to which the help
// returns; its buttons are the movie's own menu commands.
#include "Menus/GUI_Base.h"

class GUI_MenuInfo : public GUI_Base {
public:
    static GUI_MenuInfo* GetInstance();

private:
    GUI_MenuInfo();
};
