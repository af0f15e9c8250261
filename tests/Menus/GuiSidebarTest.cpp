// The side bars over the HUD of the game's menu movie, the game side faked:
// the host opening, refreshing and closing every kind, the order bars with
// crafted records, the overviews' strips, the unit search, the goods
// distribution and the goods grids, driven through the movie's buttons
// and the bars' commands and compared by what they send.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GuiHudFixture.h"
#include "Menus/GuiTutorialMarks.h"
#include "baselib/EventTypes.h"
#include "swf/as_value.h"
#include "swf/sprite_instance.h"

namespace {

using namespace EventType;

// One recorded GUI input with its two parameters. The defaulted comparison lets a whole input be
// checked in one expectation.
struct SInput {
    uint32_t type, p, q;
    bool operator==(const SInput&) const = default;
};

// Writes each input as type(p,q) followed by a space, so an expected text needs that trailing
// space too. The parameters are unsigned in the event and cast back to signed here, so an order of
// -5 reads 467(28,-5) and not as a number above four billion. No inputs give an empty text.
std::string Describe(const std::vector<SInput>& inputs)
{
    std::string out;
    for (const SInput& i : inputs)
        out += std::to_string(i.type) + "(" + std::to_string(static_cast<int32_t>(i.p)) + "," +
               std::to_string(static_cast<int32_t>(i.q)) + ") ";
    return out;
}

// Adds to the HUD fixture the services the side bars ask for, and helpers that drive a bar in
// three ways: by events to the GUI manager, by commands to the bar itself, and by taps on clips of
// the movie.
struct CSidebarFixture : CHudFixture {
    CSidebarFixture()
    {
        // The table is static and would otherwise carry the counts of one test into the next.
        for (int t = 0; t < 6; ++t)
            s_aiVehicles[t][0] = s_aiVehicles[t][1] = 0;
        // Counter 1 reads the vehicles under construction and 2 those ready, stored at counter -
        // 1. Any other player, type or counter gives 0 and stays clear of the array.
        GuiServices().VehicleCount = [](int player, int type, int counter) {
            return player == 0 && type >= 0 && type < 6 && counter >= 1 && counter <= 2 ? s_aiVehicles[type][counter - 1]
                                                                                         : 0;
        };
        // Only type 49 of race 0 has a tool here, good 25, which the specialist row of the order
        // bars looks for.
        GuiServices().ToolGood = [](int race, int type) { return race == 0 && type == 49 ? 25 : 0; };
        // The -1 for other players would show up in the text if a bar asked for the wrong one.
        GuiServices().Mana = [](int player) { return player == 0 ? 321 : -1; };
    }
    // The event carries a handle made from the record and the kind. Fill the record before calling
    // this, since the bar shows its contents as it opens.
    void Open(CInfoExchange& record, int kind)
    {
        Send(kOpenSideBar, 0, Record(record, kind));
        // A movie frame (30 a second) gives new clips their scripts.
        gui->update(40);
    }
    // Sends the same plain record whichever bar is open. The tests change the bar's own global
    // record first, and the open bar shows those new values after this.
    void Refresh() { Send(kRefreshSideBar, 0, Record(g_cInfoExchange, 1)); }
    // Calls the bar directly, which also allows arguments that no button of the movie sends, such
    // as an index past the last entry.
    void Command(const char* name, const char* arg = "")
    {
        bar->OnFSCommand(name, arg);
        gui->update(40);
    }
    // A tap a few pixels into the clip, through the GUI manager's touches.
    void Tap(const char* path)
    {
        // The world matrix holds the clip's origin in twips, 20 to a pixel. An origin of 1000
        // gives 50, and the 4 added pixels put the tap at 54, inside the clip and off its edge.
        swfrt::character* ch = Clip(path);
        // Leaves only this helper when the clip is missing. The test itself goes on, without the
        // tap.
        ASSERT_NE(ch, nullptr) << path;
        const int x = static_cast<int>(ch->get_world_matrix().m_[0][2] / 20) + 4;
        const int y = static_cast<int>(ch->get_world_matrix().m_[1][2] / 20) + 4;
        Touch(kTouchBegan, x, y);
        Touch(kTouchEnded, x, y);
        gui->update(40);
    }
    // The GUI inputs sent since the last call.
    std::vector<SInput> Inputs()
    {
        // Keeps the types 401 to 491 and then clears the whole recorder, so events outside that
        // range are dropped as well. Called with the result unused, it throws away what came
        // before the step under test.
        std::vector<SInput> out;
        for (const SSentEvent& e : recorder.sent)
            if (e.type >= 401 && e.type <= 491)
                out.push_back({e.type, e.wparam, e.lparam});
        recorder.sent.clear();
        return out;
    }
    // True when the clip's colour transform adds 255 to red, which is how a bar marks an amount it
    // cannot cover. A missing clip also gives false.
    bool Red(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch && ch->get_cxform().m_[0][1] == 255;
    }
    // The x offset within the parent clip, in twips. A missing clip gives a value far off any real
    // position, so a comparison with it fails.
    float X(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch ? ch->get_matrix().m_[0][2] : -1e9f;
    }

    // One instance serves all fixtures, so what it remembers, such as a bar's selected entry, can
    // come from an earlier test.
    GUI_Sidebar* bar = GUI_Sidebar::GetInstance();
    static inline int s_aiVehicles[6][2];  // under construction, ready
};

// The host: every kind opens its own bar on its frame, takes the map input
// and closes back to the HUD with the selection's dialog asked for again.
TEST(GuiSidebar, EveryKindOpensItsBarAndClosesToTheHud)
{
    CSidebarFixture f;
    int reopened = 0;
    // Static, so that the service below can count without capturing anything. It is pointed at
    // this run's local counter before use.
    static int* s_pReopened = nullptr;
    s_pReopened = &reopened;
    GuiServices().ReopenSelectionDialog = [] { ++*s_pReopened; };
    for (const GUI_Sidebar::SBar& kind : GUI_Sidebar::s_aBars) {
        SCOPED_TRACE(kind.kind);
        // Neither of the two values the bar sets, so the 0 after opening and the 1 after closing
        // are known to come from this round.
        f.s_iMapInput = -1;
        // The weapon record is passed for each kind. Which bar opens depends on the kind in the
        // handle and not on the record's own type.
        ASSERT_TRUE(f.Send(kOpenSideBar, 0, f.Record(g_cWeaponSideBarInfo, kind.kind)));
        EXPECT_EQ(f.Frame("Sidebar"), kind.kind);
        EXPECT_EQ(f.gui->GetCurrentMenu(), f.bar);
        EXPECT_TRUE(f.bar->GetBarProc() == kind.procedure);
        EXPECT_EQ(f.bar->GetCurrentKind(), kind.kind);
        EXPECT_EQ(f.s_iMapInput, 0);
        // Kinds with an empty clip name have no clip of their own to look for.
        if (*kind.clip)
            EXPECT_NE(f.Clip((std::string("Sidebar.") + kind.clip).c_str()), nullptr) << "the bar lives on its frame";
        f.Refresh();
        f.gui->update(16);
        EXPECT_TRUE(f.Send(kCloseSideBar));
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance());
        EXPECT_FALSE(f.bar->IsOpen());
        EXPECT_EQ(f.s_iMapInput, 1);
    }
    // One call for each bar closed in the loop. The count is checked again at the end, where
    // closing with no bar open must not raise it.
    EXPECT_EQ(reopened, GUI_Sidebar::kBars);
    // A kind without a bar and a bad handle open nothing.
    EXPECT_TRUE(f.Send(kOpenSideBar, 0, f.Record(g_cWeaponSideBarInfo, 13)));
    EXPECT_TRUE(f.Send(kOpenSideBar, 0, 1000));
    EXPECT_FALSE(f.bar->IsOpen());
    f.s_iMapInput = -1;
    EXPECT_TRUE(f.Send(kCloseSideBar));
    EXPECT_EQ(f.s_iMapInput, 1) << "a second close only gives the map input back";
    EXPECT_EQ(reopened, GUI_Sidebar::kBars);
}

