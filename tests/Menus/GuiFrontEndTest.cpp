// The front end over the game's menu movie, driven by taps through the GUI
// manager's touch events: the splash and the main menu, the campaign
// choice and its lists with the progress gates, the Zovi Vurud list's
// glide, the briefing, the help pages and the scrolling pages.
#include <gtest/gtest.h>

#include "platform/DeviceFunctions.h"

#include <string>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "Menus/GuiMissionChoice.h"
#include "ShellTestSupport.h"
#include "baselib/EventTypes.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/PlayerManager.h"
#include "main/States/BriefingSettings.h"
#include "swf/as_value.h"
#include "swf/character.h"

namespace {

using namespace EventType;

// The ClearTouches hook set below captures nothing, so it counts here at namespace scope. Each
// fixture starts the count at 0 again.
int s_iTouchesCleared = 0;
// The text behind string id 5002. The fixture does not empty it, so a test that needs a long text
// clears it before appending.
std::string s_sLongStory;

// Turns a string id into a text that shows the id, so a test can read from a text field which
// string the menu asked for: 2045 becomes "s2045".
const char* FrontEndString(int id)
{
    // One buffer serves every call, so a returned pointer is good only until the next id is asked
    // for.
    static std::string text;
    if (id == 5002)
        return s_sLongStory.c_str();
    text = "s" + std::to_string(id);
    return text.c_str();
}

// Puts the front end on top of the GUI manager's fixture with known settings, progress and
// briefing record. These are globals that outlive a test, so the constructor sets them and the
// destructor puts them back, whatever a test left in them.
struct CFrontEndFixture : CGuiManagerFixture {
    CFrontEndFixture()
    {
        ResetSettingsToBuiltIn();
        s_iTouchesCleared = 0;
        GuiServices().ClearTouches = [] { ++s_iTouchesCleared; };
        GuiServices().GetString = FrontEndString;
        g_cBriefingSettings = SBriefingSettings();
        // Runs after the settings reset because it writes into the same settings. The test then
        // starts with one open Roman mission and nothing else.
        Progress(1, 0, 0, 0);
    }
    ~CFrontEndFixture()
    {
        // A test may leave a game set-up behind. Deleting a null pointer does nothing, so this
        // also serves the tests that made none; clearing the pointer afterwards keeps the next
        // test from seeing a freed object.
        delete g_pGameType;
        g_pGameType = nullptr;
        g_cBriefingSettings = SBriefingSettings();
        CPlayerManager::m_iLocalPlayer = 0;
        CPlayerManager::m_cPlayerInfos[0].m_iRace = 0;
        // The queue and the switch flag are static. A state queued by a menu command would
        // otherwise still be waiting when the next test counts the queue.
        CGameStateHandler::m_listQueuedStates.clear();
        CGameStateHandler::m_bWantSwitch = 0;
        ResetSettingsToBuiltIn();
    }
    // Each number is how many missions of that campaign are open, counted from its first.
    // Progress(6, 2, 0, 0) opens Viking missions 0 and 1 and keeps mission 2 locked. Calling it
    // again replaces all four values, which is how a test overrides the constructor's fresh
    // progress.
    static void Progress(int roman, int viking, int maya, int dark)
    {
        const int p[4] = {roman, viking, maya, dark};
        for (int i = 0; i < 4; ++i)
            CGameSettings::m_uiCampaignSave[i] = static_cast<uint8_t>(p[i]);
    }
    // Steps the GUI by updates of 16, three of them unless the test needs a longer run such as a
    // glide.
    void Frames(int n = 3)
    {
        for (int i = 0; i < n; ++i)
            gui->update(16);
    }
    // A whole tap at a screen point. The update between press and release gives the movie one
    // frame with the finger down, and the frames after it let the command and any menu change take
    // effect before the test looks.
    void Tap(int x, int y)
    {
        Touch(kTouchBegan, x, y);
        gui->update(16);
        Touch(kTouchEnded, x, y);
        Frames();
    }
    // Frames count from 0. A missing clip gives -1, so an expected frame 0 cannot be met by a
    // wrong path.
    int Frame(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch ? ch->get_current_frame() : -1;
    }
    // True needs both an existing clip and an enabled one; a path that finds nothing reads as not
    // enabled.
    bool Enabled(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch && VazeziRU::IsSpriteEnabled(ch);
    }
    // The vertical place of a clip in its parent, in the movie's twips, 20 to a pixel. The huge
    // negative value for a missing clip lies far from every position the tests expect.
    float Y(const char* path)
    {
        swfrt::character* ch = Clip(path);
        return ch ? ch->get_matrix().m_[1][2] : -1e9f;
    }
    // Changes only the vertical shift of a copied matrix and sets it back, so scale and horizontal
    // place stay. The value is in twips. A failed ASSERT returns from this helper only, not from
    // the calling test.
    void SetY(const char* path, float y)
    {
        swfrt::character* ch = Clip(path);
        ASSERT_NE(ch, nullptr) << path;
        swfrt::matrix m = ch->get_matrix();
        m.m_[1][2] = y;
        ch->set_matrix(m);
    }
    // Counts over everything recorded so far, so a test that wants the events of one step clears
    // the recorder just before it. The comparison adds 1 or 0.
    int Count(uint32_t type) const
    {
        int n = 0;
        for (const SSentEvent& e : recorder.sent)
            n += e.type == type;
        return n;
    }
    GUI_Base* Top() { return gui->GetCurrentMenu(); }

