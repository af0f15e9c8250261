/*
 * Shows the options hub in the frame that fits the menu or a running game, and handles two
 * commands of its own: one sends a question, the other changes a setting and saves it.
 */
#include "Menus/GUI_MenuOptions.h"

#include <strings.h>

#include "Menus/GuiOptionsCommon.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"
#include "main/GameSettings.h"

GUI_MenuOptions::GUI_MenuOptions() : GUI_Base("MenuOptions") {}

GUI_MenuOptions* GUI_MenuOptions::GetInstance()
{
    static GUI_MenuOptions instance;
    return &instance;
}

void GUI_MenuOptions::Show()
{
    if (m_bRegistered && m_pOwner) {
        m_pOwner->GotoFrame(m_pClip.get_ptr(), GuiOptions::InGame() ? "INGAME" : "MENU", false);
        ProcessLocalization(m_pClip.get_ptr());
    }
    GUI_Base::Show();
}

void GUI_MenuOptions::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "Reset")) {
        // Nothing is reset here: the event carries only the question's text id and the action
        // number.
        SendGuiEvent(EventType::kConfirmQuestion, kResetQuestion, kResetAction);
    } else if (command && !strcasecmp(command, "Orientation")) {
        // Half a turn: 1 and 3, 0 and 2.
        CGameSettings::m_iScreenOrientation = ((CGameSettings::m_iScreenOrientation + 2) % 4 + 4) % 4;
        // The setting is already turned when the hook runs: 3 became (3 + 2) % 4 = 1. Adding 4
        // before the second remainder keeps a negative value within 0 to 3.
        if (GuiServices().ChangeScreenOrientation)
            GuiServices().ChangeScreenOrientation();
        GuiOptions::SaveSettings();
    } else {
        GUI_Base::OnFSCommand(command, args);
    }
}