TEST(GuiSidebar, CloseButtonSendsItsInputAndEventEvenWithNoBar)
{
    CSidebarFixture f;
    f.Open(g_cAddSoldierSideBarInfo, 16);
    // The order matters: the first round closes the opened bar, and the second then pushes the
    // side bar menu alone, with no kind behind it.
    for (bool open : {true, false}) {
        SCOPED_TRACE(open);
        if (!open)  // the side bar shown without a bar of its own
            f.gui->PushMenu(f.bar);
        f.gui->update(16);
        // Drops what opening and updating sent, so the text below holds the tap's input alone.
        f.recorder.sent.clear();
        f.s_iMapInput = -1;
        f.Tap("Sidebar.btnClose");
        // 612 reaches the GUI manager, which closes the bar.
        EXPECT_EQ(Describe(f.Inputs()), "464(0,0) ");
        EXPECT_EQ(f.s_iMapInput, 1);
        EXPECT_FALSE(f.bar->IsOpen());
        // The cast gives both branches a common pointer type, as the HUD and the side bar are
        // different classes.
        EXPECT_EQ(f.gui->GetCurrentMenu(), open ? static_cast<ZoreDA::State*>(GUI_Hud::GetInstance()) : f.bar)
            << "with no bar open nothing unwinds";
    }
}

TEST(GuiSidebar, UnknownNamesGoToTheCommonCommands)
{
    CSidebarFixture f;
    f.Open(g_cAddSoldierSideBarInfo, 16);
    // No bar handles this name, so it falls through to the commands shared by the menus, and a
    // menu ends up above the side bar.
    f.bar->OnFSCommand("PushMenu", "BuildInfo");
    EXPECT_STREQ(f.gui->GetCurrentMenu()->GetName(), "BuildInfo");
    EXPECT_TRUE(f.Send(kCloseSideBar));
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance()) << "unwound past the menus above";
}

