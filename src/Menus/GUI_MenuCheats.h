#pragma once
// GUI_MenuCheats: the hidden test menu ("cheats"), pushed by the GUI
// manager only when a configured access code was tapped on the help page.
// Its commands begin with "!"; each takes the menu off first and, in a
// game, goes back to the pause menu with the game resumed. They change the
// game directly, outside the lockstep command queue.
#include <string>

#include "Menus/GUI_Base.h"

class GUI_MenuCheats : public GUI_Base {
public:
    static constexpr int kFullMana = 1000;

    static GUI_MenuCheats* GetInstance();

    void OnFSCommand(const char* command, const char* args) override;
    // Compared exactly: a name that matches none does nothing.
    void PerformCommand(const std::string& command);

private:
    GUI_MenuCheats();
};