    // As a member it exists before the constructor body resets the settings and lives until the
    // destructor body has reset them again.
    CDataFolderScope data{false};
};

TEST(GuiFrontEnd, OnlyTheReleaseOnTheSplashOpensTheMainMenu)
{
    CFrontEndFixture f;
    // Every check below reads clips of the movie, so the test stops here if it could not be
    // loaded.
    ASSERT_TRUE(f.loaded);
    f.gui->SwitchMenu(GUI_Splash::GetInstance());
    f.Touch(kTouchBegan, 60, 300);
    f.Frames();
    EXPECT_EQ(f.Top(), GUI_Splash::GetInstance()) << "a press does nothing";
    EXPECT_EQ(s_iTouchesCleared, 0);
    // The release comes as a step of its own after three frames of holding, so the menu change can
    // be put down to it alone.
    f.Touch(kTouchEnded, 60, 300);
    f.Frames();
    EXPECT_EQ(f.Top(), GUI_MenuMain::GetInstance());
    EXPECT_EQ(s_iTouchesCleared, 1) << "no tracked touch is left";
    // The front end's texture group: textures 0, 1, 2 and 4.
    EXPECT_EQ(CGuiManagerFixture::s_mLoadedTextures.size(), 4u);
    // The set holds full paths. Size 4 above and the absence of this one path together show that
    // texture 3 was left out.
    EXPECT_EQ(CGuiManagerFixture::s_mLoadedTextures.count(f.dir.Path() + "/texture3.pvr"), 0u);
}

TEST(GuiFrontEnd, TheGermanSplashAndLogoShowTheirSecondFrame)
{
    // Language 2 is the German one; 0 and 5 stand on either side of it to show that other
    // languages keep the first frame.
    for (int language : {0, 2, 5}) {
        SCOPED_TRACE(language);
        CFrontEndFixture f;
        // Set after the fixture, whose constructor resets the settings, and before the menu is
        // opened.
        CGameSettings::m_iLanguage = language;
        f.gui->SwitchMenu(GUI_Splash::GetInstance());
        EXPECT_EQ(f.Frame("Splash.bg"), language == 2 ? 1 : 0);
        f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
        EXPECT_EQ(f.Frame("MenuMain.logo"), language == 2 ? 1 : 0);
    }
}

TEST(GuiFrontEnd, AfterTheMoreGamesCommandTapsAreIgnored)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    // The command is given straight to the movie, just as one of its buttons would send it.
    f.gui->GetMovie()->FSCommand("CallIGP", "");
    ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 1u);
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    EXPECT_FALSE(f.gui->IsInputEnabled());
    // The point is that of the play button, which opens the campaign choice in the next test.
    // Touch reports false while input is off, and the main menu staying on top confirms that the
    // tap went nowhere.
    EXPECT_FALSE(f.Touch(kTouchBegan, 240, 98));
    f.Touch(kTouchEnded, 240, 98);
    f.Frames();
    EXPECT_EQ(f.Top(), GUI_MenuMain::GetInstance()) << "the play button took no tap";
}