TEST(GuiSidebar, FormatsAmounts)
{
    // With the sign, amounts up to 99 get a plus, 100 turns into E, and negative ones are written
    // in full. Without it the magnitude counts: -5 gives 5 and -150 gives E. The magnitude of
    // INT32_MIN does not fit an int, so that row guards against negating it.
    const struct {
        int amount;
        bool sign;
        const char* text;
    } cases[] = {
        {-5, true, "-5"}, {0, true, "+0"},   {99, true, "+99"},  {100, true, "E"},        {-5, false, "5"},
        {-150, false, "E"}, {7, false, "7"}, {-99, true, "-99"}, {INT32_MIN, false, "E"}, {INT32_MIN, true, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GUI_Sidebar::FormatAmountText(c.amount, c.sign), c.text) << c.amount << " " << c.sign;
}

// The order bars, one table over one movie: each row fills its record,
// opens its bar, selects an entry and checks the detail page, then sends.
TEST(GuiSidebar, OrderBarsShowWhatTheOrderNeedsAndSendIt)
{
    // One fixture serves all rows and some rows build on the one before: the row with vehicles at
    // 100 needs the 2 under construction and the digger row needs the valid flag. Keep their order
    // when adding or moving rows.
    CSidebarFixture f;
    struct SRow {
        const char* name;
        CInfoExchange* record;
        int kind;
        const char* select;
        const char* entry;
        // Runs just before the bar opens, so what it leaves untouched is still as the previous row
        // set it.
        std::function<void()> fill;
        std::function<void(CSidebarFixture&)> check;
        const char* order;  // the button tapped on the detail page, or null
        std::string sent;
    };
    CAddSoldierSideBarInfo& soldiers = g_cAddSoldierSideBarInfo;
    const std::vector<SRow> rows = {
        {"leader", &soldiers, 16, "GUI_CMD_SELECT_WARRIOR", "9",
         [&] {
             soldiers.Clear();
             // 7 present, 4 on order, 3 gold for each: 4 x 3 = 12 gold are needed and only 11 are
             // in store, so the gold turns red. The 9 free carriers cover the 4. The last value of
             // 1 brings up the second tool.
             soldiers.m_aEntries[9] = {7, 4, 34, 10, 3, 1};
             soldiers.m_iFreeCarriers = 9;
             soldiers.m_iGoldBars = 11;
         },
         [](CSidebarFixture& x) {
             // Frame 1 is the detail page and frame 0 the list.
             EXPECT_EQ(x.Frame("Sidebar.Warriors"), 1);
             EXPECT_EQ(x.Frame("Sidebar.Warriors.img"), 44);
             EXPECT_EQ(x.TextOf("Sidebar.Warriors.txtAmount"), "7");
             EXPECT_EQ(x.Visible("Sidebar.Warriors.gold_required"), 1);
             EXPECT_EQ(x.TextOf("Sidebar.Warriors.gold_required.text"), "12");
             EXPECT_TRUE(x.Red("Sidebar.Warriors.gold_required.text")) << "11 gold bars for 12";
             EXPECT_EQ(x.Frame("Sidebar.Warriors.gold_required.Goods"), 14);
             EXPECT_EQ(x.Visible("Sidebar.Warriors.tool2_required"), 1);
             EXPECT_EQ(x.TextOf("Sidebar.Warriors.txtDeltaAmount"), "+4");
             EXPECT_FALSE(x.Red("Sidebar.Warriors.txtFreeAmountRequired"));
         },
         "Sidebar.Warriors.btnUp5", "466(44,5) "},
        {"first-level swordsman", &soldiers, 16, "GUI_CMD_SELECT_WARRIOR", "0",
         [&] {
             soldiers.Clear();
             // With 0 gold and 0 for the second tool their clips are hidden, not shown as zero.
             soldiers.m_aEntries[0] = {1, 2, 34, 5, 0, 0};
         },
         [](CSidebarFixture& x) {
             EXPECT_EQ(x.Visible("Sidebar.Warriors.gold_required"), 0);
             EXPECT_EQ(x.Visible("Sidebar.Warriors.gold_available"), 0);
             EXPECT_EQ(x.Visible("Sidebar.Warriors.tool2_required"), 0);
             EXPECT_EQ(x.Frame("Sidebar.Warriors.tool_required.Goods"), 34);
         },
         "Sidebar.Warriors.btnInf", "466(29,100) "},
        {"order of 100", &soldiers, 16, "GUI_CMD_SELECT_WARRIOR", "1",
         [&] {
             soldiers.Clear();
             // An order of 100 is the upper end, so the three up buttons go off and the down
             // buttons stay. Carriers and gold are plentiful, so a shortage cannot be the reason.
             soldiers.m_aEntries[1] = {0, 100, 34, 200, 0, 0};
             soldiers.m_iFreeCarriers = 500;
             soldiers.m_iGoldBars = 500;
         },
         [](CSidebarFixture& x) {
             for (const char* b : {"btnUp1", "btnUp5", "btnInf"})
                 EXPECT_FALSE(x.Enabled((std::string("Sidebar.Warriors.") + b).c_str())) << b;
             for (const char* b : {"btnDown1", "btnDown5", "btnNone"})
                 EXPECT_TRUE(x.Enabled((std::string("Sidebar.Warriors.") + b).c_str())) << b;
             EXPECT_EQ(x.TextOf("Sidebar.Warriors.txtDeltaAmount"), "E");
         },
         "Sidebar.Warriors.btnNone", "466(30,0) "},
        {"too few free carriers", &soldiers, 16, "GUI_CMD_SELECT_WARRIOR", "4",
         [&] {
             soldiers.Clear();
             // The order of 5 has 9 tools to draw on, so only the carriers fall short.
             soldiers.m_aEntries[4] = {0, 5, 8, 9, 0, 0};
             // Below zero on purpose: the page shows 0 and still marks the need in red.
             soldiers.m_iFreeCarriers = -3;
         },
         [](CSidebarFixture& x) {
             EXPECT_TRUE(x.Red("Sidebar.Warriors.txtFreeAmountRequired"));
             EXPECT_EQ(x.TextOf("Sidebar.Warriors.txtFreeAmountAvailable"), "0");
             EXPECT_FALSE(x.Red("Sidebar.Warriors.tool_required.text"));
         },
         "Sidebar.Warriors.btnDown1", "466(33,-1) "},
        {"vehicles as many as queued", &g_cVehicleSideBarInfo, 17, "GUI_CMD_SELECT_VEHICLE", "1",
         [] {
             g_cVehicleSideBarInfo.Clear();
             g_cVehicleSideBarInfo.m_aEntries[1] = {4, 0, 3, 1};
             // With 2 under construction the goods are counted for two vehicles: 3 x 2 = 6 of the
             // first good against 8 in the pile, and 1 x 2 = 2 of the second against 1, so only
             // the second turns red.
             CSidebarFixture::s_aiVehicles[4][0] = 2;
             g_cVehicleProductionInfo.m_aPiles[0] = {7, 8};
             g_cVehicleProductionInfo.m_aPiles[1] = {20, 1};
         },
         [](CSidebarFixture& x) {
             // The order itself is 0, so there is nothing to take back even though two vehicles
             // are being built.
             for (const char* b : {"btnDown1", "btnDown5", "btnNone"})
                 EXPECT_FALSE(x.Enabled((std::string("Sidebar.Vehicles.") + b).c_str())) << b;
             EXPECT_TRUE(x.Enabled("Sidebar.Vehicles.btnUp1"));
             EXPECT_EQ(x.TextOf("Sidebar.Vehicles.good0_required.text"), "6");
             EXPECT_FALSE(x.Red("Sidebar.Vehicles.good0_required.text"));
             EXPECT_TRUE(x.Red("Sidebar.Vehicles.good1_required.text"));
             EXPECT_EQ(x.Frame("Sidebar.Vehicles.good1_available.Goods"), 20);
             EXPECT_EQ(x.Frame("Sidebar.Vehicles.img"), 4);
         },
         "Sidebar.Vehicles.btnUp1", "474(4,1) "},
        {"vehicles at 100", &g_cVehicleSideBarInfo, 17, "GUI_CMD_SELECT_VEHICLE", "1",
         [] {
             // 98 on order and the 2 still under construction from the row above make 100. The ups
             // go off and the text turns to E, and here the single steps down are off as well,
             // leaving only the button for none.
             g_cVehicleSideBarInfo.m_aEntries[1] = {4, 98, 3, 1};
         },
         [](CSidebarFixture& x) {
             for (const char* b : {"btnUp1", "btnUp5", "btnInf", "btnDown1", "btnDown5"})
                 EXPECT_FALSE(x.Enabled((std::string("Sidebar.Vehicles.") + b).c_str())) << b;
             EXPECT_TRUE(x.Enabled("Sidebar.Vehicles.btnNone"));
             EXPECT_EQ(x.TextOf("Sidebar.Vehicles.txtDeltaAmount"), "E");
         },
         nullptr, ""},
        {"tools", &g_cAddToolSideBarInfo, 12, "GUI_CMD_TOOLSMITHBAR_SELECT_GOOD", "6",
         [] {
             g_cAddToolSideBarInfo.Clear();
             // Good 28 with an order of 2. The single piece of good 20 falls short of it, while
             // the 4 of good 7 are enough.
             g_cAddToolSideBarInfo.m_aSlots[6] = {28, 3, 2};
             g_cResourceUpgradeInfo.m_aInputs[0] = {20, 1};
             g_cResourceUpgradeInfo.m_aInputs[1] = {7, 4};
         },
         [](CSidebarFixture& x) {
             EXPECT_TRUE(x.Red("Sidebar.Tools.good1_required.text"));
             EXPECT_FALSE(x.Red("Sidebar.Tools.good2_required.text"));
             EXPECT_EQ(x.TextOf("Sidebar.Tools.good2_available.text"), "4");
             EXPECT_TRUE(x.Enabled("Sidebar.Tools.btnUp1"));
             EXPECT_EQ(x.TextOf("Sidebar.Tools.txtDeltaAmount"), "+2");
         },
         "Sidebar.Tools.btnDown5", "467(28,-5) "},
        {"specialist pending 150", &g_cHomlingProductionInfo, 30, "GUI_CMD_SELECT_SPECIALIST", "1",
         [] {
             g_cHomlingProductionInfo.Clear();
             g_cHomlingProductionInfo.m_bValid = 1;
             g_cHomlingProductionInfo.m_iFreeCarriers = 200;
             g_cHomlingProductionInfo.m_aEntries[1].m_iType = 49;
             // Above the limit of 99. Showing the bar cuts the value in the record itself, which
             // the check reads back from the global.
             g_cHomlingProductionInfo.m_aEntries[1].m_iPending = 150;
             g_cHomlingProductionInfo.m_aEntries[1].m_iTools = 2;
             g_cHomlingProductionInfo.m_aEntries[1].m_iWish = 3;
         },
         [](CSidebarFixture& x) {
             EXPECT_EQ(g_cHomlingProductionInfo.m_aEntries[1].m_iPending, 99) << "written back";
             EXPECT_EQ(x.TextOf("Sidebar.Specialists.txtDeltaAmount"), "+99");
             EXPECT_FALSE(x.Enabled("Sidebar.Specialists.btnUp1"));
             EXPECT_TRUE(x.Enabled("Sidebar.Specialists.btnDown1"));
             EXPECT_EQ(x.Visible("Sidebar.Specialists.tool_required"), 1);
             // The 25 comes from the ToolGood fake of the fixture, so the bar asked for type 49 of
             // race 0.
             EXPECT_EQ(x.Frame("Sidebar.Specialists.tool_required.Goods"), 25) << "the geologist's pickaxe";
             EXPECT_TRUE(x.Red("Sidebar.Specialists.tool_required.text")) << "2 tools for a wish of 3";
         },
         "Sidebar.Specialists.btnNone", "487(49,0) "},
        {"carrier reserve at 5", &g_cFreeCarrierInfo, 31, "GUI_CMD_SELECT_SPECIALIST", "0",
         [] {
             g_cFreeCarrierInfo.Clear();
             g_cFreeCarrierInfo.m_bValid = 1;
             g_cFreeCarrierInfo.m_iCarrierReserve = 5;
         },
         [](CSidebarFixture& x) {
             // At a reserve of 5 none of the down buttons can be used, so the reserve cannot be
             // lowered from there, while it can still be raised.
             for (const char* b : {"btnDown1", "btnDown5", "btnNone"})
                 EXPECT_FALSE(x.Enabled((std::string("Sidebar.BasicOccupations.") + b).c_str())) << b;
             EXPECT_TRUE(x.Enabled("Sidebar.BasicOccupations.btnUp1"));
             EXPECT_EQ(x.Visible("Sidebar.BasicOccupations.tool_required"), 0);
         },
         "Sidebar.BasicOccupations.btnUp1", "446(1,1) "},
        {"digger pending over 99", &g_cFreeCarrierInfo, 31, "GUI_CMD_SELECT_SPECIALIST", "1",
         [] {
             // Sets only the digger's fields. The record is still valid from the row before,
             // without which the selection would be refused.
             g_cFreeCarrierInfo.m_iDiggersPending = 120;
             g_cFreeCarrierInfo.m_iShovels = 4;
             g_cFreeCarrierInfo.m_iDiggerWish = 2;
         },
         [](CSidebarFixture& x) {
             EXPECT_EQ(x.TextOf("Sidebar.BasicOccupations.txtDeltaAmount"), "+99");
             EXPECT_EQ(g_cFreeCarrierInfo.m_iDiggersPending, 120) << "only the specialists write 99 back";
             EXPECT_EQ(x.Frame("Sidebar.BasicOccupations.tool_available.Goods"), 31);
             EXPECT_FALSE(x.Enabled("Sidebar.BasicOccupations.btnUp5"));
         },
         "Sidebar.BasicOccupations.btnDown1", "446(2,-1) "},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        row.fill();
        f.Open(*row.record, row.kind);
        // Clears what opening the bar sent, so that the comparison below sees the order alone.
        f.Inputs();
        f.Command(row.select, row.entry);
        row.check(f);
        // A row without a button ends after its page check.
        if (row.order) {
            f.Tap(row.order);
            EXPECT_EQ(Describe(f.Inputs()), row.sent);
        }
        f.Send(kCloseSideBar);
    }
}

TEST(GuiSidebar, OrderBarListsAndTheirRefusals)
{
    CSidebarFixture f;
    // The Romans forge three weapons: the fourth stays hidden though filled.
    g_cWeaponSideBarInfo.Clear();
    // Fills four slots with goods 34 down to 31, so slot 3 holds a real weapon and is hidden by
    // the race's count, not for being empty.
    for (int n = 0; n < 4; ++n)
        g_cWeaponSideBarInfo.m_aSlots[n] = {static_cast<uint8_t>(34 - n), 1, 0, 0};
    f.Open(g_cWeaponSideBarInfo, 11);
    EXPECT_EQ(f.Visible("Sidebar.Weapons.weapon2"), 1);
    EXPECT_EQ(f.Visible("Sidebar.Weapons.weapon3"), 0);
    EXPECT_EQ(f.Visible("Sidebar.Weapons.btnSelect3"), 0);
    f.Send(kCloseSideBar);

    // Nothing is ordered without a selection, nor from a record not valid.
    g_cFreeCarrierInfo.Clear();
    g_cFreeCarrierInfo.m_bValid = 1;
    f.Open(g_cFreeCarrierInfo, 31);
    // Clears the selection first, because it outlives a closed bar and an earlier use of this bar
    // may have left one.
    f.Command("GUI_CMD_SELECT_SPECIALIST", "-1");
    g_cFreeCarrierInfo.m_bValid = 0;
    f.Refresh();
    EXPECT_EQ(f.Visible("Sidebar.BasicOccupations.Warning"), 1);
    f.Inputs();
    f.Command("GUI_CMD_PRODUCTION", "1");
    f.Command("GUI_CMD_SELECT_SPECIALIST", "2");
    EXPECT_EQ(f.Frame("Sidebar.BasicOccupations"), 0) << "a selection of a record not valid is ignored";
    f.Command("GUI_CMD_PRODUCTION", "1");
    g_cFreeCarrierInfo.m_bValid = 1;
    f.Refresh();
    EXPECT_EQ(f.Visible("Sidebar.BasicOccupations.Warning"), 0);
    // Index 3 is one past the last entry. The record is valid again here, so the refusal comes
    // from the index alone.
    f.Command("GUI_CMD_SELECT_SPECIALIST", "3");
    EXPECT_EQ(f.Frame("Sidebar.BasicOccupations"), 0) << "three entries only";
    f.Command("GUI_CMD_PRODUCTION", "1");
    EXPECT_EQ(Describe(f.Inputs()), "");
    f.Command("GUI_CMD_SELECT_SPECIALIST", "2");
    // Entry 2 goes out as 3: this bar sends the index plus one, as the rows 446(1,1) and 446(2,-1)
    // show for entries 0 and 1.
    f.Command("GUI_CMD_PRODUCTION", "5");
    EXPECT_EQ(Describe(f.Inputs()), "446(3,5) ");
    f.Send(kCloseSideBar);

    // The cleared record does not count as valid, so neither the selection nor the order gets
    // through.
    g_cHomlingProductionInfo.Clear();
    f.Open(g_cHomlingProductionInfo, 30);
    f.Command("GUI_CMD_SELECT_SPECIALIST", "4");
    f.Command("GUI_CMD_PRODUCTION", "1");
    EXPECT_EQ(Describe(f.Inputs()), "") << "487 only with a valid record";
    f.Send(kCloseSideBar);

    // The selection survives a reopening, the page does not; a negative
    // selection keeps the page; an index past the entries changes nothing.
    g_cAddSoldierSideBarInfo.Clear();
    f.Open(g_cAddSoldierSideBarInfo, 16);
    f.Tap("Sidebar.Warriors.btnSelect3");
    EXPECT_EQ(f.Frame("Sidebar.Warriors"), 1);
    f.Send(kCloseSideBar);
    f.Open(g_cAddSoldierSideBarInfo, 16);
    EXPECT_EQ(f.Frame("Sidebar.Warriors"), 0);
    EXPECT_EQ(f.bar->GetSelection(16), 3);
    f.Inputs();
    // Ordered from the list page after reopening, so the type 32 can only come from the remembered
    // entry 3.
    f.Command("GUI_CMD_PRODUCTION", "-5");
    EXPECT_EQ(Describe(f.Inputs()), "466(32,-5) ");
    f.Command("GUI_CMD_SELECT_WARRIOR", "10");
    EXPECT_EQ(f.bar->GetSelection(16), 3);
    EXPECT_EQ(f.Frame("Sidebar.Warriors"), 0);
    f.Command("GUI_CMD_SELECT_WARRIOR", "-2");
    EXPECT_EQ(f.Frame("Sidebar.Warriors"), 0);
    // The -2 above dropped the selection, so there is no type left to send.
    f.Command("GUI_CMD_PRODUCTION", "1");
    EXPECT_EQ(Describe(f.Inputs()), "") << "no entry selected";
    f.Command("GUI_CMD_SELECT_WARRIOR", "7");
    f.Tap("Sidebar.Warriors.btnBack");
    EXPECT_EQ(f.Frame("Sidebar.Warriors"), 0);
    EXPECT_EQ(f.Frame("Sidebar.Warriors.Medic1.img"), 36) << "the Roman medic of level 2";
}

// The goods overview over its strip: 37 goods and mana, the page arrows,
// and where a drag lets go decides the page the strip glides to.
TEST(GuiSidebar, GoodsOverviewPagesAndGlides)
{
    CSidebarFixture f;
    CGoodsStatisticInfo& r = g_cGoodsStatisticInfo;
    r.Clear();
    // Each amount is 100 plus the good's number, so a text tells which good it belongs to: slot 0
    // shows good 22 and must read 122.
    for (int g = 1; g <= 37; ++g)
        r.m_aGoods[g - 1] = {g, 100 + g};
    r.m_iSector = 0;
    f.Open(r, 32);
    EXPECT_EQ(f.Frame("Sidebar.GoodsOverview.Goods.good0.image"), 22);
    EXPECT_EQ(f.TextOf("Sidebar.GoodsOverview.Goods.good0.txtAmount"), "122");
    EXPECT_EQ(f.Frame("Sidebar.GoodsOverview.Goods.good36.image"), 30);
    EXPECT_EQ(f.TextOf("Sidebar.GoodsOverview.Goods.good_mana.txtAmount"), "321");
    EXPECT_FALSE(f.Enabled("Sidebar.GoodsOverview.btnGoodsDistribution")) << "no sector at the centre";
    r.m_iSector = 3;
    f.Refresh();
    EXPECT_TRUE(f.Enabled("Sidebar.GoodsOverview.btnGoodsDistribution"));
    EXPECT_EQ(f.TextOf("Sidebar.GoodsOverview.txtPageNumber"), "1 / 5");

    const char* strip = "Sidebar.GoodsOverview.Goods";
    EXPECT_FALSE(f.Enabled("Sidebar.GoodsOverview.btnLeft"));
    f.Command("GUI_CMD_SCROLL_LEFT");
    // The strip's home is x = 1000 twips and a page is 7760 wide, so page n rests at 1000 - n x
    // 7760.
    EXPECT_EQ(f.X(strip), 1000) << "left on page 0 stays";
    f.Command("GUI_CMD_SCROLL_RIGHT");
    // The arrow moves the strip the whole page at once. Only a drag that has been let go glides.
    EXPECT_EQ(f.X(strip), 1000 - 7760);
    f.gui->update(16);
    EXPECT_EQ(f.TextOf("Sidebar.GoodsOverview.txtPageNumber"), "2 / 5");
    EXPECT_TRUE(f.Enabled("Sidebar.GoodsOverview.btnLeft"));

    // A drag by the movie's script from page 1's rest: 2000 twips left, then
    // 1000 and 3000 right of it.
    swfrt::character* root = f.Clip("Sidebar");
    // The drag flag is a member of the side bar's clip, set by the movie's script. The test sets
    // it by hand to play that script's part.
    const struct {
        // Twips from page 1's rest position. A quarter page is 1940, so 2000 to the left goes on
        // to page 2, 1000 to the right falls back to page 1, and 3000 to the right reaches page 0.
        int offset;
        int target;
    } drags[] = {{-2000, -2 * 7760}, {1000, -7760}, {3000, 0}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.offset);
        // Two steps left reach page 0 from any page used here, since left on page 0 stays, and one
        // right then lands on page 1. Each drag so starts from the same place.
        f.Command("GUI_CMD_SCROLL_LEFT");
        f.Command("GUI_CMD_SCROLL_LEFT");
        f.Command("GUI_CMD_SCROLL_RIGHT");
        f.gui->update(16);  // at rest on page 1
        root->set_member("_bIsDragState", swfrt::as_value(true));
        swfrt::matrix m = f.Clip(strip)->get_matrix();
        m.m_[0][2] = static_cast<float>(1000 - 7760 + d.offset);
        f.Clip(strip)->set_matrix(m);
        f.gui->update(16);
        // The target is counted from the strip's home and the clip's x is not, so page 1 is -7760
        // here and 1000 - 7760 as a position.
        EXPECT_EQ(f.bar->GetGoodsScroll().targetX, d.target);
        EXPECT_EQ(f.X(strip), 1000 - 7760 + d.offset) << "the movie moves the strip while it drags";
        root->set_member("_bIsDragState", swfrt::as_value(false));
    }
    // Let go: each frame a quarter of the rest of the way, in whole pixels.
    float x = f.X(strip);
    for (int frame = 0; frame < 3; ++frame) {
        f.gui->update(16);
        const int rel = static_cast<int>(x - 1000);
        // In the first frame rel is -4760 and a quarter of the way is 1190, giving -2570. Dividing
        // by 20 and multiplying again cuts this to whole pixels towards zero: -2560.
        const int expected = static_cast<int>(x + static_cast<float>((0 - rel) >> 2)) / 20 * 20;
        EXPECT_EQ(f.X(strip), expected) << frame;
        x = f.X(strip);
    }
    // 3880 twips left of home reads as page 2.
    swfrt::matrix m = f.Clip(strip)->get_matrix();
    // 3880 is half of the 7760 page width, the border between two pages, so this checks which of
    // them the label takes.
    m.m_[0][2] = 1000 - 3880;
    f.Clip(strip)->set_matrix(m);
    f.gui->update(16);
    EXPECT_EQ(f.TextOf("Sidebar.GoodsOverview.txtPageNumber"), "2 / 5");

    // The door to the distribution asks for coal of a sector shown anew.
    g_cGoodDistributionInfo.m_iShownSector = 7;
    f.Inputs();
    f.Tap("Sidebar.GoodsOverview.btnGoodsDistribution");
    EXPECT_EQ(Describe(f.Inputs()), "436(10,0) ");
    EXPECT_EQ(g_cGoodDistributionInfo.m_iShownSector, -1);
}

