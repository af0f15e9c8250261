#pragma once
// GUI_IGMLoadAndSave: the in-game page that leads to the save slots; its
// buttons use the menus' common commands.
#include "Menus/GUI_Base.h"

class GUI_IGMLoadAndSave : public GUI_Base {
public:
    static GUI_IGMLoadAndSave* GetInstance();

private:
    GUI_IGMLoadAndSave();
};