// Fresh progress: only the Roman campaign and its first tutorial are open.
TEST(GuiFrontEnd, FreshProgressOpensOnlyTheFirstRomanMission)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    f.Tap(240, 98);  // play
    ASSERT_EQ(f.Top(), GUI_MenuCampaign::GetInstance());
    EXPECT_TRUE(f.Enabled("MenuCampaign.btnCamp1"));
    for (const char* locked : {"MenuCampaign.btnCamp2", "MenuCampaign.btnCamp3", "MenuCampaign.btnCamp4"})
        EXPECT_FALSE(f.Enabled(locked)) << locked;
    // The same point opens the Viking list in a later test where that campaign has progress, so
    // only the lock can hold it back here.
    f.Tap(240, 142);  // the Viking campaign: locked
    EXPECT_EQ(f.Top(), GUI_MenuCampaign::GetInstance());
    f.Tap(240, 98);
    ASSERT_EQ(f.Top(), GUI_MenuCampaignRoman::GetInstance());
    // Races count from 1 in the briefing record: 1 Roman, 2 Viking, 4 the dark campaign.
    EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, 1);
    EXPECT_TRUE(f.Enabled("MenuCampaignRoman.btnMission1"));
    // Buttons are numbered from 1 but missions from 0, so button 1 leads to mission 0 below.
    for (int i = 2; i <= 6; ++i)
        EXPECT_FALSE(f.Enabled(("MenuCampaignRoman.btnMission" + std::to_string(i)).c_str())) << i;
    f.Tap(240, 142);  // the second tutorial: locked
    EXPECT_EQ(f.Count(kShowBriefing), 0);
    f.Tap(240, 98);
    // The recorder was not cleared since the locked tap, so a count of 1 belongs to this tap
    // alone.
    EXPECT_EQ(f.Count(kShowBriefing), 1);
    EXPECT_EQ(g_cBriefingSettings.m_iMission, 0);
    EXPECT_EQ(g_cBriefingSettings.m_iBriefingType, SBriefingSettings::kTypeTutorial);
}

TEST(GuiFrontEnd, RomanTutorialsThenCampaignMissions)
{
    CFrontEndFixture f;
    CFrontEndFixture::Progress(6, 0, 0, 0);
    f.gui->SwitchMenu(GUI_MenuCampaignRoman::GetInstance());
    // The left column, x 240, holds missions 0 to 2 as tutorials, type 4; the right column, x 410,
    // holds missions 3 to 5 as campaign missions, type 3. All six are open with a progress of 6.
    const struct {
        int x, y, mission, type;
    } rows[] = {{240, 98, 0, 4}, {240, 142, 1, 4}, {240, 186, 2, 4},
                {410, 98, 3, 3}, {410, 142, 4, 3}, {410, 186, 5, 3}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mission);
        f.recorder.sent.clear();
        // Mission 0 is a valid expected value, so the record starts each row at -1 to show that
        // the tap wrote it. The list is not reopened between rows: choosing a mission only sends
        // the event and leaves the list on top.
        g_cBriefingSettings.m_iMission = -1;
        f.Tap(r.x, r.y);
        EXPECT_EQ(f.Count(kShowBriefing), 1);
        EXPECT_EQ(g_cBriefingSettings.m_iMission, r.mission);
        EXPECT_EQ(g_cBriefingSettings.m_iBriefingType, r.type);
    }
}

TEST(GuiFrontEnd, TheVikingListShowsItsTitlesAndItsProgress)
{
    CFrontEndFixture f;
    CFrontEndFixture::Progress(6, 2, 0, 0);
    f.gui->SwitchMenu(GUI_MenuCampaign::GetInstance());
    EXPECT_TRUE(f.Enabled("MenuCampaign.btnCamp2"));
    f.Tap(240, 142);
    ASSERT_EQ(f.Top(), GUI_MenuCampaign3x3::GetInstance());
    EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, 2);
    EXPECT_EQ(f.Frame("MenuCampaign3x3.image"), 1);
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // The titles are consecutive string ids: i = 1 gives 2027 and i = 3 gives 2029.
        EXPECT_EQ(f.TextOf(("MenuCampaign3x3.textMission" + n).c_str()), "s" + std::to_string(2026 + i));
        EXPECT_EQ(f.Enabled(("MenuCampaign3x3.btnMission" + n).c_str()), i <= 2) << i;
    }
    // The middle row is the last open one at a progress of 2, and gives mission 1.
    f.Tap(240, 142);
    EXPECT_EQ(f.Count(kShowBriefing), 1);
    EXPECT_EQ(g_cBriefingSettings.m_iMission, 1);
    EXPECT_EQ(g_cBriefingSettings.m_iBriefingType, SBriefingSettings::kTypeCampaign);
}

