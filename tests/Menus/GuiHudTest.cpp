// The HUD over the game's menu movie with the game side faked: its command
// table in each input state, its widgets under the logic's GUI events, the
// context menus of the dialog table and the build menu.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GuiHudFixture.h"
#include "Menus/GuiTutorialMarks.h"
#include "swf/as_value.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiServices.h"
#include "ShellTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "defines/DefineArrays.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/States/StateGame.h"
#include "main/TextMsgHandler.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "Menus/GuiSharedFunctions.h"
#include "main/ISoundManager.h"
#include "support/RecordingSounds.h"
#include "platform/Ticks.h"
#include "swf/character.h"
#include "swf/sprite_instance.h"

namespace {

using namespace EventType;

// What -1 looks like in the unsigned message parameters.
constexpr uint32_t kMinus1 = 0xFFFFFFFFu;
// Differs from each of the input states 0, 3, 4 and 6 that the table is run in.
constexpr int kAny = -1;

TEST(GuiHud, EveryCommandInEachInputState)
{
    // The build menu message carries the handle of its record, which the expected row needs as a
    // number.
    const uint32_t buildMenu = static_cast<uint32_t>(InfoRecords::HandleOf(&g_sBuildingMenu));
    // Visibility after the command: deselect, homlings and buildings buttons
    // (1 shown, 0 hidden, -1 as before: deselect hidden, the others shown).
    struct SRow {
        const char* command;
        const char* arg;
        int state;  // kAny, or the one state of the row
        // The exact messages in their order; an empty list means that the command sends nothing.
        std::vector<SMsg> msgs;
        int deselect, bottom;
    };
    // Rows for one state show what the command has to end first. In state 3 the position marker is
    // dropped, in states 4 and 6 message 440 goes out, and only then does the sidebar open. A
    // confirmed drag in state 4 or 6 carries the ghost's cell packed in one number, x in the low
    // and y in the high half: 20 + 10 * 65536.
    const std::vector<SRow> rows = {
        {"minimap", "show_area", kAny, {}, -1, -1},
        {"init_buildmenu", "1", kAny, {{'i', 402, 0, 0}, {'i', 430, 0, buildMenu}}, -1, -1},
        {"init_buildmenu", "6", kAny, {}, -1, -1},
        {"build", "cancel", kAny, {{'i', 401, 0, 0}}, -1, -1},
        {"compress_time", "1", kAny, {}, -1, -1},
        {"messages", "hit", kAny, {{'e', kExecuteMessage, kMinus1, 0}}, -1, -1},
        {"deselect", "", kAny, {{'i', 402, 0, 0}, {'i', 464, 0, 0}}, -1, -1},
        {"switch_production", "", kAny, {{'i', 408, 0, 0}}, -1, -1},
        {"destroy_building", "", kAny, {{'e', kConfirmQuestion, 1782, 4}}, -1, -1},
        {"next_building", "", kAny, {{'i', 410, 0, 0}}, -1, -1},
        {"millitary_full", "", kAny, {{'i', 447, 0, kMinus1}}, -1, -1},
        {"MILLITARY_EMPTY", "", kAny, {{'i', 448, 0, kMinus1}}, -1, -1},
        {"set_workarea", "", kAny, {{'i', 405, 0, 0}}, 0, -1},
        {"specialist_sidebar", "", kAny, {{'i', 402, 0, 0}, {'i', 433, 0, 0}}, -1, -1},
        {"find_homling_sidebar", "", kAny, {{'i', 402, 0, 0}, {'i', 491, 0, 0}}, -1, -1},
        {"basic_occupation", "", kAny, {{'i', 402, 0, 0}, {'i', 432, 0, 0}}, -1, -1},
        {"joboverview_sidebar", "", kAny, {{'i', 402, 0, 0}, {'i', 431, 0, 0}}, -1, -1},
        {"selectarmy", "", kAny, {{'i', 445, 0, 4}}, -1, -1},
        {"goodsoverview_sidebar", "", 0, {{'i', 402, 0, 0}, {'i', 434, 0, 0}, {'e', kCloseContextMenu, 0, 0}}, -1, -1},
        {"goodsoverview_sidebar",
         "",
         3,
         {{'e', kPositionMarkerMoved, 0, 0}, {'i', 402, 0, 0}, {'i', 434, 0, 0}, {'e', kCloseContextMenu, 0, 0}},
         1,
         0},
        {"goodsoverview_sidebar",
         "",
         4,
         {{'i', 440, 0, 0}, {'i', 402, 0, 0}, {'i', 434, 0, 0}, {'e', kCloseContextMenu, 0, 0}},
         -1,
         1},
        {"goodsoverview_sidebar",
         "",
         6,
         {{'i', 440, 0, 0}, {'i', 402, 0, 0}, {'i', 434, 0, 0}, {'e', kCloseContextMenu, 0, 0}},
         -1,
         1},
        {"scale", "reset", kAny, {{'e', kZoom, 0, 16u << 16}}, -1, -1},
        {"tooltip", "", kAny, {}, -1, -1},
        {"drag", "yes", 0, {}, -1, -1},
        {"drag", "yes", 3, {{'r', 403, 0, 0}}, 1, 0},
        {"drag", "yes", 4, {{'r', 441, 0, 20 + 10 * 65536}}, -1, 1},
        {"drag", "yes", 6, {{'r', 441, 0, 20 + 10 * 65536}}, -1, 1},
        {"drag", "no", 0, {}, -1, -1},
        {"drag", "no", 3, {{'r', 405, 0, 0}, {'e', kPositionMarkerMoved, 0, 0}}, 1, 0},
        {"drag", "no", 4, {{'i', 440, 0, 0}}, -1, 1},
        {"drag", "no", 6, {{'i', 440, 0, 0}}, -1, 1},
        // A define with no menu open goes to the common commands.
        {"GUI_CMD_LOAD", "3", kAny, {}, -1, -1},
        {"nothing_at_all", "", kAny, {}, -1, -1},
    };
    for (int state : {0, 3, 4, 6}) {
        for (const SRow& row : rows) {
            if (row.state != kAny && row.state != state)
                continue;
            // A new HUD for each row and state, so that buttons or menus changed by one command
            // cannot affect the next.
            CHudFixture f;
            s_hud.state = state;
            GUI_Hud* hud = GUI_Hud::GetInstance();
            // Known starting values for the buttons: deselect hidden, the bottom ones shown. An
            // expected -1 means these are still in place.
            hud->SetDeselectButtonVisibility(false);
            hud->SetBottomButtonsVisibility(true);
            hud->OnFSCommand(row.command, row.arg);
            const std::string where = std::string(row.command) + " " + row.arg + " in state " + std::to_string(state);
            // Compared before the loop, which indexes the sent messages by the expected count.
            ASSERT_EQ(f.recorder.sent.size(), row.msgs.size())
                << where << ": " << Describe(f.recorder.sent) << "expected " << Describe(row.msgs);
            for (size_t i = 0; i < row.msgs.size(); ++i) {
                const SSentEvent& got = f.recorder.sent[i];
                EXPECT_EQ(got.type, row.msgs[i].type) << where;
                EXPECT_EQ(got.wparam, row.msgs[i].w) << where;
                EXPECT_EQ(got.lparam, row.msgs[i].l) << where;
                // Only the ring flag is compared. The kinds 'i' and 'e' in the table both mean a
                // message that did not go over the ring.
                EXPECT_EQ(got.ring, row.msgs[i].kind == 'r') << where;
                EXPECT_EQ(got.sender, 0) << where;
            }
            // Translates -1 into the starting value: 0 for the deselect button here, 1 for the two
            // bottom buttons below.
            EXPECT_EQ(f.Visible("HUD.btnDeselect"), row.deselect == -1 ? 0 : row.deselect) << where;
            EXPECT_EQ(f.Visible("HUD.btnHomlings"), row.bottom == -1 ? 1 : row.bottom) << where;
            EXPECT_EQ(f.Visible("HUD.btnBuildings"), row.bottom == -1 ? 1 : row.bottom) << where;
        }
    }
}

TEST(GuiHud, CommandSideEffects)
{
    CHudFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();
    hud->OnFSCommand("minimap", "show_area");
    EXPECT_EQ(GfxEngineSetup.m_bMiniMapAreaMark, 1);
    hud->OnFSCommand("minimap", "hide_area");
    EXPECT_EQ(GfxEngineSetup.m_bMiniMapAreaMark, 0);
    hud->OnFSCommand("compress_time", "1");
    EXPECT_EQ(s_hud.compression, 1);
    // Cleared by hand so that the 1 checked below must come from ending the time compression.
    GfxEngineSetup.m_bRedrawLandscape = 0;
    hud->OnFSCommand("compress_time", "0");
    EXPECT_EQ(s_hud.compression, 0);
    EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, 1) << "always a full redraw";
    hud->OnFSCommand("deselect", "");
    EXPECT_EQ(s_hud.deselects, 2) << "the reset's and this one";
    // The name is looked up through the fixture's define hook, which gives 818, and that id is
    // then turned into the text. An empty name hides the tooltip again.
    hud->OnFSCommand("tooltip", "TOOLTIP_TEST");
    EXPECT_STREQ(hud->GetToolTipText(), "text 818");
    EXPECT_EQ(f.Visible("HUD.ToolTip"), 1);
    EXPECT_EQ(f.TextOf("HUD.ToolTip.txtCaption"), "text 818");
    hud->OnFSCommand("tooltip", "");
    EXPECT_EQ(f.Visible("HUD.ToolTip"), 0);
}

