/*
 * Fills in the title and story of the mission held in g_cBriefingSettings, keeps the scroll arrows
 * in step with the story's position, and answers the two buttons. That record must be set before
 * the page opens: Show takes the texts from it, and OnFSCommand uses it to pick the list for going
 * back and the event for starting.
 */
#include "Menus/GUI_MenuBriefing.h"

#include <strings.h>

#include <cmath>

#include "Menus/GUI_MenuCampaign3x3.h"
#include "Menus/GUI_MenuCampaignDark.h"
#include "Menus/GUI_MenuCampaignRoman.h"
#include "Menus/GuiMissionChoice.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/GameType.h"
#include "main/States/BriefingSettings.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

constexpr int kWindowTop = 49;     // pixels: text above it is hidden
constexpr int kWindowBottom = 262;

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

// NaN, infinity and sizes from 1e9 up become 0, because converting a double that does not fit an
// int is undefined; 182.7 becomes 182.
int TruncatedNumber(const swfrt::as_value& v)
{
    const double d = v.to_number();
    return std::isfinite(d) && std::fabs(d) < 1e9 ? static_cast<int>(d) : 0;
}

} // namespace

GUI_MenuBriefing::GUI_MenuBriefing() : GUI_Base("MenuBriefing") {}

GUI_MenuBriefing* GUI_MenuBriefing::GetInstance()
{
    static GUI_MenuBriefing instance;
    return &instance;
}

void GUI_MenuBriefing::Show()
{
    if (m_bRegistered && m_pOwner) {
        swfrt::character* root = m_pClip.get_ptr();
        m_pOwner->SetText(m_pOwner->Find("txtTitle", root), Text(g_cBriefingSettings.m_iTitleTextId), false);
        m_pOwner->SetText(m_pOwner->Find("txtStory", root), Text(g_cBriefingSettings.m_iStoryTextId), false);
    }
    GUI_Base::Show();
}

void GUI_MenuBriefing::Update()
{
    if (m_bRegistered && m_pOwner) {
        swfrt::character* root = m_pClip.get_ptr();
        swfrt::character* story = m_pOwner->Find("BriefStory", root);
        swfrt::character* field = story ? m_pOwner->Find("txtStory", story) : nullptr;
        if (story && field) {
            swfrt::as_value height;
            // A text field answers its metrics without calling them found.
            field->get_member("textHeight", &height);
            const int h = TruncatedNumber(height);
            // The matrix holds twips, 20 to a pixel, so y = 1000 gives t = 50.
            const float y = story->get_matrix().m_[1][2];
            const int t = std::isfinite(y) && std::fabs(y) < 1e9f ? static_cast<int>(y) / 20 : 0;
            m_pOwner->GotoFrame(m_pOwner->Find("ArrowUp", root), t > kWindowTop ? 0 : 1, false);
            // With h = 300 and t = 50 the text ends at 350, past 262, so -38 < 50 picks frame 1;
            // at t = -38 the end of the text is in view and frame 0 returns.
            m_pOwner->GotoFrame(m_pOwner->Find("ArrowDown", root), kWindowBottom - h < t ? 1 : 0, false);
        }
    }
    GUI_Base::Update();
}

void GUI_MenuBriefing::OnFSCommand(const char* command, const char* args)
{
    const SBriefingSettings& b = g_cBriefingSettings;
    if (command && !strcasecmp(command, "Back")) {
        delete g_pGameType;
        // Cleared so that the global does not keep the address of a deleted object.
        g_pGameType = nullptr;
        const char* list = b.m_iCampaignRace == 1   ? GUI_MenuCampaignRoman::GetInstance()->GetName()
                           : b.m_iCampaignRace == 4 ? GUI_MenuCampaignDark::GetInstance()->GetName()
                                                    : GUI_MenuCampaign3x3::GetInstance()->GetName();
        if (m_pOwner)
            m_pOwner->SwitchMenu(list);
    } else if (command && !strcasecmp(command, "Play")) {
        // A briefing of a locked mission (the record filled elsewhere) starts nothing.
        const bool tutorial = b.m_iBriefingType == SBriefingSettings::kTypeTutorial;
        // A tutorial starts only for campaign 1, even when the mission is unlocked.
        if (IsMissionUnlocked(b.m_iCampaignRace, b.m_iMission) && (!tutorial || b.m_iCampaignRace == 1))
            SendGuiEvent(tutorial ? EventType::kStartTutorial : EventType::kStartCampaignMission);
    }
    GUI_Base::OnFSCommand(command, args);
}
