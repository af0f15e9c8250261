#pragma once
// GUI_Sidebar: the host of the in-game side bars. The root clip "Sidebar"
// has a frame per record kind; the logic opens a bar with the record it
// filled (611), refreshes it (610) and closes it (612). The host routes
// the movie's commands to the bar that is shown and carries the helpers
// the bars share. The bars themselves: the order bars
// (GUI_SidebarOrderBars.cpp), the overviews and the unit search
// (GUI_SidebarOverviews.cpp), the goods distribution
// (GUI_SidebarDistribution.cpp) and the goods grids
// (GUI_SidebarGoodsGrid.cpp). Each reads its record in place.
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
    // The values of the GUI command names the bars answer.
    enum ECommand {
        kCmdProduction = 1,
        kCmdToolSelect = 2,
        kCmdWeaponSelect = 3,
        kCmdStorageSelect = 4,
        kCmdBack = 5,
        kCmdSelectSpecialist = 6,
        kCmdSelectWarrior = 7,
        kCmdSelectVehicle = 8,
        kCmdGoodsOutSelect = 25,
        kCmdFindSelect = 27,
        kCmdFindSingle = 28,
        kCmdFindScreen = 29,
        kCmdFindSector = 30,
        kCmdScrollLeft = 33,
        kCmdScrollRight = 34,
        kCmdOpenDistribution = 35,
        kCmdCloseDistribution = 36,
        kCmdDistributionSelect = 37,
    };
    static constexpr int kBars = 12;
    static const SBar s_aBars[kBars];
    static constexpr int kGridGoods = 29;
    static constexpr int kDistributionGoods = 8;
    // The distribution knob runs over 3500 twips for 100 percent.
    static constexpr int kKnobTwips = 3500;

    // A page of an overview strip: home x, page width (twips) and the last
    // page.
    struct SStrip {
        int home;
        int width;
        int lastPage;
    };
    static constexpr SStrip kGoodsStrip = {1000, 7760, 4};
    static constexpr SStrip kJobsStrip = {960, 7680, 3};
    // An overview's scroll state: offsets relative to the strip's home.
    struct SScroll {
        int lastX = 0;
        int targetX = 0;
        int currentPage = 0;
    };

    static GUI_Sidebar* GetInstance();

    void Create() override;
    void Update() override;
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

    // The bars, by kind: 11, 12, 16, 17, 30, 31 order bars; 29, 32
    // overviews; 38 unit search; 34 goods distribution; 14, 15 goods grids.
    bool GuiWeaponSmithBarProc(int operation, int command, int argument);
    bool GuiToolSmithBarProc(int operation, int command, int argument);
    bool GuiGoodsoutBarProc(int operation, int command, int argument);
    bool GuiStorageBarProc(int operation, int command, int argument);
    bool GuiAddSoldierBarProc(int operation, int command, int argument);
    bool GuiAddVehicleBarProc(int operation, int command, int argument);
    bool GuiHomlingStatisticMenuProc(int operation, int command, int argument);
    bool GuiHomlingProductionMenuProc(int operation, int command, int argument);
    bool GuiFreeCarrierMenuProc(int operation, int command, int argument);
    bool GuiGoodsStatisticMenuProc(int operation, int command, int argument);
    bool GuiGoodDistributionMenuProc(int operation, int command, int argument);
    bool GuiFindHomlingMenuProc(int operation, int command, int argument);

    // The goods overview's and job overview's per-frame glide.
    void UpdateGoodsStatisticMenuScroll();
    void UpdateHomlingStatisticMenuScroll();
    // A drag of the knob of a distribution slot: the shares of the others
    // move, one point at a time round robin after the pivot, so that all
    // add up to 100.
    void GoodDistributionRatioChanged(swfrt::character* knob, int slot);
    // Shares changed in place when slot k takes the share wanted (the
    // redistribution of a knob drag, without the movie): every share ends
    // in 0..100 and they add up to 100 for counts 1 to 5. The pivot is
    // where the next pass starts after; it becomes the last slot visited.
    static void RedistributeShares(int* shares, int count, int slot, int wanted, int& pivot);
    // The 29 good buttons of the goods grids by the local race; below 1 no
    // button.
    void InitGuiGoodLookupTable();
    const int* GetGoodLookupTable() const { return m_aGoodLookup; }

    // What the bars keep between calls, for their callers and checks.
    int GetPage(int kind) const;
    int GetSelection(int kind) const;
    const SScroll& GetGoodsScroll() const { return m_sGoodsScroll; }
    const SScroll& GetJobsScroll() const { return m_sJobsScroll; }

