/*
 * Picks the logo for the language before the main menu is shown and handles the one command that
 * leaves the front end for another state. All other commands go to the base class.
 */
#include "Menus/GUI_MenuMain.h"

#include <strings.h>

#include "Menus/GUIManager.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/States/StateIGP.h"

GUI_MenuMain::GUI_MenuMain() : GUI_Base("MenuMain") {}

GUI_MenuMain* GUI_MenuMain::GetInstance()
{
    static GUI_MenuMain instance;
    return &instance;
}

void GUI_MenuMain::Show()
{
    // Language 2 has its own logo on frame 1; the other languages share frame 0.
    if (m_bRegistered && m_pOwner)
        m_pOwner->GotoFrame(m_pOwner->Find("logo", m_pClip.get_ptr()), CGameSettings::m_iLanguage == 2 ? 1 : 0,
                            false);
    GUI_Base::Show();
}

void GUI_MenuMain::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "CallIGP")) {
        CGameStateHandler::Switch(&CStateIGP::DynamicCreateFunc, nullptr);
        // No further touches until the shell has changed states.
        if (CGUIManager* gui = CGUIManager::Instance())
            gui->SetInputEnabled(false);
        // The state change is already requested, so the base class does not get this command.
        return;
    }
    GUI_Base::OnFSCommand(command, args);
}