TEST(GuiHud, ScaleClampsTheZoom)
{
    // Zooms have 16 fractional bits. One step is 2.0, as 10 to 12 shows, and the result stays
    // within 4 and 32: 31 up would be 33 and ends at 32. An argument other than "up" and "down"
    // gives 16, even from a zoom below the range.
    struct {
        int from;
        const char* arg;
        int to;
    } cases[] = {{31 << 16, "up", 32 << 16}, {32 << 16, "up", 32 << 16}, {5 << 16, "down", 4 << 16},
                 {4 << 16, "down", 4 << 16}, {10 << 16, "up", 12 << 16}, {31 << 16, "reset", 16 << 16},
                 {3 << 16, "other", 16 << 16}};
    for (const auto& c : cases) {
        CHudFixture f;
        // Set after the fixture, whose constructor puts the zoom at 16.
        GfxEngineSetup.m_iTriangleSize = c.from;
        GUI_Hud::GetInstance()->OnFSCommand("scale", c.arg);
        ASSERT_EQ(f.recorder.sent.size(), 1u);
        EXPECT_EQ(f.recorder.sent[0].type, kZoom);
        EXPECT_EQ(static_cast<int>(f.recorder.sent[0].lparam), c.to) << c.from << " " << c.arg;
    }
}

TEST(GuiHud, FastBuildingBuildsAtTheGhostsCell)
{
    CHudFixture f;
    s_hud.state = 4;
    // The slot chosen in the build info leads to a building type through the build menu's record,
    // so the type is written there first.
    g_sBuildingMenu.m_aEntries[3].m_iBuildingType = BUILDING_SAWMILL;
    ASSERT_TRUE(GUI_BuildInfo::GetInstance()->SetSlot(3));
    // The cheat flag is global and is on for this one command only; the second drag below must
    // take the normal way.
    g_bCheatFastBuilding = true;
    GUI_Hud::GetInstance()->OnFSCommand("drag", "yes");
    g_bCheatFastBuilding = false;
    // The ghost's screen point (240, 80) leads back to cell (20, 10). The building is made
    // directly, so nothing may be sent.
    EXPECT_EQ(s_hud.fastBuilds, (std::vector<int>{20, 10, BUILDING_SAWMILL}));
    EXPECT_TRUE(f.recorder.sent.empty()) << Describe(f.recorder.sent);
    // Without a ghost the cell is (0, 0).
    s_hud.ghost = false;
    // The normal way still sends its message when there is no ghost, with cell (0, 0) packed as 0.
    GUI_Hud::GetInstance()->OnFSCommand("drag", "yes");
    ASSERT_EQ(f.recorder.sent.size(), 1u);
    EXPECT_EQ(f.recorder.sent[0].lparam, 0u);
}

TEST(GuiHud, BuildSlotsOutsideTheTwelveAreIgnored)
{
    for (const char* arg : {"0", "11", "12", "-1", "x"}) {
        CHudFixture f;
        // Slot 5 is chosen beforehand, so an ignored command can be told from one that picked
        // another slot.
        GUI_BuildInfo::GetInstance()->SetSlot(5);
        GUI_Hud::GetInstance()->OnFSCommand("build", arg);
        // "x" counts as valid because it reads as the number 0, the first slot. The range itself
        // runs from 0 to 11.
        const bool valid = !std::strcmp(arg, "0") || !std::strcmp(arg, "11") || !std::strcmp(arg, "x");
        EXPECT_EQ(f.gui->GetCurrentMenu(), valid ? static_cast<GUI_Base*>(GUI_BuildInfo::GetInstance())
                                                 : static_cast<GUI_Base*>(GUI_Hud::GetInstance()))
            << arg;
        EXPECT_EQ(GUI_BuildInfo::GetInstance()->GetSlot(), valid ? std::atoi(arg) : 5) << arg;
    }
}

TEST(GuiHud, SelectionSwitchesTheButtonsOnlyWhenItChanges)
{
    CHudFixture f;
    EXPECT_EQ(f.Visible("HUD.btnDeselect"), 0);
    EXPECT_EQ(f.Visible("HUD.btnHomlings"), 1);
    // Only the selection is changed; the next update has to notice it and swap the buttons.
    CInputProcessor::m_vSelection = {5};
    f.gui->update(40);
    EXPECT_EQ(f.Visible("HUD.btnDeselect"), 1);
    EXPECT_EQ(f.Visible("HUD.btnBuildings"), 0);
    // Others may switch them between changes.
    GUI_Hud::GetInstance()->SetBottomButtonsVisibility(true);
    // The selection is the same as at the last update, so the buttons switched by hand must be
    // left alone.
    f.gui->update(40);
    EXPECT_EQ(f.Visible("HUD.btnBuildings"), 1);
    CInputProcessor::m_vSelection.clear();
    f.gui->update(40);
    EXPECT_EQ(f.Visible("HUD.btnDeselect"), 0);
}

TEST(GuiHud, MessagesPageAndArrows)
{
    CHudFixture f;
    GUI_Hud* hud = GUI_Hud::GetInstance();
    static const SSentMessage list[3] = {{"first", 0}, {"second", 0}, {nullptr, 0}};
    // The newest message has the highest index and is page 1. With two messages, index 1 shows
    // "1/2" with no way up and index 0 shows "2/2" with no way down.
    hud->SetMessagesPointer(list, 2, true);
    EXPECT_EQ(f.TextOf("HUD.Messages.TextArea.page"), "1/2");
    EXPECT_EQ(f.Visible("HUD.Messages.btnUp"), 0);
    EXPECT_EQ(f.Visible("HUD.Messages.btnDown"), 1);
    // Down goes to older messages, that is, to lower indices.
    hud->OnFSCommand("messages", "down");
    EXPECT_EQ(hud->GetMessageIndex(), 0);
    EXPECT_EQ(f.TextOf("HUD.Messages.TextArea.page"), "2/2");
    EXPECT_EQ(f.Visible("HUD.Messages.btnUp"), 1);
    EXPECT_EQ(f.Visible("HUD.Messages.btnDown"), 0);
    hud->OnFSCommand("messages", "down");
    EXPECT_EQ(hud->GetMessageIndex(), 0) << "clamped";
    hud->OnFSCommand("messages", "up");
    hud->OnFSCommand("messages", "up");
    EXPECT_EQ(hud->GetMessageIndex(), 1) << "clamped at the newest";
    // A third entry without text leaves the field as it was.
    hud->SetMessagesPointer(list, 3, true);
    // The newest of three has no text, so the field is not rewritten; otherwise it would read
    // "1/3".
    EXPECT_EQ(f.TextOf("HUD.Messages.TextArea.page"), "1/2");
    hud->SetMessagesPointer(list, 0, true);
    EXPECT_EQ(f.Visible("HUD.Messages.btnUp"), 0);
    EXPECT_EQ(f.Visible("HUD.Messages.btnDown"), 0);
}