private:
    GUI_Sidebar();
    // The bar state of an order bar or the search: its page and selection
    // (-1 none, kept between openings).
    struct SPaged {
        int page = 0;
        int selected = -1;
    };
    swfrt::character* Below(const char* path, swfrt::character* from) const;
    swfrt::character* BarClip() const;
    void SetEntry(swfrt::character* entry, int frame, int textId, const char* amount);
    void ShowPage(SPaged& bar, int page);
    void Tutorial(const char* clip);
    bool Ready() const;
    // The order bars' shared steps: the select and back commands of a list
    // of count entries, and the six order buttons of a detail page.
    using Redraw = void (GUI_Sidebar::*)();
    // An order bar: its state, select command, entry count, clip and redraw;
    // specialists take any negative selection for none.
    struct SOrderBar {
        SPaged* state;
        int select;
        int count;
        const char* clip;
        bool negativeIsNone;
        Redraw redraw;
    };
    // The procedure every order bar shares: init, refresh, the list and
    // detail pages, and the order input with the type (or good) of the
    // selected entry, 0 for one that orders nothing. A record not valid
    // takes no selection and sends nothing.
    bool OrderBarProc(const SOrderBar& bar, bool valid, int operation, int command, int argument, int input,
                      int (*typeOf)(int entry));
    bool PagedCommand(SPaged& bar, int command, int argument, int selectCommand, int count, const char* clip,
                      bool selectable, bool negativeIsNone, Redraw redraw);
    // The six order buttons from the bar's first control id (UP, UP5, INF,
    // DOWN, DOWN5, NONE follow in the control table).
    void OrderButtons(int firstControl, bool up, bool downFive, bool none);
    void RequiredGood(const char* required, const char* available, int good, const std::string& need, bool red,
                      int stock);
    void SetRed(swfrt::character* text, bool red);
    // Refreshes.
    void UpdateAddSoldierBar();
    void UpdateAddVehicleBar();
    void UpdateToolSmithBar();
    void UpdateWeaponSmithBar();
    void UpdateSmithDetail(int good, int stock, int order, int firstControl);
    void UpdateHomlingProductionMenu();
    void UpdateFreeCarrierMenu();
    void UpdateWorkerDetail(int type, int amount, int pending, int toolGood, int tools, int wish, int freeCarriers,
                            bool downDisabled, int firstControl);
    void UpdateGoodsStatisticMenu();
    void UpdateHomlingStatisticMenu();
    void UpdateFindHomlingMenu();
    void UpdateGoodDistributionMenu();
    void UpdateGoodsoutBar();
    void UpdateStorageBar();
    void ShowGridButtons();
    // The goods grids: a button asks for on (or 0 when it shows on).
    bool GoodsGridProc(int operation, int command, int argument, int select, int input, int on, Redraw redraw);
    // The overviews.
    bool StripCommand(const SStrip& strip, SScroll& scroll, const char* stripPath, int command);
    void ScrollStep(const SStrip& strip, SScroll& scroll, const char* stripPath);
    void InitStrip(const SStrip& strip, SScroll& scroll, const char* stripPath);

    BarProc m_pBarProc = nullptr;
    int m_aGoodLookup[kGridGoods] = {};
    int m_iCurrentKind = 0;
    int m_iDistributionPivot = 0;
    SPaged m_sSoldiers, m_sVehicles, m_sTools, m_sWeapons, m_sSpecialists, m_sWorkers, m_sSearch;
    SScroll m_sGoodsScroll, m_sJobsScroll;
    int m_iDistributionButton = 0;
};
