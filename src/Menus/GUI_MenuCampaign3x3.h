#pragma once
// GUI_MenuCampaign3x3: the three-mission list of the Viking and the Maya
// campaigns; its picture and titles follow the chosen campaign.
#include "Menus/GUI_Base.h"

class GUI_MenuCampaign3x3 : public GUI_Base {
public:
    static GUI_MenuCampaign3x3* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuCampaign3x3();
};