// A finger on the strip: the movie drags it and says so, the side bar
// picks the page when it lets go and glides there.
TEST(GuiSidebar, AFingerDragsTheJobStripOntoTheNextPage)
{
    CSidebarFixture f;
    CHomlingStatisticInfo& r = g_cHomlingStatisticInfo;
    r.Clear();
    // Each fourth slot gets type 0 and the others their index plus one. Slot 4 therefore has type
    // 5 and amount 8.
    for (int i = 0; i < CHomlingStatisticInfo::kEntries; ++i)
        r.m_aEntries[i] = {i % 4 == 3 ? 0 : 1 + i, 2 * i};
    f.Open(r, 29);
    EXPECT_EQ(f.Visible("Sidebar.JobOverview.Homlings.HOMLING_3"), 0) << "a slot of type 0";
    EXPECT_EQ(f.Visible("Sidebar.JobOverview.Homlings.HOMLING_4"), 1);
    EXPECT_EQ(f.Frame("Sidebar.JobOverview.Homlings.HOMLING_4.img"), 5);
    EXPECT_EQ(f.TextOf("Sidebar.JobOverview.Homlings.HOMLING_4.txtAmount"), "8");
    const char* strip = "Sidebar.JobOverview.Homlings";
    swfrt::character* homlings = f.Clip(strip);
    ASSERT_NE(homlings, nullptr);
    const int x0 = static_cast<int>(homlings->get_world_matrix().m_[0][2] / 20) + 20;
    const int y0 = static_cast<int>(homlings->get_world_matrix().m_[1][2] / 20) + 60;
    f.Touch(kTouchBegan, x0, y0);
    // Lets the movie take the press before the finger moves, so that its script can begin the
    // drag.
    f.gui->update(16);
    // Five moves of 20 pixels make 100 pixels, or 2000 twips, which takes the strip from its home
    // at 960 to -1040.
    for (int step = 1; step <= 5; ++step) {
        f.Touch(kTouchMoved, x0 - 20 * step, y0);
        f.gui->update(16);
    }
    swfrt::as_value dragging;
    ASSERT_TRUE(f.Clip("Sidebar")->get_member("_bIsDragState", &dragging));
    EXPECT_TRUE(dragging.to_bool());
    EXPECT_EQ(f.X(strip), 960 - 2000) << "the strip follows the finger";
    // A quarter of the 7680 page width is 1920 and the finger has gone 2000. The target is already
    // set while the finger is still down.
    EXPECT_EQ(f.bar->GetJobsScroll().targetX, -7680) << "more than a quarter page: onwards";
    // Released where the last move ended, so letting go adds no distance of its own.
    f.Touch(kTouchEnded, x0 - 100, y0);
    for (int frame = 0; frame < 40; ++frame)
        f.gui->update(16);
    ASSERT_TRUE(f.Clip("Sidebar")->get_member("_bIsDragState", &dragging));
    EXPECT_FALSE(dragging.to_bool());
    // The whole-pixel steps end a few pixels short of the page.
    EXPECT_NEAR(f.X(strip), 960 - 7680, 80) << "glided onto page 1";
    EXPECT_EQ(f.TextOf("Sidebar.JobOverview.txtPageNumber"), "2 / 4");
}

