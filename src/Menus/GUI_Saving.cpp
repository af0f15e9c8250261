/*
 * Pairs a quiet pause on show with a resume on hide, so each Show needs its Hide.
 */
#include "Menus/GUI_Saving.h"

#include "Menus/GuiServices.h"

GUI_Saving::GUI_Saving() : GUI_Base("Saving") {}

GUI_Saving* GUI_Saving::GetInstance()
{
    static GUI_Saving instance;
    return &instance;
}

void GUI_Saving::Show()
{
    GUI_Base::Show();
    // A service may be unset, so it is tested before the call.
    if (GuiServices().PauseQuiet)
        GuiServices().PauseQuiet();
}

void GUI_Saving::Hide()
{
    GUI_Base::Hide();
    if (GuiServices().ResumeGame)
        GuiServices().ResumeGame();
    if (GuiServices().ResumeMusic)
        GuiServices().ResumeMusic(false);
    if (GuiServices().ClearTouches)
        GuiServices().ClearTouches();
}