TEST(GuiHud, NewMessagesBlinkOnlyWithTheWindowClosed)
{
    static const SSentMessage list[3] = {{"a", 0}, {"b", 0}, {"c", 0}};
    // The first case blinks: one more message, not shown yet, with the window closed. Each of the
    // other three changes one of these conditions, and each change alone must stop the blinking.
    struct {
        bool windowOn;
        bool shown;
        int before, after;
        bool blinks;
    } cases[] = {{false, false, 1, 2, true},
                 {false, false, 2, 2, false},
                 {true, false, 1, 2, false},
                 {false, true, 1, 2, false}};
    for (const auto& c : cases) {
        CHudFixture f;
        f.gui->GetMovie()->GetFlashRoot()->set_member("_bIsMessagesOn", swfrt::as_value(c.windowOn));
        // Gives the HUD its earlier count. This call could move the button's background too, so
        // the clip is put back to frame 0 before the call that is tested.
        GUI_Hud::GetInstance()->SetMessagesPointer(list, c.before, true);
        f.gui->GetMovie()->GotoFrame(f.Clip("HUD.btnMessages.bgClip"), 0, false);
        GUI_Hud::GetInstance()->SetMessagesPointer(list, c.after, c.shown);
        EXPECT_EQ(f.Frame("HUD.btnMessages.bgClip") >= 2, c.blinks) << c.windowOn << c.shown << c.before;
    }
}

TEST(GuiHud, ZoomKnobFollowsTheZoomAndDragsAndDoubleTapsReset)
{
    CHudFixture f;
    // The knob stands at 60 * (19 - zoom) / 8 pixels. Zoom 12 gives 52.5, 19 the middle at 0 and
    // 27 the upper end at -60. In the last two rows 524288 is 8.0 and 720896 is 11.0 with 16
    // fractional bits.
    struct {
        int zoom;
        float y;
    } cases[] = {{11 << 16, 60}, {12 << 16, 52.5f}, {18 << 16, 7.5f}, {19 << 16, 0}, {27 << 16, -60},
                 // The event's value is any int: the distance to 11.0 does not fit one.
                 {INT32_MIN, 60.0f + 60.0f * 2147483648.0f / 524288.0f + 60.0f * 720896.0f / 524288.0f},
                 {INT32_MAX, 60.0f - 60.0f * (2147483647.0f - 720896.0f) / 524288.0f}};
    for (const auto& c : cases) {
        f.Send(kTriangleSizeSet, 0, static_cast<uint32_t>(c.zoom));
        EXPECT_FLOAT_EQ(f.Clip("HUD.Zoom.btnZoomSlider")->get_matrix().m_[1][2], c.y * 20) << c.zoom;
    }
    // A drag of the knob (the movie moves it) sends 19.0 - 8.0 * y / 60.
    platform::CManualClock clock(1000);
    VazeziRU::Event drag;
    drag.character = f.Clip("HUD.Zoom.btnZoomSlider");
    drag.name = "btnZoomSlider";
    drag.kind = VazeziRU::DRAG;
    // With the knob at 30 pixels the formula gives 19 - 8 * 30 / 60 = 15, which is the zoom
    // expected below.
    f.gui->GetMovie()->SetPosition(drag.character, 0, 30);
    GUI_Hud::GetInstance()->OnEvent(drag);
    ASSERT_EQ(f.recorder.sent.size(), 1u);
    EXPECT_EQ(f.recorder.sent[0].type, kZoom);
    EXPECT_EQ(static_cast<int>(f.recorder.sent[0].lparam), 15 << 16);
    // A release anywhere on the HUD, then a press on the knob within 200 ms.
    VazeziRU::Event release;
    // The first half of the double tap may come from another control; only the press has to be on
    // the knob.
    release.character = f.Clip("HUD.btnHomlings");
    release.name = "btnHomlings";
    release.kind = VazeziRU::RELEASE;
    VazeziRU::Event press = drag;
    press.kind = VazeziRU::PRESS;
    // The limit itself is outside: 199 ms after the release still resets, 200 ms does not.
    struct {
        uint32_t gap;
        bool resets;
    } taps[] = {{199, true}, {200, false}};
    for (const auto& t : taps) {
        f.recorder.sent.clear();
        // Each round sends its own release, so the gap is measured from there and not from the
        // round before.
        GUI_Hud::GetInstance()->OnEvent(release);
        clock.Advance(t.gap);
        GUI_Hud::GetInstance()->OnEvent(press);
        ASSERT_EQ(f.recorder.sent.size(), t.resets ? 1u : 0u) << t.gap;
        if (t.resets) {
            EXPECT_EQ(f.recorder.sent[0].lparam, 16u << 16);
            // The reset also moves the knob to the place of zoom 16: 60 * (19 - 16) / 8 = 22.5.
            EXPECT_FLOAT_EQ(f.Clip("HUD.Zoom.btnZoomSlider")->get_matrix().m_[1][2], 22.5f * 20);
        }
    }
}

TEST(GuiHud, DragControlsFollowTheCursorObject)
{
    CHudFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    // Knows one cursor object, handle 1. The output is filled for other handles too, so the HUD
    // has to go by the returned value.
    GuiServices().CursorObject = [](uint32_t handle, SGuiCursorObject& out) {
        out = SGuiCursorObject{20, 10, 0xFF00FF00u, true, true};
        return handle == 1;
    };
    f.Send(kCursorBuildingMoved, 1, 0);
    EXPECT_EQ(f.Visible("HUD.DragControl"), 1);
    EXPECT_EQ(f.Visible("HUD.DragControl.Arrows.Cross"), 1);
    // The cross and the disabled yes button go together: this object cannot be placed where it
    // stands, but no still works.
    EXPECT_FALSE(f.Enabled("HUD.DragControl.YesNoButtons.btnYes"));
    swfrt::character* arrows = f.Clip("HUD.DragControl.Arrows");
    // The ghost's screen point plus the shift the fixture hands out, (3, -4), in twips.
    EXPECT_FLOAT_EQ(arrows->get_matrix().m_[0][2], (240 + 3) * 20);
    EXPECT_FLOAT_EQ(arrows->get_matrix().m_[1][2], (80 - 4) * 20);
    // The drag rectangle holds left, top, right and bottom, so the width is the difference of the
    // first and third values.
    EXPECT_EQ(s_hud.rect[2] - s_hud.rect[0], 40) << "the arrows' width";
    EXPECT_EQ(s_hud.rect[0], 243);
    // The marker's cell is packed with y in the high and x in the low half. Once the marker is
    // set, the controls go away and their yes button and cross are put back for the next object.
    f.Send(kPositionMarkerMoved, 0, 10u << 16 | 20u);
    EXPECT_EQ(f.Visible("HUD.DragControl"), 0);
    EXPECT_TRUE(f.Enabled("HUD.DragControl.YesNoButtons.btnYes"));
    EXPECT_EQ(f.Visible("HUD.DragControl.Arrows.Cross"), 0);
    f.Send(kCursorBuildingMoved, 2, 0);
    EXPECT_EQ(f.Visible("HUD.DragControl"), 0);
}

TEST(GuiHud, ResourceBarShowsTheEightCounts)
{
    CHudFixture f;
    g_cExtendedMenuInfo.m_iBoards = 12;
    g_cExtendedMenuInfo.m_iSoldiers = 7;
    g_cExtendedMenuInfo.m_iFreeCarriers = 3;
    // Kind 37 is the resource bar's record. The refresh reaches it although no context menu is
    // open.
    f.Send(kRefreshContextMenu, 0, f.Record(g_cExtendedMenuInfo, 37));
    EXPECT_EQ(f.TextOf("HUD.ResourceBar.Panel.Board"), "12");
    EXPECT_EQ(f.TextOf("HUD.ResourceBar.Panel.Army"), "7");
    EXPECT_EQ(f.TextOf("HUD.ResourceBar.Panel.Homling"), "3");
}

