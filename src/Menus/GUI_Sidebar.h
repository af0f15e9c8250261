#pragma once
// GUI_Sidebar: the host of the in-game side bars. The GUI manager hands it
// the logic's side-bar events; until the bars are built it keeps the
// record it was opened and refreshed with.
#include "Menus/GUI_Base.h"

class CEvn_Event;
class CInfoExchange;

class GUI_Sidebar : public GUI_Base {
public:
    static GUI_Sidebar* GetInstance();

    // Events 611 and 610: lparam is the information record's handle; an
    // unknown handle is ignored.
    void HandleMsgOpen(CEvn_Event& event);
    void HandleMsgRefresh(CEvn_Event& event);
    void Close();

    CInfoExchange* GetOpenRecord() const { return m_pOpenRecord; }
    int GetRefreshCount() const { return m_iRefreshCount; }

private:
    GUI_Sidebar();

    CInfoExchange* m_pOpenRecord = nullptr;
    int m_iRefreshCount = 0;
};
