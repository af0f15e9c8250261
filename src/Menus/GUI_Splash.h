#pragma once
// GUI_Splash: the splash screen after the logos. A finger lifted anywhere
// on it loads the front end's textures and opens the main menu; the press
// alone does nothing.
#include "Menus/GUI_Base.h"

class GUI_Splash : public GUI_Base {
public:
    static GUI_Splash* GetInstance();

    void Show() override;
    void OnEvent(VazeziRU::Event& event) override;

private:
    GUI_Splash();
};