// Commands of a damaged or foreign movie choose nothing locked or unknown.
TEST(GuiFrontEnd, OnlyUnlockedMissionsAndKnownCampaignsAreChosen)
{
    CFrontEndFixture f;
    // Four Roman, three Viking and five dark missions are open. The highest valid arguments are
    // therefore 3, 2 and 4, and the rows test each limit with the number on both sides of it.
    CFrontEndFixture::Progress(4, 3, 0, 5);
    // The malformed arguments are chosen so that a loose reading would pass: "2x" starts with an
    // open mission number, an empty text read as 0 would be the open first mission, and
    // 99999999999 does not fit a 32-bit int.
    const struct {
        GUI_Base* menu;
        const char* command;
        const char* argument;
        bool chosen;
    } rows[] = {
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "3", true},
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "4", false},
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "-1", false},
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "2x", false},
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "", false},
        {GUI_MenuCampaignRoman::GetInstance(), "ShowBriefing", "99999999999", false},
        {GUI_MenuCampaign3x3::GetInstance(), "ShowBriefing", "2", true},
        {GUI_MenuCampaign3x3::GetInstance(), "ShowBriefing", "3", false},
        {GUI_MenuCampaignDark::GetInstance(), "ShowBriefing", "4", true},
        {GUI_MenuCampaignDark::GetInstance(), "ShowBriefing", "5", false},
        {GUI_MenuCampaignDark::GetInstance(), "ShowBriefing", "12", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.menu->GetName()) + " " + r.argument);
        g_cBriefingSettings = SBriefingSettings();
        // Race 2 lets the 3x3 list go by the Viking progress of 3, which makes "2" its last open
        // mission and "3" its first locked one.
        g_cBriefingSettings.m_iCampaignRace = 2;
        f.gui->SwitchMenu(r.menu);
        f.recorder.sent.clear();
        f.gui->GetMovie()->FSCommand(r.command, r.argument);
        EXPECT_EQ(f.Count(kShowBriefing), r.chosen ? 1 : 0);
        // The record was made fresh for this row, so a refused command must leave mission 0 in it.
        // The chosen rows are not checked here, as they do write the record.
        if (!r.chosen)
            EXPECT_EQ(g_cBriefingSettings.m_iMission, 0) << "the record stays";
    }
    f.gui->SwitchMenu(GUI_MenuCampaign::GetInstance());
    for (const char* k : {"4", "-1", "x", "1.5"}) {
        // Race 0 belongs to no campaign, so any accepted command would show. "4" is refused
        // although race 4 exists and has open missions: the argument is not the race number
        // itself.
        g_cBriefingSettings.m_iCampaignRace = 0;
        f.gui->GetMovie()->FSCommand("SetCampaignType", k);
        EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, 0) << k;
        EXPECT_EQ(f.Top(), GUI_MenuCampaign::GetInstance()) << k;
    }
}

TEST(GuiFrontEnd, TheDarkIntroductionShowsOnceAndIsSaved)
{
    CFrontEndFixture f;
    CFrontEndFixture::Progress(6, 3, 3, 1);
    // With the flag at 0 the tap on the dark campaign must go through the introduction before its
    // mission list.
    CGameSettings::m_iDarkIntroShowed = 0;
    f.gui->SwitchMenu(GUI_MenuCampaign::GetInstance());
    f.Tap(240, 230);
    ASSERT_EQ(f.Top(), GUI_MenuHistory::GetInstance());
    EXPECT_EQ(GUI_MenuHistory::GetInstance()->GetType(), GUI_MenuHistory::kIntro);
    EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, 4);
    EXPECT_EQ(f.TextOf("MenuHistory.Area.Text"), "s2045");
    EXPECT_EQ(f.TextOf("MenuHistory.txtCaption"), "s818");
    // The value in memory is cleared before loading, so the 1 found afterwards can only come from
    // the saved settings.
    CGameSettings::m_iDarkIntroShowed = 0;
    CGameSettings::Load();
    EXPECT_EQ(CGameSettings::m_iDarkIntroShowed, 1) << "saved at once";
    f.Tap(400, 288);  // next
    EXPECT_EQ(f.Top(), GUI_MenuCampaignDark::GetInstance());
    // The flag is now set, so the same tap skips the introduction.
    f.gui->SwitchMenu(GUI_MenuCampaign::GetInstance());
    f.Tap(240, 230);
    EXPECT_EQ(f.Top(), GUI_MenuCampaignDark::GetInstance()) << "the second time the list at once";
}

