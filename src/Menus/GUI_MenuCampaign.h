#pragma once
// GUI_MenuCampaign: the choice of one of the four campaigns, each open once
// the progress allows its first mission. The Zovi Vurud campaign shows its
// story page the first time it is chosen.
#include "Menus/GUI_Base.h"

class GUI_MenuCampaign : public GUI_Base {
public:
    static GUI_MenuCampaign* GetInstance();

    void Show() override;
    void OnFSCommand(const char* command, const char* args) override;

private:
    GUI_MenuCampaign();
};
