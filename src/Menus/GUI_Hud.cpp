#include "Menus/GUI_Hud.h"

#include "Menus/ControlTable.h"
#include "baselib/Evn_Event.h"
#include "logic/InfoRecords.h"

GUI_Hud::GUI_Hud() : GUI_Base("HUD") {}

GUI_Hud* GUI_Hud::GetInstance()
{
    static GUI_Hud instance;
    return &instance;
}

void GUI_Hud::HandleMsgOpenContextMenu(CEvn_Event& event)
{
    if (CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam)))
        m_pContextRecord = record;
}

void GUI_Hud::HandleMsgRefreshContextMenu(CEvn_Event& event)
{
    if (CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam)))
        m_pRefreshedRecord = record;
}

void GUI_Hud::CloseContextMenu()
{
    m_pContextRecord = nullptr;
    if (m_bRegistered && m_pOwner)
        m_pOwner->InvokeASCallback(m_pClip.get_ptr(), "closeContextMenu", nullptr, 0);
}

void GUI_Hud::SetZoomSliderPosition(int zoom)
{
    m_iZoom = zoom;
}

void GUI_Hud::SetDragControls(int x, int y, unsigned colour, bool visible, bool yesDisabled)
{
    m_sDrag = SDragControls{x, y, colour, visible, yesDisabled};
}

void GUI_Hud::SetMessagesPointer(const SSentMessage* list, int count, bool shown)
{
    m_pMessages = list;
    m_iMessageCount = list ? count : 0;
    m_bMessagesShown = shown;
}

void GUI_Hud::SetTutorialMessage(const char* text)
{
    m_bTutorialMessage = text != nullptr;
    m_sTutorialMessage = text ? text : "";
}

void GUI_Hud::ResetControlMarks()
{
    if (!m_bRegistered || !m_pOwner || !m_pClip)
        return;
    for (int id = 1; id < kControlCount; ++id) {
        swfrt::character* control = m_pOwner->Find(s_sControlTypes[id].path, m_pClip.get_ptr());
        if (!control)
            continue;
        m_pOwner->SetEnabled(control, true);
        m_pOwner->GotoFrame(m_pOwner->Find("RedArrow", control), 0, false);
    }
}
