#include "Menus/GUI_MenuBriefing.h"

#include <strings.h>

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "main/States/BriefingSettings.h"

GUI_MenuBriefing::GUI_MenuBriefing() : GUI_Base("MenuBriefing") {}

GUI_MenuBriefing* GUI_MenuBriefing::GetInstance()
{
    static GUI_MenuBriefing instance;
    return &instance;
}

void GUI_MenuBriefing::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "Play") && g_pEvnEngine) {
        const bool tutorial = g_cBriefingSettings.m_iBriefingType == SBriefingSettings::kTypeTutorial;
        g_pEvnEngine->SendAMessage(
            CEvn_Event(tutorial ? EventType::kStartTutorial : EventType::kStartCampaignMission));
    }
    GUI_Base::OnFSCommand(command, args);
}