TEST(GuiHud, EveryDialogIdOpensItsFrameAndProcedure)
{
    // The frame mostly equals the dialog id. The vehicle load record is the exception: ids 21, 22
    // and 24 share frame 21 and one procedure. Id 30 has no context menu, so its procedure stays
    // null and nothing is shown, yet the event still counts as handled.
    struct {
        CInfoExchange* record;
        int dialog;
        int frame;
        GUI_Hud::ContextProc proc;
    } cases[] = {
        {&g_cBuildingInfo, 0, 0, &GUI_Hud::GuiDlgBuildingContextProc},
        {&g_cBuildingSiteInfo, 1, 1, &GUI_Hud::GuiDlgBuildingSiteContextProc},
        {&g_cResourceCollectorInfo, 2, 2, &GUI_Hud::GuiDlgResourceCollectorProc},
        {&g_cResourceUpgradeInfo, 3, 3, &GUI_Hud::GuiDlgResourceUpgradeProc},
        {&g_cMilitaryBuildingInfo, 4, 4, &GUI_Hud::GuiDlgMilitaryBuildingContextProc},
        {&g_cPortInfo, 5, 5, &GUI_Hud::GuiDlgPortContextProc},
        {&g_cStorageInfo, 6, 6, &GUI_Hud::GuiDlgStorageContextProc},
        {&g_cBarracksInfo, 7, 7, &GUI_Hud::GuiDlgBarrackContextProc},
        {&g_cSmallTempleInfo, 8, 8, &GUI_Hud::GuiDlgSmallTempleContextProc},
        {&g_cVehicleProductionInfo, 9, 9, &GUI_Hud::GuiDlgVehicleProductionContextProc},
        {&g_cResidenceInfo, 10, 10, &GUI_Hud::GuiDlgResidenceContextProc},
        {&g_cSoldierInfo, 18, 18, &GUI_Hud::GuiDlgSoldierContextProc},
        {&g_cSpecialistsInfo, 19, 19, &GUI_Hud::GuiDlgSpecialistsContextProc},
        {&g_cVehicleInfo, 20, 20, &GUI_Hud::GuiDlgVehiclesContextProc},
        {&g_cVehicleLoadInfo, 21, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
        {&g_cVehicleLoadInfo, 22, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
        {&g_cVehicleLoadInfo, 24, 21, &GUI_Hud::GuiDlgVehicleLoadContextProc},
        {&g_cFerryLoadInfo, 23, 23, &GUI_Hud::GuiDlgFerryLoadContextProc},
        {&g_cMagicSpellSideBarInfo, 26, 26, &GUI_Hud::GuiDlgMagicContextProc},
        {&g_cHomlingProductionInfo, 30, -1, nullptr},  // no context menu
    };
    for (const auto& c : cases) {
        CHudFixture f;
        EXPECT_TRUE(f.Send(kOpenContextMenu, 0, f.Record(*c.record, c.dialog)));
        GUI_Hud* hud = GUI_Hud::GetInstance();
        EXPECT_EQ(hud->GetContextProc(), c.proc) << c.dialog;
        EXPECT_EQ(f.Visible("HUD.ContextMenus"), c.proc ? 1 : 0) << c.dialog;
        // Without a procedure the menu clip is hidden and its frame has no meaning.
        if (c.proc)
            EXPECT_EQ(f.Frame("HUD.ContextMenus"), c.frame) << c.dialog;
        // Closing must clear the procedure as well as hide the clip, or later commands would still
        // reach the old dialog.
        f.Send(kCloseContextMenu);
        EXPECT_EQ(hud->GetContextProc(), nullptr);
        EXPECT_EQ(f.Visible("HUD.ContextMenus"), 0);
    }
}

TEST(GuiHud, BuildingSiteShowsDeliveredOfNeeded)
{
    // Frame 1 of the info box has room for two goods, frame 0 for one. A count is red while less
    // was delivered than is needed, as in "3/5", and black once it is complete, as in "5/5".
    struct {
        int boardsNeeded, boardsIn, stonesNeeded, stonesIn;
        int frame;
        const char* good0;
        unsigned colour0;
    } cases[] = {
        {5, 3, 2, 2, 1, "3/5", 0xFFFF0000u},
        {5, 5, 0, 0, 0, "5/5", 0xFF000000u},
        {0, 0, 4, 1, 0, "1/4", 0xFFFF0000u},  // stone alone fills good0
        {0, 0, 0, 0, 0, nullptr, 0},           // nothing needed: frame 0
    };
    for (const auto& c : cases) {
        CHudFixture f;
        CBuildingSiteInfo& r = g_cBuildingSiteInfo;
        // A material that is not needed has good 0 as well as amount 0, so the HUD skips it and
        // the next one moves up to the first field.
        r.m_aCosts[0] = {uint8_t(c.boardsNeeded ? 7 : 0), uint8_t(c.boardsNeeded)};
        r.m_aDelivered[0] = {7, uint8_t(c.boardsIn)};
        r.m_aCosts[1] = {uint8_t(c.stonesNeeded ? 8 : 0), uint8_t(c.stonesNeeded)};
        r.m_aDelivered[1] = {8, uint8_t(c.stonesIn)};
        // The record is global, so the third cost is emptied and cannot bring values of an earlier
        // test along.
        r.m_aCosts[2] = {0, 0};
        f.Send(kOpenContextMenu, 0, f.Record(r, 1));
        EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox"), c.frame) << c.boardsNeeded << " " << c.stonesNeeded;
        if (c.good0) {
            EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.good0.text"), c.good0);
            const swfrt::cxform& cx = f.Clip("HUD.ContextMenus.InfoBox.good0.text")->get_cxform();
            // Compares the red part of the text's colour transform: 255 for the red shortage, 0
            // for black.
            EXPECT_FLOAT_EQ(cx.m_[0][1], float((c.colour0 >> 16) & 0xFF)) << c.good0;
            // The picture's frame is the good's number, which shows which of the two materials
            // took the first field.
            EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.good0.Goods"), c.boardsNeeded ? 7 : 8);
        }
    }
}

TEST(GuiHud, ResourceUpgradeShortageIsRed)
{
    CHudFixture f;
    CResourceUpgradeInfo& r = g_cResourceUpgradeInfo;
    r.m_uBuildingType = BUILDING_SAWMILL;
    r.m_aInputs[0] = {5, 3};
    r.m_aInputs[1] = {0, 0};
    // A shortage is stored as a negative amount in an unsigned byte: -2 becomes 254. It has to be
    // read back as signed and shown as a plain 2 in red.
    r.m_aOutputs[0] = {6, static_cast<uint8_t>(-2)};
    f.Send(kOpenContextMenu, 0, f.Record(r, 3));
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.out_0.text"), "2");
    EXPECT_FLOAT_EQ(f.Clip("HUD.ContextMenus.InfoBox.out_0.text")->get_cxform().m_[0][1], 255);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.in_0.text"), "3");
    // An input with good 0 is an empty place and its field is hidden.
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.in_1"), 0);
    // The refresh redraws from the record.
    r.m_aOutputs[0] = {6, 9};
    f.Send(kRefreshContextMenu, 0, f.Record(r, 3));
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.out_0.text"), "9");
}

TEST(GuiHud, ContextCommandsReachTheOpenProcedure)
{
    // Each row opens one dialog and gives it one of its commands, and exactly one message must
    // follow. The argument "3" of the load command does not appear in the message. Destroying a
    // vehicle sends only the question for confirmation.
    struct {
        CInfoExchange* record;
        int dialog;
        const char* command;
        const char* arg;
        uint32_t type, w, l;
    } cases[] = {
        {&g_cVehicleInfo, 20, "GUI_CMD_LOAD", "3", 420, 0, 0},
        {&g_cVehicleInfo, 20, "GUI_CMD_UNLOAD", "", 419, 0, 0},
        {&g_cFerryLoadInfo, 23, "GUI_CMD_LOAD", "", 420, 0, 0},
        {&g_cVehicleLoadInfo, 21, "GUI_CMD_DESTROY_VEHICLE", "", kConfirmQuestion, 1488, 7},
        {&g_cVehicleLoadInfo, 21, "GUI_CMD_NEXT_VEHICLE", "", 429, 0, 0},
        {&g_cVehicleLoadInfo, 21, "GUI_CMD_VILLAGE", "", 423, 0, 0},
        {&g_cVehicleLoadInfo, 21, "GUI_CMD_MORPH_TO_FOUNDATIONCART", "", 421, 0, 0},
        {&g_cVehicleProductionInfo, 9, "GUI_CMD_DESTROY_VEHICLE_IN_PRODUCTION", "", kConfirmQuestion, 1489, 8},
        {&g_cVehicleProductionInfo, 9, "GUI_CMD_OPENSIDEBAR", "", 463, 0, 0},
        {&g_cStorageInfo, 6, "GUI_CMD_OPENSIDEBAR", "", 461, 0, 0},
        {&g_cPortInfo, 5, "GUI_CMD_OPENSIDEBAR", "", 459, 0, 0},
        {&g_cPortInfo, 5, "GUI_CMD_PORT_TARGET", "", 411, 0, 0},
        {&g_cSpecialistsInfo, 19, "GUI_CMD_SPECIALISTSCONTEXT_REMOVEBAD", "", 417, 0, 0},
        {&g_cSpecialistsInfo, 19, "GUI_CMD_SPECIALISTSCONTEXT_MORPH", "", 425, 0, 0},
        {&g_cSoldierInfo, 18, "GUI_CMD_OPENSIDEBAR_MAGIC", "", 453, 0, 0},
        {&g_cMagicSpellSideBarInfo, 26, "GUI_CMD_BACK", "", 465, 0, 0},
    };
    for (const auto& c : cases) {
        CHudFixture f;
        f.Send(kOpenContextMenu, 0, f.Record(*c.record, c.dialog));
        // Opening a dialog may send messages of its own; these are dropped first.
        f.recorder.sent.clear();
        GUI_Hud::GetInstance()->OnFSCommand(c.command, c.arg);
        ASSERT_EQ(f.recorder.sent.size(), 1u) << c.command << ": " << Describe(f.recorder.sent);
        EXPECT_EQ(f.recorder.sent[0].type, c.type) << c.command;
        EXPECT_EQ(f.recorder.sent[0].wparam, c.w) << c.command;
        EXPECT_EQ(f.recorder.sent[0].lparam, c.l) << c.command;
    }
}

TEST(GuiHud, SoldierCommandsCarryTheLocalPlayer)
{
    CHudFixture f;
    // Player 2 is not the default 0, so the sender below can only be right if the command takes it
    // from the local player.
    CPlayerManager::m_iLocalPlayer = 2;
    f.Send(kOpenContextMenu, 0, f.Record(g_cSoldierInfo, 18));
    f.recorder.sent.clear();
    for (const char* c : {"GUI_CMD_SOLDIERCONTEXT_STAND", "GUI_CMD_SOLDIERCONTEXT_PATROL",
                          "GUI_CMD_SOLDIERCONTEXT_REMOVEBAD"})
        GUI_Hud::GetInstance()->OnFSCommand(c, "");
    ASSERT_EQ(f.recorder.sent.size(), 3u);
    const uint32_t types[] = {414, 416, 417};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.recorder.sent[i].type, types[i]);
        EXPECT_EQ(f.recorder.sent[i].sender, 2);
    }
    CPlayerManager::m_iLocalPlayer = 0;
}

