// The GUI manager over the game's menu movie: menus, taps through the
// event table, GUI events, textures, the control table and the cheat taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "GuiManagerFixture.h"
#include "guiswf/GuiSwfWriter.h"
#include "swf/bitmap_info.h"
#include "Menus/ControlTable.h"
#include "Menus/GuiMenus.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "swf/as_value.h"
#include "swf/character.h"
#include "swf/edit_text_character.h"
#include "swf/movie_def_impl.h"
#include "swf/player.h"
#include "swf/root.h"
#include "main/States/BriefingSettings.h"

namespace {

using namespace EventType;

// Gives -1 for a missing clip or member. A counter that does not exist therefore fails a
// before-and-after check: -1 before asks for 0 after, but -1 is read again.
double Member(swfrt::character* ch, const char* name)
{
    swfrt::as_value v;
    return ch && ch->get_member(name, &v) ? v.to_number() : -1;
}

// Hands the event straight to the manager and not through the engine, so the result is the
// manager's own answer whether it consumed it.
bool Send(CGuiManagerFixture& f, uint32_t type, uint32_t w = 0, uint32_t l = 0)
{
    CEvn_Event e(type, w, l);
    return f.gui->OnEvent(e);
}

// Presses and releases at the same point, then runs three updates so that the movie can act on the
// tap and the menus can change.
void Tap(CGuiManagerFixture& f, int x, int y)
{
    f.Touch(kTouchBegan, x, y);
    f.Touch(kTouchEnded, x, y);
    for (int i = 0; i < 3; ++i)
        f.gui->update(40);
}

// The order matters as well as the number, so the first, a middle and the last place are checked
// by name.
TEST(GuiManager, RegistersTheMenusInOrder)
{
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    ASSERT_EQ(f.gui->GetMenus().size(), 33u);
    EXPECT_STREQ(f.gui->GetMenus()[0]->GetName(), "Logos");
    EXPECT_STREQ(f.gui->GetMenus()[16]->GetName(), "HUD");
    EXPECT_STREQ(f.gui->GetMenus()[32]->GetName(), "MenuHistory");
    for (GUI_Base* menu : f.gui->GetMenus())
        EXPECT_TRUE(menu->IsRegistered()) << menu->GetName();
}

TEST(GuiManager, MissingOrDamagedMovieFailsTheLoad)
{
    TempDir dir;
    // Has the signature and a version byte of 8, but no valid body. The escape ends before the g,
    // which is not a hex digit.
    const std::string damaged = dir.Write("bad.swf", std::string("FWS\x08garbage"));
    // A well-formed movie whose one root clip belongs to none of the menus, so the load has to
    // fail for lack of menus and not for bad data.
    const std::string empty = dir.Write("empty.swf", GuiSwf::BuildOrThrow("root Other\n").bytes);
    for (const std::string& path : {dir.File("none.swf"), damaged, empty}) {
        CGUIManager gui;
        EXPECT_FALSE(gui.LoadSWF(path.c_str())) << path;
        CEvn_Event touch(kTouchBegan, 0, 0);
        EXPECT_FALSE(gui.OnEvent(touch));  // no movie: nothing consumed
    }
}

// Parses the file once and plays the result in two managers, one after the other. Each is compared
// with the fixture's manager, which loaded the same file itself.
TEST(GuiManager, AMovieReadOncePlaysInEachManagerAsIfItHadReadTheFile)
{
    CGuiManagerFixture f;
    ASSERT_TRUE(f.loaded);
    CGUIManager::SParsedMovie parsed;
    EXPECT_FALSE(CGUIManager::ParseSWF(f.dir.File("none.swf").c_str(), parsed));
    // A damaged movie or one without menus fails the play as it fails the load.
    const std::string damaged = f.dir.Write("bad.swf", std::string("FWS\x08garbage"));
    const std::string empty = f.dir.Write("empty.swf", GuiSwf::BuildOrThrow("root Other\n").bytes);
    for (const std::string& path : {damaged, empty}) {
        CGUIManager gui;
        // Either step may be the one that refuses the file. What counts is that the two together
        // do not succeed and leave the manager without a movie.
        EXPECT_FALSE(CGUIManager::ParseSWF(path.c_str(), parsed) && gui.LoadSWF(parsed)) << path;
        EXPECT_EQ(gui.GetMovie(), nullptr) << path;
    }
    ASSERT_TRUE(CGUIManager::ParseSWF(f.dir.File("GUI.swf").c_str(), parsed));
    // Taken before the first play, to be compared once the managers of both rounds have ended.
    const int readerHeap = parsed.reader->get_heap_size();
    const auto& lut = f.gui->GetTextureLUT();
    // The second round plays a movie that has been played before, so anything the first left in
    // the shared data would show up here.
    for (int round = 0; round < 2; ++round) {
        CGUIManager gui;
        ASSERT_TRUE(gui.LoadSWF(parsed)) << round;
        EXPECT_EQ(gui.GetMenus().size(), 33u) << round;
        ASSERT_EQ(gui.GetTextureLUT().size(), lut.size()) << round;
        for (size_t i = 0; i < lut.size(); ++i) {
            EXPECT_EQ(gui.GetTextureLUT()[i].name, lut[i].name) << i;
            EXPECT_EQ(gui.GetTextureLUT()[i].id, lut[i].id) << i;
            EXPECT_TRUE(gui.GetTextureLUT()[i].bitmap) << i;
        }
        // The movie must belong to a player of this manager and not to the reader that parsed it,
        // and its root clip must agree.
        swfrt::player* owner = gui.GetMovie()->GetRoot()->get_player();
        EXPECT_NE(owner, parsed.reader.get_ptr());
        EXPECT_EQ(gui.GetMovie()->GetFlashRoot()->get_player(), owner);
    }
    // The players of the plays are gone; the reader kept nothing of them.
    EXPECT_EQ(parsed.reader->get_heap_size(), readerHeap);
    EXPECT_EQ(parsed.reader->get_character_count(), 0);
}

// Goes from the splash screen to the main menu, into the options and back, by touches alone.
TEST(GuiManager, SplashTapOpensTheMainMenuAndItsButtonsPushAndPop)
{
    CGuiManagerFixture f;
    f.gui->SwitchMenu(GUI_Splash::GetInstance());
    EXPECT_TRUE(f.Touch(kTouchBegan, 240, 160));
    f.Touch(kTouchEnded, 240, 160);
    for (int i = 0; i < 3; ++i)
        f.gui->update(40);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
    Tap(f, 240, 186);  // btnOptions
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuOptions::GetInstance());
    // The options menu lies over the main menu, which stays on the stack as covered. The back
    // button then uncovers it, which gives ON_TOP_AGAIN and shows that it was not pushed anew.
    EXPECT_EQ(GUI_MenuMain::GetInstance()->m_iStatus, ZoreDA::COVERED);
    Tap(f, 80, 288);  // btnBack
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuMain::GetInstance());
    EXPECT_EQ(GUI_MenuMain::GetInstance()->m_iStatus, ZoreDA::ON_TOP_AGAIN);
}

