#include "Menus/GUI_Loading.h"

#include "Menus/GUIManager.h"
#include "Menus/GuiServices.h"
#include "Menus/GuiSharedFunctions.h"
#include "main/States/GameState.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "swf/character.h"

GUI_Loading::GUI_Loading() : GUI_Base("Loading") {}

GUI_Loading* GUI_Loading::GetInstance()
{
    static GUI_Loading instance;
    return &instance;
}

void GUI_Loading::ShowReady(bool ready)
{
    if (!m_bRegistered || !m_pClip || !m_pOwner)
        return;
    // A release reaches only a control under the finger that handles the
    // mouse: the tap clip is that control, hidden until the game is ready.
    if (swfrt::character* text = m_pOwner->Find("TextFields.txtLoading", m_pClip.get_ptr()))
        text->set_visible(!ready);
    if (swfrt::character* tap = m_pOwner->Find("TextFields.TapContinue", m_pClip.get_ptr()))
        tap->set_visible(ready);
}

void GUI_Loading::Show()
{
    m_bContinueAllowed = false;
    // No race's music comes back on a resume while the game is built.
    CGameState::s_iRace = -1;
    if (GuiServices().StopMusicAndSounds)
        GuiServices().StopMusicAndSounds();
    if (CGUIManager* gui = CGUIManager::Instance())
        gui->LoadTextures(2);
    if (m_bRegistered && m_pClip && m_pOwner && GuiServices().GetString) {
        m_pOwner->SetText(m_pOwner->Find("TextFields.txtLoading", m_pClip.get_ptr()),
                          GuiServices().GetString(kLoadingText), false);
        const int brief = GuiServices().BriefingTextId ? GuiServices().BriefingTextId() : kNoText;
        const char* text = GuiServices().GetString(brief);
        m_pOwner->SetText(m_pOwner->Find("TextFields.txtBrief", m_pClip.get_ptr()),
                          StripHTMLTags(text ? text : "").c_str(), false);
    }
    ShowReady(false);
    GUI_Base::Show();
}

void GUI_Loading::ShowTapToContinue()
{
    m_bContinueAllowed = true;
    ShowReady(true);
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
