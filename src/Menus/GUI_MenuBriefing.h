#pragma once
// GUI_MenuBriefing: the chosen mission's briefing; "Play" asks the front
// end to start it (event 117 for a tutorial, 120 for a campaign mission).
#include "Menus/GUI_Base.h"

class GUI_MenuBriefing : public GUI_Base {
public:
    static GUI_MenuBriefing* GetInstance();

    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuBriefing();
};