// The loading screen shows the mission's brief, its story text, plain:
// the tags of its HTML are gone.
TEST(GuiManager, TheLoadingScreenShowsTheBriefWithoutItsTags)
{
    CGuiManagerFixture f;
    GuiServices().GetString = [](int id) { return id == 2301 ? "<p>Build <b>a</b> house</p>" : "other"; };
    // The briefing settings are global, so a copy is kept and put back at the end.
    const SBriefingSettings kept = g_cBriefingSettings;
    g_cBriefingSettings.m_iStoryTextId = 2301;
    f.gui->SwitchMenu(GUI_Loading::GetInstance());
    swfrt::character* brief = f.Clip("Loading.TextFields.txtBrief");
    ASSERT_NE(brief, nullptr);
    ASSERT_TRUE(brief->is(swfrt::AS_EDIT_TEXT));
    EXPECT_STREQ(static_cast<swfrt::edit_text_character*>(brief)->get_text().c_str(), "Build a house");
    g_cBriefingSettings = kept;
}

TEST(GuiManager, TouchOnNothingIsNotConsumedAndReleasesTheCapture)
{
    CGuiManagerFixture f;
    f.gui->SwitchMenu(GUI_Hud::GetInstance());
    EXPECT_FALSE(f.Touch(kTouchBegan, 240, 200));  // the HUD has nothing there
    // Only a press that something consumes takes the engine's capture, so after this one there is
    // none.
    EXPECT_EQ(f.engine->m_pCaptureHandle, nullptr);
    f.Touch(kTouchEnded, 240, 200);
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    EXPECT_TRUE(f.Touch(kTouchBegan, 240, 98));
    EXPECT_EQ(f.engine->m_pCaptureHandle, f.gui.get());
    f.Touch(kTouchEnded, 240, 98);
    EXPECT_EQ(f.engine->m_pCaptureHandle, nullptr);
    // A manager that ends while pressed leaves the engine no capture.
    EXPECT_TRUE(f.Touch(kTouchBegan, 240, 98));
    ASSERT_EQ(f.engine->m_pCaptureHandle, f.gui.get());
    // Destroys the manager between press and release. The engine lives on and must not be left
    // with a pointer to it.
    f.gui.reset();
    EXPECT_EQ(f.engine->m_pCaptureHandle, nullptr);
}