TEST(GuiFrontEnd, TheDarkListGlidesOntoItsRowsOnceLetGo)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuCampaignDark::GetInstance());
    const char* list = "MenuCampaignDark.MissionList";
    f.gui->update(16);
    EXPECT_EQ(f.Y(list), 0);
    EXPECT_EQ(f.Frame("MenuCampaignDark.ArrowUp"), 0);
    EXPECT_EQ(f.Frame("MenuCampaignDark.ArrowDown"), 1);
    // Rows are 51 pixels or 1020 twips high. From -1100 the nearest row edge is -1020, and the
    // list moves there by 20 twips a frame: four steps, then two more frames that show it rests
    // without overshooting.
    f.SetY(list, -1100);
    for (float y : {-1080.f, -1060.f, -1040.f, -1020.f, -1020.f, -1020.f}) {
        f.gui->update(16);
        EXPECT_EQ(f.Y(list), y);
    }
    // The first two starts lie outside the list's range. Pulled down to 510 it returns to the top
    // at 0; pulled up to -7500 it returns to -7140, which is seven rows of 1020.
    const struct {
        float from, to;
    } rest[] = {{510, 0}, {-7500, -7140}, {-510, -960}};
    for (const auto& r : rest) {
        f.SetY(list, r.from);
        // At 20 twips a frame, 40 frames cover 800 twips, more than the longest way here, 510.
        f.Frames(40);
        EXPECT_EQ(f.Y(list), r.to) << r.from;
    }
    // At the lowest resting place only the way up is left, so the arrows show the opposite of what
    // they did at the top.
    f.SetY(list, -7140);
    f.gui->update(16);
    EXPECT_EQ(f.Frame("MenuCampaignDark.ArrowUp"), 1);
    EXPECT_EQ(f.Frame("MenuCampaignDark.ArrowDown"), 0);
    // Held by a finger, it stays where the finger puts it.
    f.Clip("MenuCampaignDark")->set_member("_bIsDragState", swfrt::as_value(true));
    f.SetY(list, -1100);
    f.Frames(5);
    EXPECT_EQ(f.Y(list), -1100);
    f.Clip("MenuCampaignDark")->set_member("_bIsDragState", swfrt::as_value(false));
}

// A finger on a row drags the list and chooses nothing; a tap chooses.
TEST(GuiFrontEnd, AFingerOnARowDragsTheDarkListATapChoosesIt)
{
    CFrontEndFixture f;
    CFrontEndFixture::Progress(6, 3, 3, 12);
    f.gui->SwitchMenu(GUI_MenuCampaignDark::GetInstance());
    const char* list = "MenuCampaignDark.MissionList";
    f.Touch(kTouchBegan, 240, 200);
    f.gui->update(16);
    // Six moves of 10 pixels, each with its own frame, so that the movie sees a drag and not one
    // jump.
    for (int step = 1; step <= 6; ++step) {
        f.Touch(kTouchMoved, 240, 200 - 10 * step);
        f.gui->update(16);
    }
    // The movie's own drag flag is the one that holds the glide back in the test above, so it must
    // be set during the drag and cleared by the release.
    swfrt::as_value dragging;
    ASSERT_TRUE(f.Clip("MenuCampaignDark")->get_member("_bIsDragState", &dragging));
    EXPECT_TRUE(dragging.to_bool());
    EXPECT_EQ(f.Y(list), -60 * 20) << "the list follows the finger";
    f.Touch(kTouchEnded, 240, 140);
    // From -1200 to the row edge at -1020 are 180 twips, nine frames of gliding; the rest only
    // confirm that it stays there.
    f.Frames(40);
    ASSERT_TRUE(f.Clip("MenuCampaignDark")->get_member("_bIsDragState", &dragging));
    EXPECT_FALSE(dragging.to_bool());
    EXPECT_EQ(f.Count(kShowBriefing), 0) << "a drag is no choice";
    EXPECT_EQ(f.Y(list), -1020) << "glided onto the second row";
    // Row 4 lies at 40 + 3 * 51 - 51 pixels now.
    f.Tap(240, 40 + 2 * 51 + 20);
    EXPECT_EQ(f.Count(kShowBriefing), 1);
    EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, 4);
    EXPECT_EQ(g_cBriefingSettings.m_iMission, 3);
}

