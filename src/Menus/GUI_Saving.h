#pragma once
// GUI_Saving: the screen drawn over the frame in which the game writes a
// save. It holds one pause of the game while shown; hiding it resumes the
// game and the music and ends any touch still on the screen, so that the
// finger that asked for the save does not act on the game.
#include "Menus/GUI_Base.h"

class GUI_Saving : public GUI_Base {
public:
    static GUI_Saving* GetInstance();

    void Show() override;
    void Hide() override;

private:
    GUI_Saving();
};