TEST(GuiManager, GameStartedSends488AndPassesOn)
{
    CGuiManagerFixture f;
    // The event is not consumed, so other handles get it too, although the manager has already
    // sent its own event with 1.
    EXPECT_FALSE(Send(f, kGameStarted));
    ASSERT_FALSE(f.recorder.sent.empty());
    EXPECT_EQ(f.recorder.sent.back().type, kGuiGameStarted);
    EXPECT_EQ(f.recorder.sent.back().wparam, 1u);
}

// The 1 sent along is kept as a won mission. The listed buttons are disabled while the minimap's
// stays usable.
TEST(GuiManager, MissionEndDisablesTheHudButtons)
{
    CGuiManagerFixture f;
    EXPECT_TRUE(Send(f, kMissionEnd, 1));
    EXPECT_TRUE(f.gui->GetMissionEndWon());
    for (const char* path : {"HUD.btnBuildings", "HUD.btnHomlings", "HUD.btnIGM", "HUD.btnCompressTime",
                             "HUD.ResourceBar.Panel.btnGoodsOverview"})
        EXPECT_FALSE(VazeziRU::IsSpriteEnabled(f.Clip(path))) << path;
    EXPECT_TRUE(VazeziRU::IsSpriteEnabled(f.Clip("HUD.btnMinimap")));
}

// The HUD clip counts the calls of its methods in members, and the test reads these. The count is
// taken anew for each row because the alert and the urgent message share one counter.
TEST(GuiManager, HudEventsCallTheHudMethods)
{
    CGuiManagerFixture f;
    swfrt::character* hud = f.Clip("HUD");
    const struct {
        uint32_t event;
        const char* counter;
    } cases[] = {{kOpenMinimap, "openMinimapCalls"},
                 {kCloseMinimap, "closeMinimapCalls"},
                 {kShowResourceBar, "showResourceBarCalls"},
                 {kHideResourceBar, "hideResourceBarCalls"},
                 {kMessageListAlert, "showMessagesCalls"},
                 {kMessageListUrgent, "showMessagesCalls"}};
    for (const auto& c : cases) {
        const double before = Member(hud, c.counter);
        EXPECT_TRUE(Send(f, c.event)) << c.event;
        EXPECT_EQ(Member(hud, c.counter), before + 1) << c.event;
    }
    // Consumed like the others but without a call: the counter still holds the 2 from the alert
    // and the urgent row.
    EXPECT_TRUE(Send(f, kMessageList));
    EXPECT_EQ(Member(hud, "showMessagesCalls"), 2);  // 621 opens no window
    EXPECT_FALSE(Send(f, 9999));
}