TEST(GuiHud, OneSpellTwiceSelectsThenLeavesAndOnlyEightSlotsExist)
{
    CHudFixture f;
    f.Send(kOpenContextMenu, 0, f.Record(g_cMagicSpellSideBarInfo, 26));
    EXPECT_EQ(f.Visible("HUD.btnDeselect"), 0);
    f.recorder.sent.clear();
    GUI_Hud* hud = GUI_Hud::GetInstance();
    // Slots run from 0 to 7, so 8 is the first number past the end.
    for (const char* arg : {"8", "-1", "99"})
        hud->OnFSCommand("GUI_CMD_SPELL", arg);
    EXPECT_TRUE(f.recorder.sent.empty()) << Describe(f.recorder.sent);
    // The first choice marks the button and sends 479 with the spell. The same choice again takes
    // the mark away and sends 480.
    hud->OnFSCommand("GUI_CMD_SPELL", "3");
    EXPECT_EQ(hud->GetSelectedSpell(), 3);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons.btnSpell3.bgClip"), 1);
    hud->OnFSCommand("GUI_CMD_SPELL", "3");
    EXPECT_EQ(hud->GetSelectedSpell(), -1);
    ASSERT_EQ(f.recorder.sent.size(), 2u);
    EXPECT_EQ(f.recorder.sent[0].type, 479u);
    EXPECT_EQ(f.recorder.sent[0].wparam, 3u);
    EXPECT_EQ(f.recorder.sent[1].type, 480u);
}

TEST(GuiHud, TutorialDisabledControlsStayDisabledInANewMenu)
{
    CHudFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    CGuiManagerFixture::s_bTutorial = true;
    // Control 115 is the button that switches production; the tutorial keeps it disabled. The set
    // is global, so it is cleared again at the end of the test.
    s_cTutorialGuiDisabledControls.Set(115, true);
    CPortInfo& r = g_cPortInfo;
    r.m_uBuildingType = BUILDING_MARKETPLACE;
    f.Send(kOpenContextMenu, 0, f.Record(r, 5));
    // The tutorial's lock has to be applied to a menu that was opened after it was set, and only
    // to that one button.
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnSwitchProduction"));
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnDestroyBuilding"));
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnSidebarGoodsOut"));
    // Choosing the target disables the three, a second press enables them.
    GUI_Hud::GetInstance()->OnFSCommand("GUI_CMD_PORT_TARGET", "");
    // The command changes the state, and the refresh from the record brings the buttons in line
    // with it.
    f.Send(kRefreshContextMenu, 0, f.Record(r, 5));
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnDestroyBuilding"));
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons.btnTarget.bgClip"), 1);
    GUI_Hud::GetInstance()->OnFSCommand("GUI_CMD_PORT_TARGET", "");
    f.Send(kRefreshContextMenu, 0, f.Record(r, 5));
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnDestroyBuilding"));
    // Leaving the target choice enables the buttons again but must not lift the tutorial's lock.
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnSwitchProduction")) << "the tutorial's";
    s_cTutorialGuiDisabledControls.Set(115, false);
}

