#pragma once
// GUI_FadeScreen: the fade from the loading screen into the game, pushed
// over the HUD once. The commands its clip fires are the HUD's.
#include "Menus/GUI_Base.h"

class GUI_FadeScreen : public GUI_Base {
public:
    static GUI_FadeScreen* GetInstance();

    void StartFadeOut();
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_FadeScreen();
};