TEST(GuiManager, TexturesAreBoundByGroupAndPlaceholdersStayInTheTable)
{
    CGuiManagerFixture f;
    // A reference to the manager's own table, so the later checks see what each LoadTextures call
    // changed.
    const auto& lut = f.gui->GetTextureLUT();
    ASSERT_EQ(lut.size(), 5u);
    for (size_t i = 0; i < lut.size(); ++i) {
        // Placeholders are numbered from 1000 in table order, so the five entries hold 1000 to
        // 1004.
        EXPECT_EQ(lut[i].id, 1000 + static_cast<int>(i));
        EXPECT_FALSE(lut[i].bound);
        ASSERT_TRUE(lut[i].bitmap);
        EXPECT_EQ(lut[i].bitmap->get_texture_id(), 0);  // no placeholder reaches GL
    }
    f.gui->LoadTextures(1);  // textures 0, 3, 4
    // Changing the group does both halves: the new textures get their GL names, and those of the
    // old group are let go.
    f.gui->LoadTextures(3);  // binds 1 and 2, releases 0, 3 and 4
    EXPECT_TRUE(lut[1].bound);
    EXPECT_TRUE(lut[2].bound);
    EXPECT_EQ(lut[1].bitmap->get_texture_id(), lut[1].id);
    for (int i : {0, 3, 4}) {
        EXPECT_FALSE(lut[i].bound) << i;
        // The load used up 1000 to 1004, so a placeholder given out on release starts at 1005 at
        // the lowest.
        EXPECT_GE(lut[i].id, 1005) << i;  // a fresh placeholder
        EXPECT_EQ(lut[i].bitmap->get_texture_id(), 0) << i;
        // The released path has to be gone from the loaded set, which shows that the texture was
        // removed through the service and not just unbound.
        EXPECT_EQ(CGuiManagerFixture::s_mLoadedTextures.count(lut[i].path), 0u) << i;
    }
}

TEST(GuiManager, ATextureThatCannotLoadKeepsItsPlaceholder)
{
    CGuiManagerFixture f;
    const auto& lut = f.gui->GetTextureLUT();
    // Makes the loading service refuse this one path, while texture 2 of the same group can still
    // load.
    CGuiManagerFixture::s_sFailingTextures.insert(lut[1].path);
    f.gui->LoadTextures(3);
    EXPECT_FALSE(lut[1].bound);
    // Still the number from the load of the movie, 1001 for index 1: a failed load gives out no
    // fresh placeholder. The next texture is bound all the same, so one failure does not stop the
    // group.
    EXPECT_EQ(lut[1].id, 1001);
    EXPECT_TRUE(lut[2].bound);
}

TEST(GuiManager, EnableAllControlsSkipsTheMessageAndTimeControls)
{
    CGuiManagerFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    // The side bar's controls exist while their bar is shown: the soldiers'.
    ShowControl(f.gui->GetMovie(), "Sidebar.Warriors.btnSelect0");
    f.gui->GameEnableAllControls(0);
    // Switching the controls off also switches the map input off, and switching them on below
    // turns it on again.
    EXPECT_EQ(CGuiManagerFixture::s_iMapInput, 0);
    // Starts at 1 and so leaves out entry 0 of the table.
    for (int id = 1; id < kControlCount; ++id) {
        // These three ids must stay enabled when everything else is disabled.
        const bool kept = id == 106 || id == 107 || id == 111;
        const std::string path = s_sControlTypes[id].path;
        // Of the side bar's controls only 48 to 57 are on the page put on show above. The others
        // need another frame or page and are passed over.
        if (path.rfind("Sidebar.", 0) == 0 && (id < 48 || id > 57))
            continue;
        EXPECT_EQ(VazeziRU::IsSpriteEnabled(f.Clip(path.c_str())), kept) << id;
    }
    f.gui->GameEnableAllControls(1);
    EXPECT_EQ(CGuiManagerFixture::s_iMapInput, 1);
    EXPECT_TRUE(VazeziRU::IsSpriteEnabled(f.Clip("HUD.btnMinimap")));
}

