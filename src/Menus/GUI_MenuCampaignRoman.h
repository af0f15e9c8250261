#pragma once
// GUI_MenuCampaignRoman: the Roman mission list. Its first three missions
// are the tutorials; an unlocked mission asks the front end for its
// briefing (event 118).
#include "Menus/GUI_Base.h"

class GUI_MenuCampaignRoman : public GUI_Base {
public:
    static GUI_MenuCampaignRoman* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuCampaignRoman();
};
