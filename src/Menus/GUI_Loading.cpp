#include "Menus/GUI_Loading.h"

#include "Menus/GUIManager.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"

GUI_Loading::GUI_Loading() : GUI_Base("Loading") {}

GUI_Loading* GUI_Loading::GetInstance()
{
    static GUI_Loading instance;
    return &instance;
}

void GUI_Loading::Show()
{
    m_bContinueAllowed = false;
    GUI_Base::Show();
}

void GUI_Loading::ShowTapToContinue()
{
    m_bContinueAllowed = true;
}

void GUI_Loading::OnEvent(VazeziRU::Event& event)
{
    // A tap before the game is built would start a game that is not there.
    if (!m_bRegistered || event.kind != VazeziRU::RELEASE || !m_bContinueAllowed)
        return;
    m_bContinueAllowed = false;
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->PopMenu();
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kLoadingScreenLeft));
}