TEST(GuiSidebar, UnitSearchSendsTheSelectedKindInThreeModes)
{
    CSidebarFixture f;
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 3;  // the fourth race searches the Roman medic
    f.Open(g_cFindHomlingInfo, 38);
    // The picture frames come in blocks of 61 for each race, so this is frame 218, in the fourth
    // race's block, although the search below sends the plain type 35.
    EXPECT_EQ(f.Frame("Sidebar.FindHomlings.special.img"), 3 * 61 + 35);
    f.Command("GUI_CMD_HOMLINGFIND_SINGLE");
    EXPECT_EQ(Describe(f.Inputs()), "") << "nothing selected";
    f.Tap("Sidebar.FindHomlings.btnSelect6");
    EXPECT_EQ(f.Frame("Sidebar.FindHomlings"), 1);
    // The three buttons send the same type with modes 0, 1 and 3. The clip names are spelled as
    // the movie has them.
    for (const char* button : {"btnSelectOne", "btnSelectVisible", "btnSelectAllIinSector"})
        f.Tap((std::string("Sidebar.FindHomlings.") + button).c_str());
    EXPECT_EQ(Describe(f.Inputs()), "445(35,0) 445(35,1) 445(35,3) ");
    // Index 9 is refused and the earlier selection stays, so the next command still sends type 35.
    f.Command("GUI_CMD_HOMLINGFIND_SELECT", "9");
    f.Command("GUI_CMD_HOMLINGFIND_SCREEN");
    EXPECT_EQ(Describe(f.Inputs()), "445(35,1) ") << "nine kinds only";
    f.Command("GUI_CMD_HOMLINGFIND_SELECT", "1");
    f.Command("GUI_CMD_HOMLINGFIND_ECOSECTOR");
    EXPECT_EQ(Describe(f.Inputs()), "445(49,3) ");
}

