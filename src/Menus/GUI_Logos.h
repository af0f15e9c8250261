#pragma once
// GUI_Logos: the logo screen the shell's logo state shows and takes away;
// it has nothing of its own.
#include "Menus/GUI_Base.h"

class GUI_Logos : public GUI_Base {
public:
    static GUI_Logos* GetInstance();

private:
    GUI_Logos();
};