TEST(GuiHud, BuildMenuCategoriesByRace)
{
    // The entries after the common ones differ by race, so slots 8 and 9 show whose buildings were
    // filled in. A slot without a building holds type 0 and its button is hidden.
    struct {
        int race;
        int category;
        int shown;
        int slot8, slot9;
    } cases[] = {
        {1, 1, 9, BUILDING_CHARCOALMAKER, 0},
        {0, 1, 8, 0, 0},
        {2, 1, 8, 0, 0},
        {0, 2, 9, BUILDING_VINYARD, 0},
        {3, 2, 9, BUILDING_VINYARD, 0},  // the fourth race takes the Roman entry
        {1, 2, 10, BUILDING_BEEKEEPERHUT, BUILDING_MEADMAKERHUT},
        {2, 2, 10, BUILDING_AGAVEFARMERHUT, BUILDING_TEQUILAMAKERHUT},
        {1, 4, 7, 0, 0},
        {0, 4, 8, 0, 0},
        {0, 5, 12, BUILDING_EYECATCHER09, BUILDING_EYECATCHER10},
    };
    for (const auto& c : cases) {
        CHudFixture f;
        // Set after the fixture, which starts with race 0, and before the command that fills the
        // record.
        CPlayerManager::m_cPlayerInfos[0].m_iRace = c.race;
        GUI_Hud::GetInstance()->OnFSCommand("init_buildmenu", std::to_string(c.category).c_str());
        int shown = 0;
        for (int i = 0; i < 12; ++i)
            shown += f.Visible(("HUD.BuildMenu.btnBuilding" + std::to_string(i)).c_str()) == 1;
        EXPECT_EQ(shown, c.shown) << c.race << " " << c.category;
        EXPECT_EQ(g_sBuildingMenu.m_aEntries[8].m_iBuildingType, c.slot8) << c.race << " " << c.category;
        EXPECT_EQ(g_sBuildingMenu.m_aEntries[9].m_iBuildingType, c.slot9) << c.race << " " << c.category;
        // The pictures come in blocks of 80 per race. The fourth race borrows entries from the
        // Roman table but still has its own block, which starts at 240.
        EXPECT_EQ(f.Frame("HUD.BuildMenu.btnBuilding0.img"),
                  g_sBuildingMenu.m_aEntries[0].m_iBuildingType + c.race * 80);
    }
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

// A building type no picture has (the records hold any int) leaves the
// button's picture where it was: its frame number overflowed before.
TEST(GuiHud, BuildingTypesWithoutAPictureLeaveTheImageAsItWas)
{
    // Race 2 adds 160 to the type for the picture's frame. INT_MAX and INT_MAX - 100 would both
    // pass the largest int, the second by 60, and INT_MIN stays far below the first frame.
    for (int type : {INT_MAX, INT_MAX - 100, INT_MIN}) {
        CHudFixture f;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 2;
        GUI_Hud::GetInstance()->OnFSCommand("init_buildmenu", "1");
        const int before = f.Frame("HUD.BuildMenu.btnBuilding0.img");
        // Written into the record behind the menu's back; the update then redraws the button from
        // it.
        g_sBuildingMenu.m_aEntries[0].m_iBuildingType = type;
        GUI_Hud::GetInstance()->UpdateBuildMenu();
        EXPECT_EQ(f.Frame("HUD.BuildMenu.btnBuilding0.img"), before) << type;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
    }
}

TEST(GuiHud, MarkedBuildingLightsOnlyItsArrowAndTryBuildStartsPlacement)
{
    CHudFixture f;
    // The mark is sent before the build menu is open, so the HUD has to remember it until the
    // buttons appear.
    f.Send(kTutorialMarkedButton, BUILDING_SAWMILL);
    GUI_Hud::GetInstance()->OnFSCommand("init_buildmenu", "0");
    // The sawmill is in slot 4 of category 0. Checking all twelve shows that no other arrow is
    // lit.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(f.Frame(("HUD.BuildMenu.btnBuilding" + std::to_string(i) + ".RedArrow").c_str()) == 1, i == 4) << i;
    // A finished count of 0 hides the number altogether instead of showing "0".
    g_sBuildingMenu.m_aEntries[4].m_iFinished = 0;
    g_sBuildingMenu.m_aEntries[2].m_iFinished = 3;
    GUI_Hud::GetInstance()->UpdateBuildMenu();
    EXPECT_EQ(f.Visible("HUD.BuildMenu.btnBuilding4.BuildingAmount"), 0);
    EXPECT_EQ(f.TextOf("HUD.BuildMenu.btnBuilding2.BuildingAmount.Amount"), "3");
    f.recorder.sent.clear();
    // Choosing a slot only opens the building's page. The placement starts with its own command
    // from there, which returns to the HUD, sends 439 with the type and hides the bottom buttons.
    GUI_Hud::GetInstance()->OnFSCommand("build", "4");
    ASSERT_EQ(f.gui->GetCurrentMenu(), GUI_BuildInfo::GetInstance());
    EXPECT_EQ(f.Frame("BuildInfo.Building"), BUILDING_SAWMILL);
    f.gui->GetMovie()->FSCommand("trybuild", "");
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance());
    ASSERT_EQ(f.recorder.sent.size(), 1u) << Describe(f.recorder.sent);
    EXPECT_EQ(f.recorder.sent[0].type, 439u);
    EXPECT_EQ(f.recorder.sent[0].lparam, static_cast<uint32_t>(BUILDING_SAWMILL));
    EXPECT_EQ(f.Visible("HUD.btnBuildings"), 0);
    // An out-of-range category sends nothing and keeps the types.
    f.recorder.sent.clear();
    GUI_Hud::GetInstance()->OnFSCommand("init_buildmenu", "6");
    EXPECT_TRUE(f.recorder.sent.empty());
    // The last valid category filled this entry, and the refused one must not have emptied it.
    EXPECT_EQ(g_sBuildingMenu.m_aEntries[4].m_iBuildingType, BUILDING_SAWMILL);
}

TEST(GuiHud, TapsOnTheMovieReachTheCommands)
{
    CHudFixture f;
    // The deselect button sits under the bottom buttons: select first.
    CInputProcessor::m_vSelection = {5};
    f.gui->update(40);
    f.Touch(kTouchBegan, 24, 303);
    f.Touch(kTouchEnded, 24, 303);
    f.gui->update(40);
    // The tap must start with the same two messages, in the same order, as the deselect command in
    // the table above; more may follow.
    ASSERT_GE(f.recorder.sent.size(), 2u) << Describe(f.recorder.sent);
    EXPECT_EQ(f.recorder.sent[0].type, 402u);
    EXPECT_EQ(f.recorder.sent[1].type, 464u);
}

TEST(GuiHud, SoldierPanelFillsSlotsInDisplayOrderAndGatesItsButtons)
{
    CHudFixture f;
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 1;
    // The record is global and keeps what earlier tests wrote, so it is emptied before single
    // slots are set.
    g_cSoldierInfo.Clear();
    // The last value of a slot is the number of soldiers, which the amount fields show.
    g_cSoldierInfo.m_aSlots[1] = {50, 0, 1};   // a swordsman of level 2
    g_cSoldierInfo.m_aSlots[10] = {80, 20, 2};  // two priests
    g_cSoldierInfo.m_iMana = 12;
    f.Send(kOpenContextMenu, 0, f.Record(g_cSoldierInfo, 18));
    // Pictures come in blocks of 61 per race, so race 1 starts at 61. Slots 1 and 10 of the record
    // fill the first two places without gaps.
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Panel.unit0"), 61 + 30);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Panel.unit1"), 61 + 45);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Panel.amount0"), "1");
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Panel.amount1"), "2");
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Panel.amount_mana"), "12");
    for (int i = 0; i < 11; ++i) {
        const std::string unit = "HUD.ContextMenus.InfoBox.Panel.unit" + std::to_string(i);
        const std::string amount = "HUD.ContextMenus.InfoBox.Panel.amount" + std::to_string(i);
        EXPECT_EQ(f.Visible(unit.c_str()), i < 2 ? 1 : 0) << i;
        EXPECT_EQ(f.Visible(amount.c_str()), i < 2 ? 1 : 0) << i;
    }
    // The two priests open the magic button.
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnMagic"));
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnSelectWounded")) << "none wounded";
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnHoldPosition"));
    // Choosing a patrol point disables the three.
    s_hud.state = 9;
    f.Send(kRefreshContextMenu, 0, f.Record(g_cSoldierInfo, 18));
    for (const char* b : {"btnHoldPosition", "btnMagic", "btnSelectWounded"})
        EXPECT_FALSE(f.Enabled(("HUD.ContextMenus.Buttons." + std::string(b)).c_str())) << b;
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons.btnPatrol.bgClip"), 1);
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

TEST(GuiHud, SpellButtonsFollowManaAndTheSelection)
{
    CHudFixture f;
    g_cSoldierInfo.Clear();
    // Ten mana lies between the two costs: the even spells cost 5 and can be paid, the odd ones
    // cost 20 and cannot.
    g_cSoldierInfo.m_iMana = 10;
    for (int i = 0; i < 8; ++i)
        g_cMagicSpellSideBarInfo.m_aSlots[i] = {i, 0, 0, i % 2 ? 20 : 5};
    f.Send(kOpenContextMenu, 0, f.Record(g_cMagicSpellSideBarInfo, 26));
    for (int i = 0; i < 8; ++i) {
        const std::string b = "HUD.ContextMenus.Buttons.btnSpell" + std::to_string(i);
        EXPECT_EQ(f.Enabled(b.c_str()), i % 2 == 0) << i;
        EXPECT_EQ(f.TextOf((b + ".SpellCost.text").c_str()), i % 2 ? "20" : "5") << i;
        EXPECT_EQ(f.Frame((b + ".img").c_str()), i) << i;
    }
    // Once a spell is chosen only its own button stays enabled, so the others cannot be pressed
    // before it is dropped.
    GUI_Hud::GetInstance()->OnFSCommand("GUI_CMD_SPELL", "2");
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.Enabled(("HUD.ContextMenus.Buttons.btnSpell" + std::to_string(i)).c_str()), i == 2) << i;
    // A spell the mana no longer pays is dropped at the refresh.
    f.recorder.sent.clear();
    // One less than the chosen spell's cost of 5. The mana comes from the soldiers' record,
    // although the refresh is sent for the spells' record.
    g_cSoldierInfo.m_iMana = 4;
    f.Send(kRefreshContextMenu, 0, f.Record(g_cMagicSpellSideBarInfo, 26));
    EXPECT_EQ(GUI_Hud::GetInstance()->GetSelectedSpell(), -1);
    ASSERT_EQ(f.recorder.sent.size(), 1u) << Describe(f.recorder.sent);
    EXPECT_EQ(f.recorder.sent[0].type, 480u);
    g_cMagicSpellSideBarInfo.Clear();
}

