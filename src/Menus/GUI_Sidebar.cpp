#include "Menus/GUI_Sidebar.h"

#include "baselib/Evn_Event.h"
#include "logic/InfoRecords.h"

GUI_Sidebar::GUI_Sidebar() : GUI_Base("Sidebar") {}

GUI_Sidebar* GUI_Sidebar::GetInstance()
{
    static GUI_Sidebar instance;
    return &instance;
}

void GUI_Sidebar::HandleMsgOpen(CEvn_Event& event)
{
    if (CInfoExchange* record = InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam))) {
        m_pOpenRecord = record;
        m_iRefreshCount = 0;
    }
}

void GUI_Sidebar::HandleMsgRefresh(CEvn_Event& event)
{
    // A refresh concerns only the bar that is open.
    if (m_pOpenRecord && InfoRecords::ByHandle(static_cast<int>(event.m_uiLParam)))
        ++m_iRefreshCount;
}

void GUI_Sidebar::Close()
{
    m_pOpenRecord = nullptr;
    m_iRefreshCount = 0;
}