TEST(GuiFrontEnd, BriefingArrowsFollowTheStory)
{
    CFrontEndFixture f;
    s_sLongStory.clear();
    // 80 times 22 characters make 1760, enough to be taller than the visible story area.
    for (int i = 0; i < 80; ++i)
        s_sLongStory += "a story of many words ";
    g_cBriefingSettings.m_iTitleTextId = 5001;
    g_cBriefingSettings.m_iStoryTextId = 5001;
    f.gui->SwitchMenu(GUI_MenuBriefing::GetInstance());
    EXPECT_EQ(f.TextOf("MenuBriefing.txtTitle"), "s5001");
    f.gui->update(16);
    EXPECT_EQ(f.Y("MenuBriefing.BriefStory"), 50 * 20);
    EXPECT_EQ(f.Frame("MenuBriefing.ArrowUp"), 0);
    EXPECT_EQ(f.Frame("MenuBriefing.ArrowDown"), 0) << "a short story fits";
    // The menu takes the story id when it is opened, so the record is changed first and the menu
    // switched to again.
    g_cBriefingSettings.m_iStoryTextId = 5002;
    f.gui->SwitchMenu(GUI_MenuBriefing::GetInstance());
    f.gui->update(16);
    EXPECT_EQ(f.Frame("MenuBriefing.ArrowUp"), 0);
    EXPECT_EQ(f.Frame("MenuBriefing.ArrowDown"), 1) << "a tall story goes on below";
    // One pixel above the starting place of 50 is already enough to offer the way up.
    f.SetY("MenuBriefing.BriefStory", 49 * 20);
    f.gui->update(16);
    EXPECT_EQ(f.Frame("MenuBriefing.ArrowUp"), 1);
}

TEST(GuiFrontEnd, BriefingBackAndPlay)
{
    CFrontEndFixture f;
    CFrontEndFixture::Progress(6, 3, 3, 12);
    const struct {
        int race, mission, type;
        GUI_Base* list;
        uint32_t start;
    } rows[] = {
        {1, 1, 4, GUI_MenuCampaignRoman::GetInstance(), kStartTutorial},
        {1, 4, 3, GUI_MenuCampaignRoman::GetInstance(), kStartCampaignMission},
        {2, 2, 3, GUI_MenuCampaign3x3::GetInstance(), kStartCampaignMission},
        {4, 11, 3, GUI_MenuCampaignDark::GetInstance(), kStartCampaignMission},
    };
    for (const auto& r : rows) {
        // The trace packs both numbers into one: race 4 with mission 11 reads 411.
        SCOPED_TRACE(r.race * 100 + r.mission);
        g_cBriefingSettings.m_iCampaignRace = r.race;
        g_cBriefingSettings.m_iMission = r.mission;
        g_cBriefingSettings.m_iBriefingType = r.type;
        f.gui->SwitchMenu(GUI_MenuBriefing::GetInstance());
        // Cleared after the menu change, so that only what the play button sends is counted.
        f.recorder.sent.clear();
        f.Tap(400, 288);  // play
        EXPECT_EQ(f.Count(r.start), 1);
        // The line above finds the expected start once; a sum of 1 rules out that the other kind
        // was sent as well.
        EXPECT_EQ(f.Count(kStartTutorial) + f.Count(kStartCampaignMission), 1);
        // The start event is only recorded here, so the test makes the set-up itself. The
        // briefing's back button takes it over: it must delete the object and clear the pointer.
        // If it does not, the fixture's destructor cleans up.
        g_pGameType = new CGameType();
        f.Tap(80, 288);  // back
        EXPECT_EQ(g_pGameType, nullptr) << "the set-up is gone";
        EXPECT_EQ(f.Top(), r.list);
        f.gui->SwitchMenu(GUI_MenuBriefing::GetInstance());
        f.Tap(80, 288);  // back without a set-up
        EXPECT_EQ(f.Top(), r.list);
    }
    // A locked mission in the record starts nothing.
    CFrontEndFixture::Progress(1, 0, 0, 0);
    // Mission 4 would be a valid Roman campaign mission, but only mission 0 is open now. The
    // briefing has to check the progress itself and not rely on the list that led to it.
    g_cBriefingSettings.m_iCampaignRace = 1;
    g_cBriefingSettings.m_iMission = 4;
    g_cBriefingSettings.m_iBriefingType = 3;
    f.gui->SwitchMenu(GUI_MenuBriefing::GetInstance());
    f.recorder.sent.clear();
    f.Tap(400, 288);
    EXPECT_EQ(f.Count(kStartTutorial) + f.Count(kStartCampaignMission), 0);
}