TEST(GuiSidebar, SharesMoveRoundRobinAfterThePivot)
{
    // Raising slot 0 from 50 to 60 takes the 10 points evenly from the others: 30 to 25 and 20 to
    // 15. Raising slot 2 to 23 takes 3: one from each, and the odd one from slot 1, the next after
    // pivot 0. That is the one row that moves the pivot. A single consumer keeps 100, as nobody
    // else could take the rest.
    const struct {
        std::vector<int> shares;
        int slot, wanted, pivot;
        std::vector<int> after;
        int pivotAfter;
    } cases[] = {
        {{50, 30, 20}, 0, 60, 0, {60, 25, 15}, 0},
        {{50, 30, 20}, 0, 90, 0, {90, 10, 0}, 0},
        {{50, 30, 20}, 1, 20, 1, {55, 20, 25}, 1},
        {{50, 30, 20}, 2, 23, 0, {49, 28, 23}, 2},
        {{100}, 0, 40, 0, {100}, 0},
        {{0, 100}, 0, 0, 0, {0, 100}, 0},
        {{70, 30}, 1, 150, 0, {0, 100}, 0},
        // A damaged record: its shares are first put into 0..100.
        {{250, -40, 10}, 0, 50, 2, {50, 20, 30}, 2},
    };
    for (const auto& c : cases) {
        std::vector<int> s = c.shares;
        int pivot = c.pivot;
        // Works in place on the copied shares and also updates the pivot, so both are compared
        // afterwards.
        GUI_Sidebar::RedistributeShares(s.data(), static_cast<int>(s.size()), c.slot, c.wanted, pivot);
        EXPECT_EQ(s, c.after) << c.slot << " to " << c.wanted;
        EXPECT_EQ(pivot, c.pivotAfter) << c.slot << " to " << c.wanted;
    }
}

