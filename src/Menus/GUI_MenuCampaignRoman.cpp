#include "Menus/GUI_MenuCampaignRoman.h"

#include <strings.h>

#include <cstdlib>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "main/States/BriefingSettings.h"

GUI_MenuCampaignRoman::GUI_MenuCampaignRoman() : GUI_Base("MenuCampaignRoman") {}

GUI_MenuCampaignRoman* GUI_MenuCampaignRoman::GetInstance()
{
    static GUI_MenuCampaignRoman instance;
    return &instance;
}

void GUI_MenuCampaignRoman::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "ShowBriefing")) {
        const int mission = static_cast<int>(std::strtol(args ? args : "", nullptr, 10));
        g_cBriefingSettings.m_iCampaignRace = 1;
        g_cBriefingSettings.m_iMission = mission;
        g_cBriefingSettings.m_iBriefingType =
            mission < TUTORIAL_COUNT ? SBriefingSettings::kTypeTutorial : SBriefingSettings::kTypeCampaign;
        if (g_pEvnEngine)
            g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kShowBriefing));
    }
    GUI_Base::OnFSCommand(command, args);
}
