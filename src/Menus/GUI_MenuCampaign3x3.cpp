/*
 * Serves campaigns 2 and 3 with one list page. Show reads the race from g_cBriefingSettings and
 * derives the picture, the titles and the enabled buttons from it, so the race must be chosen
 * before the page is shown. A ShowBriefing command passes its argument on to ChooseMission.
 */
#include "Menus/GUI_MenuCampaign3x3.h"

#include <strings.h>

#include <cstdio>

#include "Menus/GuiMissionChoice.h"
#include "Menus/GuiServices.h"
#include "main/GameSettings.h"
#include "main/States/BriefingSettings.h"

namespace {

// The list serves these campaigns only.
bool IsThreeMissionCampaign(int race)
{
    return race == 2 || race == 3;
}

} // namespace

GUI_MenuCampaign3x3::GUI_MenuCampaign3x3() : GUI_Base("MenuCampaign3x3") {}

GUI_MenuCampaign3x3* GUI_MenuCampaign3x3::GetInstance()
{
    static GUI_MenuCampaign3x3 instance;
    return &instance;
}

void GUI_MenuCampaign3x3::Show()
{
    if (m_bRegistered && m_pOwner) {
        const int r = g_cBriefingSettings.m_iCampaignRace;
        swfrt::character* root = m_pClip.get_ptr();
        m_pOwner->GotoFrame(m_pOwner->Find("image", root), r - 1, false);
        for (int i = 1; i <= CAMPAIGN_3C_COUNT; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "textMission%d", i);
            // The titles of race r: 2027 to 2029 the Vikings', 2030 to 2032 the Mayas'.
            const int id = 3 * r + 2020 + i;
            // For example, r = 3 and i = 2 give 9 + 2020 + 2 = 2031.
            m_pOwner->SetText(m_pOwner->Find(name, root), GuiServices().GetString ? GuiServices().GetString(id) : "",
                              true);
            std::snprintf(name, sizeof name, "btnMission%d", i);
            // The status works as a count of open missions: with 2, buttons 1 and 2 are enabled
            // and button 3 is not.
            m_pOwner->SetEnabled(m_pOwner->Find(name, root), i - 1 < CGameSettings::GetCampaignStatus(r));
        }
    }
    GUI_Base::Show();
}

void GUI_MenuCampaign3x3::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "ShowBriefing")) {
        const int race = g_cBriefingSettings.m_iCampaignRace;
        if (IsThreeMissionCampaign(race))
            ChooseMission(race, args);
        // ShowBriefing ends here even for another race and does not reach GUI_Base.
        return;
    }
    GUI_Base::OnFSCommand(command, args);
}
