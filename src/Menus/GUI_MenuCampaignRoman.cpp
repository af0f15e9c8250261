/*
 * Sets the Roman mission buttons from campaign 1's stored status before the page is shown, and
 * turns "ShowBriefing" into a mission choice for that campaign. The command still goes on to the
 * base class afterwards.
 */
#include "Menus/GUI_MenuCampaignRoman.h"

#include <strings.h>

#include <cstdio>

#include "Menus/GuiMissionChoice.h"
#include "main/GameSettings.h"
#include "main/States/BriefingSettings.h"

GUI_MenuCampaignRoman::GUI_MenuCampaignRoman() : GUI_Base("MenuCampaignRoman") {}

GUI_MenuCampaignRoman* GUI_MenuCampaignRoman::GetInstance()
{
    static GUI_MenuCampaignRoman instance;
    return &instance;
}

void GUI_MenuCampaignRoman::Show()
{
    if (m_bRegistered && m_pOwner) {
        swfrt::character* root = m_pClip.get_ptr();
        m_pOwner->GotoFrame(m_pOwner->Find("image", root), 0, false);
        for (int i = 1; i <= CAMPAIGN_RC_COUNT; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "btnMission%d", i);
            // Buttons count from 1 and are compared as i - 1: a status of 3 enables btnMission1 to
            // btnMission3, a status of 0 none.
            m_pOwner->SetEnabled(m_pOwner->Find(name, root), i - 1 < CGameSettings::GetCampaignStatus(1));
        }
    }
    GUI_Base::Show();
}

void GUI_MenuCampaignRoman::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "ShowBriefing"))
        ChooseMission(1, args);
    GUI_Base::OnFSCommand(command, args);
}
