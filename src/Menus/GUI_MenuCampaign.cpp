/*
 * Lets the player pick a campaign and opens the page that belongs to it. Show enables the buttons
 * of campaigns 2 to 4 by their progress; SetCampaignType then records the choice in
 * g_cBriefingSettings and switches menus. Campaign 4 goes through the story page until its intro
 * flag is set, and straight to its list afterwards.
 */
#include "Menus/GUI_MenuCampaign.h"

#include <strings.h>

#include <cstdio>

#include "Menus/GUI_MenuCampaign3x3.h"
#include "Menus/GUI_MenuCampaignDark.h"
#include "Menus/GUI_MenuCampaignRoman.h"
#include "Menus/GUI_MenuHistory.h"
#include "Menus/GuiMissionChoice.h"
#include "Menus/GuiServices.h"
#include "main/GameSettings.h"
#include "main/States/BriefingSettings.h"

GUI_MenuCampaign::GUI_MenuCampaign() : GUI_Base("MenuCampaign") {}

GUI_MenuCampaign* GUI_MenuCampaign::GetInstance()
{
    static GUI_MenuCampaign instance;
    return &instance;
}

void GUI_MenuCampaign::Show()
{
    // The Roman button stays as the movie has it: that campaign is always open.
    if (m_bRegistered && m_pOwner) {
        for (int race = 2; race <= 4; ++race) {
            char name[16];
            std::snprintf(name, sizeof name, "btnCamp%d", race);
            m_pOwner->SetEnabled(m_pOwner->Find(name, m_pClip.get_ptr()), CGameSettings::GetCampaignStatus(race) > 0);
        }
    }
    GUI_Base::Show();
}

void GUI_MenuCampaign::OnFSCommand(const char* command, const char* args)
{
    if (!command || strcasecmp(command, "SetCampaignType") != 0) {
        GUI_Base::OnFSCommand(command, args);
        return;
    }
    // The index counts from 0 while campaigns count from 1, so k = 2 chooses campaign 3; an index
    // outside 0 to 3 changes nothing.
    const int k = ParseMenuIndex(args);
    if (k < 0 || k > 3 || !m_pOwner)
        return;
    // Set before any switch, because the list shared by campaigns 2 and 3 reads it in its Show.
    g_cBriefingSettings.m_iCampaignRace = k + 1;
    if (k == 0) {
        m_pOwner->SwitchMenu(GUI_MenuCampaignRoman::GetInstance()->GetName());
    } else if (k == 3) {
        if (CGameSettings::m_iDarkIntroShowed == 0) {
            GUI_MenuHistory::GetInstance()->SetType(GUI_MenuHistory::kIntro);
            m_pOwner->SwitchMenu(GUI_MenuHistory::GetInstance()->GetName());
            // Once per settings file, however the story page is left.
            CGameSettings::m_iDarkIntroShowed = 1;
            if (GuiServices().SaveSettings)
                GuiServices().SaveSettings();
        } else {
            m_pOwner->SwitchMenu(GUI_MenuCampaignDark::GetInstance()->GetName());
        }
    } else {
        m_pOwner->SwitchMenu(GUI_MenuCampaign3x3::GetInstance()->GetName());
    }
}