TEST(GuiHud, SpecialistsShowTheFirstSelectedKind)
{
    CHudFixture f;
    g_cSpecialistsInfo.Clear();
    f.Send(kOpenContextMenu, 0, f.Record(g_cSpecialistsInfo, 19));
    EXPECT_EQ(f.Visible("HUD.ToolTip"), 0) << "no specialist: no tooltip";
    // Slot 2 is filled as well and has the lower number, but the display order puts slot 4 first,
    // so its picture and its amount of 2 are expected.
    g_cSpecialistsInfo.m_aSlots[4] = {10, 3, 2};  // two thieves, one hurt
    g_cSpecialistsInfo.m_aSlots[2] = {10, 0, 5};  // saboteurs come after thieves
    f.Send(kOpenContextMenu, 0, f.Record(g_cSpecialistsInfo, 19));
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Panel.unit0"), 48);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Panel.amount0"), "2");
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnSelectWounded"));
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnTransform")) << "not on own land";
}

TEST(GuiHud, VehicleGroupPicksItsButtonsLabelAndTooltip)
{
    CHudFixture f;
    CVehicleInfo& r = g_cVehicleInfo;
    r.Clear();
    // A warship and a ferry make two kinds, so the tooltip cannot name a single one. The selected
    // ferry picks the buttons for unloading.
    r.m_iWarMachineType = 4;
    r.m_iWarShipType = 1;
    r.m_iWarShips = 1;
    r.m_iFerryType = 2;
    r.m_iFerries = 1;
    r.m_bFerrySelected = 1;
    f.Send(kOpenContextMenu, 0, f.Record(r, 20));
    EXPECT_STREQ(GUI_Hud::GetInstance()->GetToolTipText(), "other") << "two kinds: the group text";
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons"), 4) << "UNLOAD";
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Panel.unit0"), 1);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Panel.unit1"), 2);
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.Panel.unit2"), 0);
    // The flag only changes the buttons: with it the same group can load as well as unload.
    r.m_bOtherRaceWarMachine = 1;
    f.Send(kRefreshContextMenu, 0, f.Record(r, 20));
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons"), 6) << "LOAD_UNLOAD";
    // Load and unload, the same in the group and the ferry menu.
    for (uint32_t dialog : {20u, 23u}) {
        CInfoExchange& record = dialog == 20 ? static_cast<CInfoExchange&>(g_cVehicleInfo) : g_cFerryLoadInfo;
        f.Send(kOpenContextMenu, 0, f.Record(record, static_cast<int>(dialog)));
        f.recorder.sent.clear();
        GUI_Hud::GetInstance()->OnFSCommand("GUI_CMD_LOAD", "3");
        GUI_Hud::GetInstance()->OnFSCommand("GUI_CMD_UNLOAD", "");
        ASSERT_EQ(f.recorder.sent.size(), 2u) << dialog;
        EXPECT_EQ(f.recorder.sent[0].type, 420u);
        EXPECT_EQ(f.recorder.sent[1].type, 419u);
    }
}

TEST(GuiHud, FoundationCartShowsArrivedOfNeeded)
{
    CHudFixture f;
    CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    r.Clear();
    r.m_bFoundationCart = 1;
    // Good 7, with 2 there and 6 needed; the second entry is empty and its field stays hidden.
    r.m_aEntries[0] = {7, 2, 6};
    r.m_iPioneersLoaded = 2;
    r.m_iPioneersNeeded = 3;
    f.Send(kOpenContextMenu, 0, f.Record(r, 21));
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox"), 1);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.good0.text"), "2/6");
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.good1"), 0);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.pioneers.txtAmount"), "2/3");
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.pioneers.img"), 47);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.Buttons"), 1);
    // The village cannot be founded while goods and pioneers are missing.
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnVillage"));
    // An empty cart hides the info box.
    r.Clear();
    f.Send(kRefreshContextMenu, 0, f.Record(r, 21));
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox"), 0);
}

TEST(GuiHud, FerryShowsEveryCountAndItsUnloadFlag)
{
    CHudFixture f;
    // Race 2 starts its people at picture 2 * 61 and its vehicles at 2 * 6, and the frames below
    // add the type to that.
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 2;
    CFerryLoadInfo& r = g_cFerryLoadInfo;
    r.Clear();
    r.m_iBowmen = 4;
    r.m_iCarts = 1;
    r.m_iPlacesUsed = 5;
    f.Send(kOpenContextMenu, 0, f.Record(r, 23));
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Homling1.image"), 2 * 61 + 32);
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Homling1.amount"), "4");
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.Homling0.amount"), "0") << "zero counts are shown";
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Homling2.image"), 2 * 61 + 41);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.Vehicle1.image"), 2 * 6 + 5);
    // The frame of the bar is the number of places used.
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.bar"), 5);
    EXPECT_FALSE(f.Enabled("HUD.ContextMenus.Buttons.btnUnload"));
    // Unloading depends on this flag and not on the cargo, which stays as it was.
    r.m_iLandInReach = 1;
    f.Send(kRefreshContextMenu, 0, f.Record(r, 23));
    EXPECT_TRUE(f.Enabled("HUD.ContextMenus.Buttons.btnUnload"));
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