TEST(GuiManager, TutorialStateTouchesOnlyTheMatchingControlsInATutorial)
{
    CGuiManagerFixture f;
    s_cTutorialGuiDisabledControls = STutorialControlSet();
    // Marks each control as disabled, so that which ones change depends on the name passed in and
    // not on the set.
    for (int id = 0; id < kControlCount; ++id)
        s_cTutorialGuiDisabledControls.Set(id, true);
    CGuiManagerFixture::s_bGameRunning = true;
    // A game runs but the tutorial flag is still off, so the call must change nothing although the
    // whole set is marked.
    f.gui->TutorialChangeControlsState("Sidebar.Warriors");  // not a tutorial
    EXPECT_TRUE(VazeziRU::IsSpriteEnabled(f.Clip(s_sControlTypes[48].path)));
    CGuiManagerFixture::s_bTutorial = true;
    // The soldiers' list page, then its detail page.
    for (const char* shown : {"Sidebar.Warriors.btnSelect0", "Sidebar.Warriors.btnUp1"}) {
        // The controls 48 to 63 are spread over two pages, so the call and the checks are repeated
        // with each page on show.
        ShowControl(f.gui->GetMovie(), shown);
        f.gui->TutorialChangeControlsState("Sidebar.Warriors");
        for (int id = 1; id < kControlCount; ++id) {
            const bool warriors = id >= 48 && id <= 63;
            swfrt::character* clip = f.Clip(s_sControlTypes[id].path);
            // A control that is not on the frame shown has no clip and is skipped, and so are
            // those of other side bars. The rest, such as the HUD's, must still be enabled
            // although they are marked in the set.
            if (clip && (warriors || std::string(s_sControlTypes[id].path).rfind("Sidebar.", 0) != 0))
                EXPECT_EQ(VazeziRU::IsSpriteEnabled(clip), !warriors) << id;
        }
    }
    // The set is global, so it is emptied again for the tests that follow.
    s_cTutorialGuiDisabledControls = STutorialControlSet();
}

TEST(GuiManager, TutorialMarksFollowTheEventsAndReplayAfterALoad)
{
    CGuiManagerFixture f;
    EXPECT_TRUE(Send(f, kTutorialMessage, 818, 1));
    EXPECT_TRUE(Send(f, kTutorialMarkedButton, 5));
    // Shows the arrow at control 3. The mark is kept as that control's path, which is expected to
    // be "HUD.btnBuildings".
    EXPECT_TRUE(Send(f, kTutorialRedArrow, 1, 3));
    EXPECT_EQ(f.gui->GetMarks().m_iSavedMessage, 818);
    EXPECT_EQ(f.gui->GetMarks().m_iSavedMarkedButton, 5);
    EXPECT_EQ(f.gui->GetMarks().m_sSavedRedArrowPath, "HUD.btnBuildings");
    EXPECT_TRUE(Send(f, kTutorialMessage, static_cast<uint32_t>(-1), 0));
    EXPECT_EQ(f.gui->GetMarks().m_iSavedMessage, 818);  // a negative id keeps the saved one
    // The replay is for a running tutorial, so both flags are set before it.
    CGuiManagerFixture::s_bGameRunning = CGuiManagerFixture::s_bTutorial = true;
    // Drops what the events above caused, so that the three counted next come from the replay
    // alone.
    f.recorder.sent.clear();
    // Sends the saved marks again as events: the message, then the button, then the arrow with its
    // control 3 in the second parameter.
    f.gui->TutorialSetControlsStateAfterLoad();
    ASSERT_EQ(f.recorder.sent.size(), 3u);
    EXPECT_EQ(f.recorder.sent[0].type, kTutorialMessage);
    EXPECT_EQ(f.recorder.sent[1].type, kTutorialMarkedButton);
    EXPECT_EQ(f.recorder.sent[2].type, kTutorialRedArrow);
    EXPECT_EQ(f.recorder.sent[2].lparam, 3u);
    // A first parameter of 0 takes the arrow away and clears the saved path, unlike the negative
    // message id, which keeps what was saved.
    EXPECT_TRUE(Send(f, kTutorialRedArrow, 0, 3));
    EXPECT_EQ(f.gui->GetMarks().m_sSavedRedArrowPath, "");
}