TEST(GuiFrontEnd, HelpPagesTurnRoundAndBackLeaves)
{
    CFrontEndFixture f;
    f.gui->SwitchMenu(GUI_MenuMain::GetInstance());
    f.Tap(240, 230);  // about
    ASSERT_EQ(f.Top(), GUI_MenuInfo::GetInstance());
    f.Tap(240, 98);  // help
    ASSERT_EQ(f.Top(), GUI_MenuHelp::GetInstance());
    GUI_MenuHelp* help = GUI_MenuHelp::GetInstance();
    EXPECT_EQ(f.TextOf("MenuHelp.pagenum"), "1 / 35");
    // Going back from the first page wraps to the last, and the next tap wraps forward again. The
    // content clip's frame is the page counted from 0, so page 35 is frame 34.
    f.Tap(60, 288);  // previous
    EXPECT_EQ(f.TextOf("MenuHelp.pagenum"), "35 / 35");
    EXPECT_EQ(f.Frame("MenuHelp.Content"), 34);
    f.Tap(430, 288);  // next
    EXPECT_EQ(f.TextOf("MenuHelp.pagenum"), "1 / 35");
    EXPECT_EQ(help->GetPage(), 0);
    // The argument counts from 1 and the page from 0, so "13" gives 12. Values below the range end
    // at page 0 and those above it at 34, even when they do not fit an int.
    const struct {
        const char* argument;
        int page;
    } goTo[] = {{"0", 0}, {"-3", 0}, {"1", 0}, {"13", 12}, {"35", 34}, {"99", 34}, {"99999999999999", 34}};
    for (const auto& g : goTo) {
        f.gui->GetMovie()->FSCommand("GoTo", g.argument);
        EXPECT_EQ(help->GetPage(), g.page) << g.argument;
    }
    // Back has two steps. From a later page it returns to the first page and stays in the help;
    // only from the first page does it leave the menu.
    f.gui->GetMovie()->FSCommand("GoTo", "13");
    f.Tap(240, 288);  // back
    EXPECT_EQ(f.Top(), GUI_MenuHelp::GetInstance());
    EXPECT_EQ(help->GetPage(), 0);
    EXPECT_EQ(f.TextOf("MenuHelp.pagenum"), "1 / 35");
    f.Tap(240, 288);
    EXPECT_EQ(f.Top(), GUI_MenuInfo::GetInstance());
    // The help must have been taken off the stack and not covered by a new information page, which
    // leaves two menus.
    ASSERT_EQ(f.gui->GetMovie()->GetStack().size(), 2u) << "the main menu below the information page";
}

// Reads a number from the movie's global object, reached through the help clip. A missing object
// or variable gives -1, which differs from the offset 0 that the test expects outside a game.
double Global(CFrontEndFixture& f, const char* name)
{
    swfrt::as_value v;
    swfrt::as_object* global = f.Clip("MenuHelp")->get_global();
    return global && global->get_member(name, &v) ? v.to_number() : -1;
}

