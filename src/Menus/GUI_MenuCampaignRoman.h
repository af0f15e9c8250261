#pragma once
// GUI_MenuCampaignRoman: the Roman mission list. Its first missions are the
// tutorials; choosing one asks the front end for its briefing (event 118).
#include "Menus/GUI_Base.h"

class GUI_MenuCampaignRoman : public GUI_Base {
public:
    static GUI_MenuCampaignRoman* GetInstance();

    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuCampaignRoman();
};