// The bar edits the record it shows: drags keep the sum at 100, one 449
// each; the knob shows the share at 35 twips a point.
TEST(GuiSidebar, DistributionDragsAlwaysAddUpTo100)
{
    CSidebarFixture f;
    CGoodDistributionInfo& r = g_cGoodDistributionInfo;
    r.Clear();
    r.m_iCount = 3;
    r.m_iRace = 0;
    r.m_aConsumers[0] = {30, 50};
    r.m_aConsumers[1] = {31, 30};
    r.m_aConsumers[2] = {32, 20};
    f.Open(r, 34);
    // The second consumer has a share of 30, so its knob stands at 1050 twips.
    EXPECT_EQ(f.X("Sidebar.GoodsDistribution.GDRatioControl1.slider.btnSlider"), 30 * 35);
    EXPECT_EQ(f.TextOf("Sidebar.GoodsDistribution.GDRatioControl2.ratio"), "20%");
    // Three consumers are set, so the fourth control has no share to show.
    EXPECT_EQ(f.Visible("Sidebar.GoodsDistribution.GDRatioControl3"), 0);
    EXPECT_EQ(f.Visible("Sidebar.GoodsDistribution.btnLogs"), 0) << "logs for the Vikings only";
    EXPECT_EQ(f.Frame("Sidebar.GoodsDistribution.btnCoal.img"), 1);

    // A finger on the first knob: the press sets the pivot, the drag steps.
    swfrt::character* knob = f.Clip("Sidebar.GoodsDistribution.GDRatioControl0.slider.btnSlider");
    ASSERT_NE(knob, nullptr);
    const int x0 = static_cast<int>(knob->get_world_matrix().m_[0][2] / 20) + 4;
    const int y0 = static_cast<int>(knob->get_world_matrix().m_[1][2] / 20) + 4;
    f.Inputs();
    f.Touch(kTouchBegan, x0, y0);
    f.gui->update(16);
    EXPECT_EQ(f.bar->GetDistributionPivot(), 0);
    int steps = 0;
    // Each move is 3 pixels or 60 twips, more than the 35 of one point, so each changes the share.
    // The full 18 pixels are 360 twips, about 10 points.
    for (int px = 3; px <= 18; px += 3) {
        f.Touch(kTouchMoved, x0 + px, y0);
        ++steps;
        f.gui->update(16);
    }
    f.Touch(kTouchEnded, x0 + 18, y0);
    f.gui->update(16);
    const std::vector<SInput> sent = f.Inputs();
    // One input for each move and none for the press or the release.
    EXPECT_EQ(static_cast<int>(sent.size()), steps) << Describe(sent);
    // The input carries no share. The new values are already in the record, which is why the
    // checks below read them there.
    for (const SInput& i : sent)
        EXPECT_EQ(i, (SInput{449, 0, 0}));
    EXPECT_GT(r.m_aConsumers[0].m_iShare, 50) << "dragged right";
    EXPECT_EQ(r.m_aConsumers[0].m_iShare + r.m_aConsumers[1].m_iShare + r.m_aConsumers[2].m_iShare, 100);

    // Ten thousand seeded sequences of knob positions over one to five
    // consumers.
    swfrt::character* knobs[CGoodDistributionInfo::kConsumers];
    for (int k = 0; k < CGoodDistributionInfo::kConsumers; ++k)
        knobs[k] = f.Clip(("Sidebar.GoodsDistribution.GDRatioControl" + std::to_string(k) + ".slider.btnSlider").c_str());
    // The fixed seed makes a failing sequence come up again. The raw numbers are used with a
    // remainder because the standard fixes this generator's output, but not that of its
    // distributions.
    std::mt19937 random(4711);
    for (int sequence = 0; sequence < 10000; ++sequence) {
        const int count = 1 + static_cast<int>(random() % 5);
        r.m_iCount = count;
        int left = 100;
        for (int k = 0; k < count; ++k) {
            // The last consumer takes what is left, so each sequence begins with shares that add
            // up to 100. Some of them may be 0.
            const int share = k + 1 == count ? left : static_cast<int>(random() % static_cast<unsigned>(left + 1));
            r.m_aConsumers[k] = {30 + k, share};
            left -= share;
        }
        const int drags = 1 + static_cast<int>(random() % 3);
        for (int d = 0; d < drags; ++d) {
            const int slot = static_cast<int>(random() % static_cast<unsigned>(count));
            swfrt::character* k = knobs[slot];
            swfrt::matrix m = k->get_matrix();
            // From -250 to 3749 twips. A share of 100 stands at 3500, so knobs beyond both ends
            // are tried as well.
            m.m_[0][2] = static_cast<float>(static_cast<int>(random() % 4000) - 250);
            k->set_matrix(m);
            f.recorder.sent.clear();
            // Called directly with the moved knob in place of touches. It has to read the wanted
            // share from the clip's position.
            f.bar->GoodDistributionRatioChanged(k, slot);
            // Asserts in this loop, so the first bad sequence ends the test and does not repeat
            // its message thousands of times.
            ASSERT_EQ(f.recorder.sent.size(), 1u);
            ASSERT_EQ(f.recorder.sent[0].type, 449u);
            int sum = 0;
            for (int c = 0; c < count; ++c) {
                ASSERT_GE(r.m_aConsumers[c].m_iShare, 0);
                ASSERT_LE(r.m_aConsumers[c].m_iShare, 100);
                sum += r.m_aConsumers[c].m_iShare;
            }
            ASSERT_EQ(sum, 100) << "sequence " << sequence;
        }
    }

    // Goods: the same again sends nothing, another asks for its record.
    r.m_iCount = 2;
    r.m_iRace = 1;
    // A marker: it must stay 5 when the good already shown is tapped and turn to -1 when another
    // good is asked for.
    r.m_iShownSector = 5;
    f.Refresh();
    EXPECT_EQ(f.Visible("Sidebar.GoodsDistribution.btnLogs"), 1);
    EXPECT_EQ(f.Visible("Sidebar.GoodsDistribution.iconLog"), 1);
    f.Inputs();
    f.Tap("Sidebar.GoodsDistribution.btnCoal");
    EXPECT_EQ(Describe(f.Inputs()), "");
    EXPECT_EQ(r.m_iShownSector, 5);
    f.Tap("Sidebar.GoodsDistribution.btnLogs");
    EXPECT_EQ(Describe(f.Inputs()), "436(22,1) ");
    EXPECT_EQ(r.m_iShownSector, -1);
    f.Command("GUI_CMD_GOODSDISTRIBUTION_SELECT_GOOD", "8");
    EXPECT_EQ(Describe(f.Inputs()), "") << "eight goods only";
    // Without consumers there is nothing to share out, so the goods' buttons go off and even the
    // first control is hidden.
    r.m_iCount = 0;
    f.Refresh();
    EXPECT_FALSE(f.Enabled("Sidebar.GoodsDistribution.btnIron"));
    EXPECT_EQ(f.Visible("Sidebar.GoodsDistribution.GDRatioControl0"), 0);
    f.Tap("Sidebar.GoodsDistribution.btnBack");
    EXPECT_EQ(Describe(f.Inputs()), "434(0,0) ");
}

