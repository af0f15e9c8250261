/*
 * Runs the pause menu's visit: Show gives input back and swaps the movie's input behaviour, Hide
 * restores it, and the status bar follows focus instead. Commands resume the game or send the quit
 * question.
 */
#include "Menus/GUI_MenuPause.h"

#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "baselib/EventTypes.h"

GUI_MenuPause::GUI_MenuPause() : GUI_Base("igm") {}

GUI_MenuPause* GUI_MenuPause::GetInstance()
{
    static GUI_MenuPause instance;
    return &instance;
}

void GUI_MenuPause::Show()
{
    // Without a registered clip the base Show is skipped too, so no input state is touched.
    if (!m_bRegistered || !m_pOwner)
        return;
    // The German logo has a frame of its own.
    const int language = GuiServices().GetLanguage ? GuiServices().GetLanguage() : 0;
    m_pOwner->GotoFrame(m_pOwner->Find("logo", m_pClip.get_ptr()), language == 2 ? 1 : 0, false);
    // The "pause" command took the input away.
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->SetInputEnabled(true);
    // Read before it is overwritten, for Hide to put back. Show and Hide must come in pairs, since
    // a second Show would save the 0 set below.
    m_iSavedInputBehavior = m_pOwner->GetInputBehavior();
    m_pOwner->SetInputBehavior(0);
    GUI_Base::Show();
}

void GUI_MenuPause::Hide()
{
    if (m_bRegistered && m_pOwner)
        m_pOwner->SetInputBehavior(m_iSavedInputBehavior);
    GUI_Base::Hide();
}

void GUI_MenuPause::GotFocus()
{
    if (GuiServices().ShowStatusBar)
        GuiServices().ShowStatusBar(true);
}

void GUI_MenuPause::LostFocus()
{
    if (GuiServices().ShowStatusBar)
        GuiServices().ShowStatusBar(false);
}

void GUI_MenuPause::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "resume")) {
        // Each hook may be unset, so both are tested before their calls, and a resume with no game
        // running does nothing.
        if (GuiServices().IsGameRunning && GuiServices().IsGameRunning() && GuiServices().ResumeGame)
            GuiServices().ResumeGame();
    } else if (command && !strcasecmp(command, "exit")) {
        SendGuiEvent(EventType::kConfirmQuestion, kQuitQuestion, kQuitAction);
    } else {
        GUI_Base::OnFSCommand(command, args);
    }
}
