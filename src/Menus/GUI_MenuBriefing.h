#pragma once
// GUI_MenuBriefing: the chosen mission's title and story before it starts.
// "Back" drops the prepared set-up and returns to the campaign's list;
// "Play" asks the front end to start the mission (event 117 for a
// tutorial, 120 for a campaign mission). The movie scrolls the story; the
// menu shows whether text lies above or below the window of pixels 50 to 262.
#include "Menus/GUI_Base.h"

class GUI_MenuBriefing : public GUI_Base {
public:
    static GUI_MenuBriefing* GetInstance();

    void Show() override;
    using GUI_Base::Update;
    void Update() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuBriefing();
};
