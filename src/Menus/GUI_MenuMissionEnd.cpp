/*
 * Fills the end-of-mission screen from the win flag and result frame that the GUI manager keeps,
 * then hands over to the base class. "endmission" pops the menus and raises the state switch flag.
 */
#include "Menus/GUI_MenuMissionEnd.h"

#include <strings.h>

#include "Menus/GUIManager.h"
#include "Menus/GuiServices.h"
#include "main/GameStateHandler.h"

GUI_MenuMissionEnd::GUI_MenuMissionEnd() : GUI_Base("MissionEnd") {}

GUI_MenuMissionEnd* GUI_MenuMissionEnd::GetInstance()
{
    static GUI_MenuMissionEnd instance;
    return &instance;
}

void GUI_MenuMissionEnd::Show()
{
    if (CGUIManager* gui = CGUIManager::Instance()) {
        m_bWon = gui->GetMissionEndWon();
        m_iWonFrame = gui->GetMissionEndResult();
    }
    if (GuiServices().PauseQuiet)
        GuiServices().PauseQuiet();
    if (m_bRegistered && m_pOwner) {
        // A loss shows frame 0 whatever result was fetched, so m_iWonFrame counts only together
        // with m_bWon.
        m_pOwner->GotoFrame(m_pClip.get_ptr(), m_bWon ? m_iWonFrame : 0, false);
        ProcessLocalization(m_pClip.get_ptr());
    }
    GUI_Base::Show();
}

void GUI_MenuMissionEnd::OnFSCommand(const char* command, const char* args)
{
    if (command && !strcasecmp(command, "endmission")) {
        if (m_pOwner)
            m_pOwner->PopAll();
        CGameStateHandler::m_bWantSwitch = 1;
        return;
    }
    GUI_Base::OnFSCommand(command, args);
}