TEST(GuiFrontEnd, HelpPicturesFollowTheRaceInAGame)
{
    CFrontEndFixture f;
    CPlayerManager::m_iLocalPlayer = 0;
    // Set before the first opening, so the zeros below show that the race is ignored while no game
    // runs.
    CPlayerManager::m_cPlayerInfos[0].m_iRace = 2;
    f.gui->SwitchMenu(GUI_MenuHelp::GetInstance());
    EXPECT_EQ(Global(f, "_iRaceOffsetHomlings"), 0) << "the front end shows the first race";
    EXPECT_EQ(Global(f, "_iRaceOffsetVehicles"), 0);
    EXPECT_EQ(Global(f, "_iRaceOffsetBuildings"), 0);
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->SwitchMenu(GUI_MenuPause::GetInstance());
    f.Tap(240, 274);  // the pause menu's help
    ASSERT_EQ(f.Top(), GUI_MenuHelp::GetInstance());
    // The offsets are the race times the pictures per race: 2 * 61 homlings, 2 * 6 vehicles and 2
    // * 80 buildings.
    EXPECT_EQ(Global(f, "_iRaceOffsetHomlings"), 122);
    EXPECT_EQ(Global(f, "_iRaceOffsetVehicles"), 12);
    EXPECT_EQ(Global(f, "_iRaceOffsetBuildings"), 160);
    // The help is on its first page, so a single back leaves it.
    f.Tap(240, 288);
    EXPECT_EQ(f.Top(), GUI_MenuPause::GetInstance()) << "back to the pause menu";
}

TEST(GuiFrontEnd, CreditsDriftAtHalfSpeedAndTheStoryWaitsAfterAWrap)
{
    CFrontEndFixture f;
    f.gui->PushMenu(GUI_MenuCredits::GetInstance());
    EXPECT_EQ(f.TextOf("MenuCredits.Area.Text"), "s2161");
    GUI_MenuCredits* credits = GUI_MenuCredits::GetInstance();
    // Its places take the game's name and the version; nothing else of the
    // text is a conversion.
    GuiServices().GetString = [](int id) { return id == 2161 ? "%s %s %n%x%s" : FrontEndString(id); };
    f.gui->SwitchMenu(credits);
    EXPECT_EQ(f.TextOf("MenuCredits.Area.Text"), std::string("s2159 ") + GetBundleVersion() + " %n%x%s");
    // Put back before the menu is opened again, since the text is taken on opening and the later
    // checks expect the plain strings.
    GuiServices().GetString = FrontEndString;
    f.gui->SwitchMenu(credits);
    // Opening the menu puts the text at 280 pixels; each update then takes off half a pixel.
    EXPECT_FLOAT_EQ(credits->AreaY(), 280);
    credits->Update(16);
    EXPECT_FLOAT_EQ(credits->AreaY(), 279.5f);
    credits->Update(16);
    EXPECT_FLOAT_EQ(credits->AreaY(), 279.0f);
    // Tall credits start again only once their last line has left the top,
    // not when their first has.
    s_sLongStory.clear();
    for (int i = 0; i < 80; ++i)
        s_sLongStory += "a story of many words ";
    GuiServices().GetString = [](int id) { return id == 2161 ? s_sLongStory.c_str() : FrontEndString(id); };
    f.gui->SwitchMenu(credits);
    // 700 updates of half a pixel are 350, and 280 - 350 = -70. A text that wrapped on passing 0
    // would stand somewhere else.
    for (int i = 0; i < 700; ++i)
        credits->Update(16);
    EXPECT_FLOAT_EQ(credits->AreaY(), -70.0f);
    GuiServices().GetString = FrontEndString;

    GUI_MenuHistory* story = GUI_MenuHistory::GetInstance();
    story->SetType(GUI_MenuHistory::kOutro);
    f.gui->SwitchMenu(story);
    EXPECT_EQ(f.TextOf("MenuHistory.Area.Text"), "s2046");
    int updates = 0;
    // The first update moves the story off its starting place of 280. Without it the loop would
    // end at once and take the start for a wrap.
    story->Update(100);
    // The exact comparison works because a wrap sets the position back to 280 itself. The limit of
    // 1000 ends the loop if the story does not come round.
    while (story->AreaY() != 280 && updates < 1000) {
        story->Update(100);
        ++updates;
    }
    ASSERT_LT(updates, 1000) << "the story wraps";
    // Thirty updates of 100 ms fill the 3000 ms of waiting. The one after them moves the text
    // again, by one pixel.
    for (int ms = 0; ms < 3000; ms += 100) {
        story->Update(100);
        EXPECT_FLOAT_EQ(story->AreaY(), 280) << ms;
    }
    story->Update(100);
    EXPECT_FLOAT_EQ(story->AreaY(), 279);
    // The ending's "Next" leaves the choice to the shell.
    story->OnFSCommand("Next", "");
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    EXPECT_EQ(f.Top(), story);
    // The menu object is shared through GetInstance, so its type would carry over into later
    // tests.
    story->SetType(GUI_MenuHistory::kIntro);
}

} // namespace