TEST(GuiHud, JobOverviewTypesByRace)
{
    CHudFixture f;
    // Only the entries that differ by race are listed; the fixed ones are checked in the loop.
    // Race 3 and the impossible race 200 must both give the Roman types.
    const struct {
        int race;
        int e22, e23, e29, e31;
    } cases[] = {{0, 24, 22, 0, 35}, {1, 25, 26, 21, 38}, {2, 27, 28, 22, 41}, {3, 24, 22, 0, 35}, {200, 24, 22, 0, 35}};
    for (const auto& c : cases) {
        CPlayerManager::m_cPlayerInfos[0].m_iRace = c.race;
        // Emptied for every race, so that the types can only come from the command that follows.
        g_cHomlingStatisticInfo.Clear();
        GUI_Hud::GetInstance()->OnFSCommand("joboverview_sidebar", "");
        const auto& e = g_cHomlingStatisticInfo.m_aEntries;
        EXPECT_EQ(g_cHomlingStatisticInfo.m_iInfoKind, 29);
        EXPECT_EQ(e[0].m_iType, 1) << c.race;
        EXPECT_EQ(e[4].m_iType, 6) << c.race;  // forester after woodcutter
        EXPECT_EQ(e[20].m_iType, 56) << c.race;
        EXPECT_EQ(e[22].m_iType, c.e22) << c.race;
        EXPECT_EQ(e[23].m_iType, c.e23) << c.race;
        EXPECT_EQ(e[29].m_iType, c.e29) << c.race;
        EXPECT_EQ(e[31].m_iType, c.e31) << c.race;
        EXPECT_EQ(e[33].m_iType, 45) << c.race;
    }
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

TEST(GuiHud, MinimapMarkerDrawsTheMinimapAtItsScreenPoint)
{
    CHudFixture f;
    swfrt::character* marker = f.Clip("HUD.Minimap.MinimapImage.marker");
    ASSERT_NE(marker, nullptr);
    ShellLog().clear();
    // Calls the marker's display hook directly, as drawing the movie would, after the log was
    // cleared.
    marker->do_display_callback();
    const swfrt::matrix& m = marker->get_world_matrix();
    // The hook works from the marker's place in the whole movie. That is in twips, so it is
    // divided by 20, and 160 pixels are taken off the height.
    const std::string expect = "Gfx.MiniMap on," + std::to_string(static_cast<int>(m.m_[0][2] / 20)) + "," +
                               std::to_string(static_cast<int>(m.m_[1][2] / 20) - 160);
    ASSERT_EQ(ShellLog().size(), 1u);
    // Searching backwards from position 0 only matches at the start of the line. What follows the
    // "@" is not compared.
    EXPECT_EQ(ShellLog()[0].rfind(expect + "@", 0), 0u) << ShellLog()[0];
}

TEST(GuiHud, TopBarMenusTakeTouchesOnTheirInfoBox)
{
    CHudFixture f;
    swfrt::character* root = f.gui->GetMovie()->GetFlashRoot();
    // The soldier panel is opened with the top bar off, so its box must start in the hidden state.
    root->set_member("_bIsTopBarOn", swfrt::as_value(false));
    f.Send(kOpenContextMenu, 0, f.Record(g_cSoldierInfo, 18));
    swfrt::character* box = f.Clip("HUD.ContextMenus.InfoBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->get_handles_mouse());
    EXPECT_TRUE(f.OnLabel("HUD.ContextMenus.InfoBox", "hided"));
    // A release on it shows the top bar with the GUI's sound 7; the next
    // hides it again.
    CRecordingSounds sound;
    // The recorder is a local object, so the old sound manager is put back before the test ends.
    ISoundManager* saved = g_pSoundManager;
    g_pSoundManager = &sound;
    VazeziRU::Event e;
    e.character = box;
    e.name = "InfoBox";
    e.kind = VazeziRU::RELEASE;
    GUI_Hud::GetInstance()->OnEvent(e);
    swfrt::as_value on;
    EXPECT_TRUE(root->get_member("_bIsTopBarOn", &on) && on.to_bool());
    EXPECT_TRUE(f.OnLabel("HUD.ContextMenus.InfoBox", "show"));
    EXPECT_EQ(sound.effects, std::vector<int>{GuiSoundId(7)});
    // The same event again turns the bar off, and it plays a second sound.
    GUI_Hud::GetInstance()->OnEvent(e);
    EXPECT_TRUE(root->get_member("_bIsTopBarOn", &on) && !on.to_bool());
    EXPECT_TRUE(f.OnLabel("HUD.ContextMenus.InfoBox", "hide"));
    EXPECT_EQ(sound.effects.size(), 2u);
    g_pSoundManager = saved;
    f.Send(kOpenContextMenu, 0, f.Record(g_cStorageInfo, 6));
    EXPECT_FALSE(f.Clip("HUD.ContextMenus.InfoBox")->get_handles_mouse()) << "a building's box lets touches through";
}

TEST(GuiHud, MilitaryPlacesAndBarracksSlotsDrawWhatTheRecordsHold)
{
    CHudFixture f;
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 2;
    GuiServices().MilitaryPlaces = [](int top[5], int bottom[5]) {
        // Covers each kind of place: -1 gives frame 1, -2 gives frame 0, an empty 0 hides the
        // clip, and a positive type is a soldier's picture after the race's block, 2 * 61 + 30 for
        // instance.
        const int t[5] = {-1, -2, 0, 30, 0}, b[5] = {45, 0, 0, 0, -1};
        for (int i = 0; i < 5; ++i) {
            top[i] = t[i];
            bottom[i] = b[i];
        }
    };
    f.Send(kOpenContextMenu, 0, f.Record(g_cMilitaryBuildingInfo, 4));
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.top_0"), 1) << "WARRIOR_COMES";
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.top_1"), 0) << "WARRIOR_SEARCH";
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.top_2"), 0);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.top_3"), 2 * 61 + 30);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.bottom_0"), 2 * 61 + 45);
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.bottom_4"), 1);
    GuiServices().BarracksSlots = [](int goods[5], int amounts[5]) {
        for (int i = 0; i < 5; ++i) {
            // The first two slots hold goods 34 and 33; good 0 marks the others as empty, and
            // their fields are hidden although they have an amount.
            goods[i] = i < 2 ? 34 - i : 0;
            amounts[i] = i == 0 ? -3 : 4;
        }
    };
    f.Send(kOpenContextMenu, 0, f.Record(g_cBarracksInfo, 7));
    EXPECT_EQ(f.TextOf("HUD.ContextMenus.InfoBox.in_0.text"), "3") << "absolute amounts";
    EXPECT_EQ(f.Frame("HUD.ContextMenus.InfoBox.in_1.Goods"), 33);
    EXPECT_EQ(f.Visible("HUD.ContextMenus.InfoBox.in_2"), 0);
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
}

// A selected entity of a kind and type, and an engine whose moving
// entities step 5 pixels right at each look-up.
class CSelectedThing : public IEntity {
public:
    // Takes a free slot of the map object manager as its id, so the HUD can find it through the
    // selection. The cell is packed with y in the high and x in the low half.
    CSelectedThing(int kind, int type, int x, int y) : IEntity(CMapObjectMgr::GetFreeSlot())
    {
        m_uKind = static_cast<uint8_t>(kind);
        m_uType = static_cast<uint8_t>(type);
        m_iPosition = y << 16 | x;
    }
    SGfxObjectInfo* GetGfxInfos() override { return nullptr; }
};

class CMovingGfx : public CFakeGfxEngine {
public:
    CMovingGfx() : CFakeGfxEngine(true) {}
    // Each look-up moves the answer, so the position also counts the calls: a box that moves by
    // exactly 5 was looked up once in that frame.
    int GetMovingEntityScreenOffsets(int, int& sx, int& sy) override
    {
        sx = m_iX += 5;
        sy = 70;
        return 1;
    }
    int m_iX = 100;
};

TEST(GuiHud, InfoBoxFollowsCartsAndSitsOnBuildingsButNotOnWarships)
{
    CHudFixture f;
    CMovingGfx moving;
    // Replaces the fixture's engine for this test; the fixture's destructor clears the pointer
    // afterwards.
    g_pGfxEngine = &moving;
    const auto boxAt = [&] {
        const swfrt::matrix& m = f.Clip("HUD.ContextMenus.InfoBox")->get_matrix();
        return std::pair<int, int>(static_cast<int>(m.m_[0][2] / 20), static_cast<int>(m.m_[1][2] / 20));
    };
    {
        // Each entity lives in a block of its own and is gone before the next one is made and
        // selected.
        CSelectedThing cart(2, 5, 3, 4);
        CInputProcessor::m_vSelection = {cart.m_uId};
        f.Send(kOpenContextMenu, 0, f.Record(g_cVehicleLoadInfo, 21));
        EXPECT_EQ(GUI_Hud::GetInstance()->GetContextProc(), &GUI_Hud::GuiDlgVehicleLoadContextProc);
        const auto first = boxAt();
        f.gui->update(16);
        const auto second = boxAt();
        // The difference is compared and not the place itself, because opening the menu may
        // already have looked the position up.
        EXPECT_EQ(second.first, first.first + 5) << "one step per frame";
        EXPECT_EQ(second.second, 70);
    }
    {
        // The same kind as the cart but type 1, a warship. The engine would still give moving
        // positions, so an unmoved box shows that the HUD did not follow it.
        CSelectedThing ship(2, 1, 3, 4);
        CInputProcessor::m_vSelection = {ship.m_uId};
        f.Send(kOpenContextMenu, 0, f.Record(g_cVehicleInfo, 20));
        const auto before = boxAt();
        f.gui->update(16);
        EXPECT_EQ(boxAt(), before) << "a warship leaves the box where the movie put it";
    }
    {
        CSelectedThing house(8, 3, 20, 10);
        CInputProcessor::m_vSelection = {house.m_uId};
        f.Send(kOpenContextMenu, 0, f.Record(g_cStorageInfo, 6));
        int sx = 0, sy = 0;
        // The expected point comes from the same engine for the building's cell (20, 10), so the
        // check does not depend on how the engine works it out.
        moving.GetScreenOffsetsByMapIndices(20, 10, sx, sy);
        EXPECT_EQ(boxAt(), std::make_pair(sx, sy));
    }
    CInputProcessor::m_vSelection.clear();
}

} // namespace
