#include "Menus/GUI_Splash.h"

#include "Menus/GUIManager.h"
#include "Menus/GUI_MenuMain.h"
#include "Menus/GuiServices.h"
#include "main/GameSettings.h"

GUI_Splash::GUI_Splash() : GUI_Base("Splash") {}

GUI_Splash* GUI_Splash::GetInstance()
{
    static GUI_Splash instance;
    return &instance;
}

void GUI_Splash::Show()
{
    // The German background carries its own lettering.
    if (m_bRegistered && m_pOwner)
        m_pOwner->GotoFrame(m_pOwner->Find("bg", m_pClip.get_ptr()), CGameSettings::m_iLanguage == 2 ? 1 : 0, false);
    GUI_Base::Show();
}

void GUI_Splash::OnEvent(VazeziRU::Event& event)
{
    if (!m_bRegistered || event.kind != VazeziRU::RELEASE)
        return;
    event.handled = true;
    CGUIManager* gui = CGUIManager::Instance();
    if (gui) {
        gui->LoadTextures(2);
        gui->SwitchMenu(GUI_MenuMain::GetInstance());
    }
    // The finger that left the splash must not press the main menu.
    if (GuiServices().ClearTouches)
        GuiServices().ClearTouches();
}
