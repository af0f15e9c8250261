#pragma once
// GUI_Sidebar: the host of the in-game side bars. The root clip "Sidebar"
// has a frame per record kind; the logic opens a bar with the record it
// filled (611), refreshes it (610) and closes it (612). The host routes
// the movie's commands to the bar that is shown and carries the helpers
// the bars share.
#include <string>

#include "Menus/GUI_Base.h"

class CEvn_Event;

class GUI_Sidebar : public GUI_Base {
public:
    // A bar's procedure: operation 0 init, 1 refresh, 2 command (with the
    // command's define value and its integer argument).
    using BarProc = bool (GUI_Sidebar::*)(int operation, int command, int argument);
    struct SBar {
        int kind;
        const char* clip;  // below "Sidebar"; empty: the root itself
        BarProc procedure;
    };
    static constexpr int kBars = 12;
    static const SBar s_aBars[kBars];

    static GUI_Sidebar* GetInstance();

    void OnEvent(VazeziRU::Event& event) override;
    void OnFSCommand(const char* command, const char* args) override;

    // Events 611 and 610: lparam is the information record's handle; an
    // unknown handle or a kind without a bar is ignored.
    void HandleMsgOpen(CEvn_Event& event);
    void HandleMsgRefresh(CEvn_Event& event);
    void Open(int kind, BarProc procedure);
    void Close();
    bool IsOpen() const { return m_pBarProc != nullptr; }
    BarProc GetBarProc() const { return m_pBarProc; }
    int GetCurrentKind() const { return m_iCurrentKind; }
    int GetDistributionPivot() const { return m_iDistributionPivot; }

    // An order count: "+%d" with sign, "%d" without (a negative amount made
    // positive first), "E" from 100; with sign a negative amount is "%d".
    static std::string FormatAmountText(int amount, bool withSign);
    void FormatAmount(swfrt::character* field, int amount, bool withSign);
    // A bar entry's picture (child "img" to a frame), its "txtName" and
    // "txtAmount"; the frames of units and vehicles count by the local race.
    void SetPileAmount(swfrt::character* entry, int good, int textId, int amount);
    void SetAmountVehicle(swfrt::character* entry, int type, int textId, int amount);
    void SetAmountHomlingProductionMenu(swfrt::character* entry, int type, int textId, int amount);
    void SetAmountFindHomlingMenu(swfrt::character* entry, int type, int textId);

    // The bars whose own drawing is not built yet share this one: it finds
    // the bar's clip and starts it on the list page.
    bool GuiPlainBarProc(int operation, int command, int argument);
    int GetInitCount() const { return m_iInitCount; }
    int GetRefreshCount() const { return m_iRefreshCount; }

private:
    GUI_Sidebar();
    void SetEntry(swfrt::character* entry, int frame, int textId, const char* amount);

    BarProc m_pBarProc = nullptr;
    int m_iCurrentKind = 0;
    int m_iDistributionPivot = 0;
    int m_iInitCount = 0;
    int m_iRefreshCount = 0;
};