TEST(GuiManager, CheatTapsAreOffByDefault)
{
    CGuiManagerFixture f;
    // Taps count towards the code on the help menu, so it has to be on top for the check to mean
    // anything.
    f.gui->PushMenu(GUI_MenuHelp::GetInstance());
    f.Touch(kTouchEnded, 10, 10);
    EXPECT_EQ(f.gui->GetCheatCode(), 0);
    f.gui->SetCheatAccessCode(124);  // not nine digits of 1 to 3: still off
    f.Touch(kTouchEnded, 10, 10);
    EXPECT_EQ(f.gui->GetCheatCode(), 0);
}

TEST(GuiManager, ConfiguredCheatTapsKeepNineDigitsAndOpenTheMenu)
{
    CGuiManagerFixture f;
    f.gui->SetCheatAccessCode(312312123);
    f.gui->PushMenu(GUI_MenuHelp::GetInstance());
    const int taps[][2] = {{10, 10}, {470, 5}, {200, 200}};
    // The ten taps give the digits 2 3 1 2 3 1 2 3 1 2. Only the last nine are kept, so the first
    // 2 drops out and 312312312 remains.
    for (int i = 0; i < 10; ++i)
        f.Touch(kTouchEnded, taps[(i + 1) % 3][0], taps[(i + 1) % 3][1]);
    EXPECT_EQ(f.gui->GetCheatCode(), 312312312);
    // The digits 1, 2 and 3 push out the oldest three, which turns 312312312 into 312312123, the
    // configured code. The menu opens and the kept digits go back to 0.
    f.Touch(kTouchEnded, 10, 10);
    f.Touch(kTouchEnded, 470, 5);
    f.Touch(kTouchEnded, 200, 200);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuCheats::GetInstance());
    EXPECT_EQ(f.gui->GetCheatCode(), 0);
    f.gui->PopAll();
    f.Touch(kTouchEnded, 10, 10);  // away from the help menu the code resets
    EXPECT_EQ(f.gui->GetCheatCode(), 0);
}

} // namespace

namespace {

// The name must match as a whole: a folder in front or a further ending behind keeps an export out
// of the table, so one of the four is left.
TEST(GuiManagerTextures, OnlyTheFiveNamesBecomeGuiTextures)
{
    // The root clip "Logos" gives the movie a menu, without which the load would fail.
    CGuiManagerFixture f("root Logos\nexport ../texture0.pvr\nexport texture1.pvr.bak\nexport sub/texture2.pvr\n"
                         "export texture3.pvr\n");
    ASSERT_TRUE(f.loaded);
    ASSERT_EQ(f.gui->GetTextureLUT().size(), 1u);
    EXPECT_EQ(f.gui->GetTextureLUT()[0].name, "texture3.pvr");
    // The path is built from the data folder and the bare name, so it lies directly in the
    // fixture's folder.
    EXPECT_EQ(f.gui->GetTextureLUT()[0].path, f.dir.File("texture3.pvr"));
}

} // namespace
