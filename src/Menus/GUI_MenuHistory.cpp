/*
 * Fills the scrolling page with the campaign's introduction or ending according to m_iType, and
 * lets "Next" leave it. SetType has to be called before the page is shown, because the type picks
 * both the text and where "Next" leads.
 */
#include "Menus/GUI_MenuHistory.h"

#include <strings.h>

#include "Menus/GUI_MenuCampaignDark.h"
#include "Menus/GuiServices.h"
#include "main/GameStateHandler.h"

namespace {

constexpr int GUI_S_LT_DARKTRIBE_TT = 818;
constexpr int DARKTRIBE_STORY_INTRO = 2045;
constexpr int DARKTRIBE_STORY_OUTRO = 2046;

const char* Text(int id)
{
    return GuiServices().GetString ? GuiServices().GetString(id) : "";
}

} // namespace

GUI_MenuHistory::GUI_MenuHistory() : GUI_BaseScrollable("MenuHistory") {}

GUI_MenuHistory* GUI_MenuHistory::GetInstance()
{
    static GUI_MenuHistory instance;
    return &instance;
}

void GUI_MenuHistory::Show()
{
    if (m_bRegistered && m_pOwner)
        m_pOwner->SetText(m_pOwner->Find("txtCaption", m_pClip.get_ptr()), Text(GUI_S_LT_DARKTRIBE_TT), false);
    // Pause and speed are set before the base class's Show, and on each showing, so they are in
    // place when scrolling starts.
    SetPauseAfterWrap(3000);
    SetSpeedFactor(1.0f);
    GUI_BaseScrollable::Show();
}

void GUI_MenuHistory::SetText(swfrt::character* textField)
{
    if (!m_pOwner || !textField)
        return;
    // A type that is neither introduction nor ending empties the field, so no earlier story stays
    // visible.
    if (m_iType == kIntro)
        m_pOwner->SetText(textField, Text(DARKTRIBE_STORY_INTRO), true);
    else if (m_iType == kOutro)
        m_pOwner->SetText(textField, Text(DARKTRIBE_STORY_OUTRO), true);
    else
        m_pOwner->SetText(textField, "", false);
}

void GUI_MenuHistory::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "Next")) {
        if (m_iType == kIntro && m_pOwner)
            m_pOwner->SwitchMenu(GUI_MenuCampaignDark::GetInstance()->GetName());
        else if (m_iType == kOutro)
            // The shell goes on to the state queued after the mission.
            CGameStateHandler::m_bWantSwitch = 1;
        // "Next" ends here for any type and is not passed to the base class.
        return;
    }
    GUI_BaseScrollable::OnFSCommand(command, args);
}