TEST(GuiSidebar, GoodsGridsShowTheRacesGoodsAndToggle)
{
    CSidebarFixture f;
    // The same button can stand for a different good in each race, as button 15 does with 5 and 6,
    // or for none, and is then hidden.
    const struct {
        int race;
        std::vector<std::pair<int, int>> shown;  // button, good
        std::vector<int> hidden;
    } races[] = {
        {1, {{15, 5}, {21, 23}, {22, 19}}, {20}},
        {0, {{20, 2}, {22, 37}}, {15, 21}},
        {2, {{15, 6}, {20, 17}, {21, 35}, {22, 1}}, {}},
    };
    g_cPortGoodsOutBarInfo.Clear();
    for (const auto& r : races) {
        SCOPED_TRACE(r.race);
        // Set before the bar opens, and the bar is closed after each race, so each grid is built
        // for the race under test.
        CPlayerManager::m_cPlayerInfos[0].m_iRace = r.race;
        f.Open(g_cPortGoodsOutBarInfo, 14);
        for (const auto& [button, good] : r.shown) {
            const std::string b = "Sidebar.btnGood" + std::to_string(button);
            EXPECT_EQ(f.Visible(b.c_str()), 1) << button;
            EXPECT_EQ(f.Frame((b + ".img").c_str()), good) << button;
        }
        for (int button : r.hidden)
            EXPECT_EQ(f.Visible(("Sidebar.btnGood" + std::to_string(button)).c_str()), 0) << button;
        f.Send(kCloseSideBar);
    }
    // Goods out: a button on frame 0 asks for 100, on frame 1 for 0, and
    // shows the new state only with the next refresh.
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
    g_cPortInfo.Clear();
    // Good 22 with 7 pieces. The second pile has good 0 and is hidden.
    g_cPortInfo.m_aPiles[0] = {22, 7};
    g_cPortInfo.m_aPiles[1] = {0, 0};
    f.Open(g_cPortGoodsOutBarInfo, 14);
    EXPECT_EQ(f.Visible("Sidebar.good0"), 1);
    EXPECT_EQ(f.TextOf("Sidebar.good0.text"), "7");
    EXPECT_EQ(f.Visible("Sidebar.good1"), 0);
    f.Inputs();
    f.Tap("Sidebar.btnGood2");
    EXPECT_EQ(Describe(f.Inputs()), "470(32,100) ");
    // The tap only sends the request. The button still shows the old state because the record has
    // not changed.
    EXPECT_EQ(f.Frame("Sidebar.btnGood2.bgClip"), 0);
    // Plays the game's answer to the request by writing the new value for good 32 into the record.
    g_cPortGoodsOutBarInfo.m_aGoods[32] = 100;
    f.Refresh();
    EXPECT_EQ(f.Frame("Sidebar.btnGood2.bgClip"), 1);
    f.Tap("Sidebar.btnGood2");
    EXPECT_EQ(Describe(f.Inputs()), "470(32,0) ");
    // Button 15 is hidden for this race but the command can still name it, so the bar has to check
    // the button itself.
    f.Command("GUI_CMD_GOODSOUTBAR_SELECT_GOOD", "15");
    f.Command("GUI_CMD_GOODSOUTBAR_SELECT_GOOD", "29");
    EXPECT_EQ(Describe(f.Inputs()), "") << "no good on button 15 for the Romans, no button 29";
    f.Send(kCloseSideBar);

    // Storage: 1 to take, 0 to leave.
    g_cStorageSideBarInfo.Clear();
    // Good 9 is marked to be taken, so tapping its button asks for 0. Good 11 on the next button
    // is not, and its tap asks for 1.
    g_cStorageSideBarInfo.m_aGoods[9] = {9, 1};
    f.Open(g_cStorageSideBarInfo, 15);
    EXPECT_EQ(f.Frame("Sidebar.btnGood23.bgClip"), 1);
    f.Tap("Sidebar.btnGood23");
    f.Tap("Sidebar.btnGood24");
    EXPECT_EQ(Describe(f.Inputs()), "473(9,0) 473(11,1) ");
}

} // namespace
