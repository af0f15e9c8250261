#pragma once
// GUI_MenuSelectLanguageFirstRun: the language chosen on the very first
// start, taken at once (a new string engine, and new glyphs to or from
// Japanese), then the splash screen and the menu music.
#include "Menus/GUI_Base.h"

class GUI_MenuSelectLanguageFirstRun : public GUI_Base {
public:
    static GUI_MenuSelectLanguageFirstRun* GetInstance();

    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuSelectLanguageFirstRun();
};
