// The screens around a running game (loading, saving, fade) and the confirm
// dialog, over the game's menu movie with the game side faked: the counted
// pause, the settings and the saves are counters of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "swf/character.h"
#include "swf/sprite_instance.h"
#include "swf/movie_definition.h"

namespace {

using namespace EventType;

// The game side the screens and the dialog change.
struct SFakeGame {
    // Goes up with PauseQuiet and down with ResumeGame, so it is the depth of pauses held and not
    // a call count. A screen that gives back what it took leaves it at 0.
    int pauses = 0;
    int language = 0;
    int pendingLanguage = 0;
    // The language that the faked ResetSettings puts into language. Setting it equal to language
    // plays a reset that changes nothing.
    int resetLanguage = 0;
    int stringEngines = 0;  // replacements
    int glyphClears = 0;
    int savesDeleted = 0;
    int settingsResets = 0;
    int orientationApplied = 0;
    int touchesCleared = 0;
    int saveStarts = 0;
    std::vector<std::string> preloads;
    bool preloadResult = true;
    std::string saveName = "2";
    // One entry for each ResumeMusic call, holding its silent flag, so a test can check both how
    // often and how the music came back.
    std::vector<bool> musicResumes;
};
SFakeGame s_game;

// The lambdas capture nothing and reach the test's state through the global s_game, which is why
// that state is not a member of the fixture.
void InstallFakes()
{
    // Starts every count at zero again. Without it the numbers of an earlier fixture would leak
    // into the next one.
    s_game = SFakeGame();
    SGuiServices& s = GuiServices();
    s.PauseQuiet = [] { ++s_game.pauses; };
    s.ResumeGame = [] { --s_game.pauses; };
    s.ResumeMusic = [](bool silent) { s_game.musicResumes.push_back(silent); };
    s.StopMusicAndSounds = [] {};
    s.ClearTouches = [] { ++s_game.touchesCleared; };
    s.GetLanguage = [] { return s_game.language; };
    s.SetLanguage = [](int l) { s_game.language = l; };
    s.PendingLanguage = [] { return s_game.pendingLanguage; };
    s.ReplaceStringEngine = [](int) { ++s_game.stringEngines; };
    s.ClearGlyphCaches = [] { ++s_game.glyphClears; };
    s.DeleteAllSaves = [] { ++s_game.savesDeleted; };
    // The language changes inside the call, as a side effect of the reset. Code that wants to know
    // whether it changed has to read it before and after.
    s.ResetSettings = [] {
        ++s_game.settingsResets;
        s_game.language = s_game.resetLanguage;
    };
    s.ApplyOrientationAndVolumes = [] { ++s_game.orientationApplied; };
    s.ShowStatusBar = [](bool) {};
    // The pointer leads into s_game.saveName and holds only until that string is changed, so tests
    // set the name before they start the action.
    s.SaveName = [] { return s_game.saveName.c_str(); };
    s.PreLoadSave = [](const char* name) {
        s_game.preloads.push_back(name);
        return s_game.preloadResult;
    };
    s.StartSave = [] { ++s_game.saveStarts; };
}

struct CScreensFixture : CGuiManagerFixture {
    // The base is built first, so these fakes replace whatever it put into the same services. They
    // also reset s_game, so a test must write its own values into s_game after building the
    // fixture, or they are lost.
    CScreensFixture() { InstallFakes(); }

    bool Send(uint32_t type, uint32_t w = 0, uint32_t l = 0)
    {
        CEvn_Event e(type, w, l);
        return gui->OnEvent(e);
    }
    // A tap at a movie pixel, delivered as the shell's touches.
    void Tap(int x, int y)
    {
        Touch(kTouchBegan, x, y);
        Touch(kTouchEnded, x, y);
        // Both touches are queued before this one update, so a tap is a press and a release
        // handled within the same call.
        gui->update(40);
    }
    // Adds the comparison as 0 or 1 over everything recorded since the fixture was built or the
    // recorder was last cleared.
    int Count(uint32_t type) const
    {
        int n = 0;
        for (const SSentEvent& e : recorder.sent)
            n += e.type == type;
        return n;
    }
    // Searches from the back and gives null when the type was never sent. The result points into
    // recorder.sent, so it must not be kept across further events.
    const SSentEvent* Last(uint32_t type) const
    {
        for (auto it = recorder.sent.rbegin(); it != recorder.sent.rend(); ++it)
            if (it->type == type)
                return &*it;
        return nullptr;
    }
};

TEST(GuiScreens, LoadingWaitsForTheGameThenOneReleaseStartsIt)
{
    CScreensFixture f;
    ASSERT_TRUE(f.loaded);
    f.gui->PushMenu(GUI_Loading::GetInstance());
    // The same tap comes three times in this test: before the game is ready, when it is, and after
    // the screen has gone. Only the middle one may send the event.
    f.Tap(240, 160);
    EXPECT_EQ(f.Count(kLoadingScreenLeft), 0) << "not ready yet";
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Loading::GetInstance());
    f.gui->ShowTapToContinue();
    EXPECT_FALSE(f.Clip("Loading.TextFields.txtLoading")->get_visible());
    EXPECT_TRUE(f.Clip("Loading.TextFields.TapContinue")->get_visible());
    f.Tap(240, 160);
    EXPECT_EQ(f.Count(kLoadingScreenLeft), 1);
    EXPECT_NE(f.gui->GetCurrentMenu(), GUI_Loading::GetInstance());
    f.Tap(240, 160);
    EXPECT_EQ(f.Count(kLoadingScreenLeft), 1) << "sent once";
}

TEST(GuiScreens, SavingHoldsOnePauseAndEndsTheTouches)
{
    CScreensFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->PushMenu(GUI_Hud::GetInstance());
    f.gui->PushMenu(GUI_Saving::GetInstance());
    // The HUD below takes no pause of its own, so the 1 comes from the saving screen alone and
    // popping it has to bring the count back to 0.
    EXPECT_EQ(s_game.pauses, 1);
    f.gui->PopMenu();
    EXPECT_EQ(s_game.pauses, 0);
    EXPECT_EQ(s_game.touchesCleared, 1);
    // An assert and not an expect, since the next line reads the first element and must not run on
    // an empty list.
    ASSERT_EQ(s_game.musicResumes.size(), 1u);
    EXPECT_FALSE(s_game.musicResumes[0]);
}

TEST(GuiScreens, FadeScreenPlaysOutAndPassesCommandsToTheHud)
{
    CScreensFixture f;
    f.gui->PushMenu(GUI_Hud::GetInstance());
    f.gui->PushMenu(GUI_FadeScreen::GetInstance());
    f.gui->StartFadeOut();
    EXPECT_TRUE(f.OnLabel("FadeScreen", "out"));
    // The command goes to the fade screen directly, not through the movie. That 402 is recorded
    // shows it was handed on to the menu below.
    GUI_FadeScreen::GetInstance()->OnFSCommand("deselect", "");
    EXPECT_NE(f.Last(402), nullptr) << "the HUD's deselect";
}

TEST(GuiScreens, ConfirmPausesWhileShownAndRestoresInputBehaviour)
{
    // In a game the dialog uses the INGAME frame and holds one pause. Outside one it uses MENU and
    // takes none, so there is none to give back either.
    struct {
        bool inGame;
        const char* answer;
        const char* frame;
        int pausesShown;
    } cases[] = {
        {true, "yes", "INGAME", 1}, {true, "no", "INGAME", 1}, {false, "yes", "MENU", 0}, {false, "no", "MENU", 0}};
    for (const auto& c : cases) {
        CScreensFixture f;
        CGuiManagerFixture::s_bGameRunning = c.inGame;
        // Set to something other than the 0 expected while the dialog is up, so that the check
        // after the answer tells a restored value from one left at 0.
        f.gui->GetMovie()->SetInputBehavior(VazeziRU::BEHAVIOR_MENU_FOCUS);
        f.gui->PushMenu(GUI_Hud::GetInstance());
        GUI_MenuConfirm::GetInstance()->Init("question", 9);
        EXPECT_TRUE(f.OnLabel("MenuConfirm", c.frame)) << c.answer;
        // Action 9 is none: yes may pop without acting.
        EXPECT_TRUE(f.Send(kConfirmQuestion, 818, 9));
        EXPECT_EQ(s_game.pauses, c.pausesShown) << c.answer;
        EXPECT_EQ(f.gui->GetMovie()->GetInputBehavior(), 0);
        // Answers through the movie's command in place of a tap. Yes and no must leave the same
        // state behind: HUD on top, no pause held, input behaviour as before.
        f.gui->GetMovie()->FSCommand(c.answer, "");
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance()) << c.answer;
        EXPECT_EQ(s_game.pauses, 0) << c.answer;
        EXPECT_EQ(f.gui->GetMovie()->GetInputBehavior(), VazeziRU::BEHAVIOR_MENU_FOCUS) << c.answer;
    }
}

TEST(GuiScreens, ConfirmYesTapsRunTheActionAndNoRunsNothing)
{
    for (const char* answer : {"no", "yes"}) {
        CScreensFixture f;
        CGuiManagerFixture::s_bGameRunning = true;
        f.gui->PushMenu(GUI_Hud::GetInstance());
        // The third value is the action that a yes will run. It has to survive from this event
        // until the tap, which comes some frames later.
        f.Send(kConfirmQuestion, 818, GUI_MenuConfirm::kDemolishBuilding);
        f.gui->update(40);
        // The buttons of the movie: yes at (160, 218), no at (320, 218).
        f.Tap(answer[0] == 'y' ? 160 : 320, 218);
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_Hud::GetInstance()) << answer;
        const SSentEvent* demolish = f.Last(407);
        if (answer[0] == 'y') {
            // Stops the test before the reads below when nothing was sent.
            ASSERT_NE(demolish, nullptr);
            EXPECT_EQ(demolish->wparam, 1u);
            EXPECT_EQ(demolish->lparam, 0u);
        } else {
            EXPECT_EQ(demolish, nullptr);
        }
    }
}

TEST(GuiScreens, ConfirmActionsOnTheFakedGame)
{
    // Actions are run without the dialog on screen. In the language rows the caches are cleared
    // when 5 is either the old or the new language, so 0 to 2 gives 1 engine and 0 clears, while 0
    // to 5 and 5 to 1 give 1 and 1.
    struct {
        int action;
        int language, pending, reset;  // current, chosen, after a reset
        bool inGame;
        int engines, glyphClears, orientation;
        uint32_t input;  // 0 none
    } cases[] = {
        {1, 0, 2, 0, false, 1, 0, 0, 0},  // 0 -> 2 keeps the glyph caches
        {1, 0, 5, 0, false, 1, 1, 0, 0},  // 0 -> 5 clears them
        {1, 5, 1, 0, false, 1, 1, 0, 0},  // leaving 5 as well
        {2, 3, 0, 3, false, 0, 0, 1, 0},  // same language: engine kept
        {2, 3, 0, 0, false, 1, 0, 1, 0},
        {4, 0, 0, 0, true, 0, 0, 0, 407},
        {7, 0, 0, 0, true, 0, 0, 0, 452},
        {8, 0, 0, 0, true, 0, 0, 0, 451},
        {9, 0, 0, 0, true, 0, 0, 0, 0},
        {0, 0, 0, 0, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CScreensFixture f;
        CGuiManagerFixture::s_bGameRunning = c.inGame;
        // Must follow the fixture, whose constructor puts s_game back to its defaults.
        s_game.language = c.language;
        s_game.pendingLanguage = c.pending;
        s_game.resetLanguage = c.reset;
        GUI_MenuConfirm::GetInstance()->DoAction(c.action);
        EXPECT_EQ(s_game.stringEngines, c.engines) << c.action << " " << c.language;
        EXPECT_EQ(s_game.glyphClears, c.glyphClears) << c.action << " " << c.language;
        EXPECT_EQ(s_game.orientationApplied, c.orientation) << c.action;
        EXPECT_EQ(s_game.savesDeleted, c.action == 2 ? 1 : 0) << c.action;
        if (c.action == 1)
            EXPECT_EQ(s_game.language, c.pending);
        // All three inputs are counted in each row, so a row that expects 407 also shows that 451
        // and 452 were not sent, and a row with 0 expects none of them.
        for (uint32_t input : {407u, 451u, 452u})
            EXPECT_EQ(f.Count(input), input == c.input ? 1 : 0) << c.action << " " << input;
        const SSentEvent* sent = c.input ? f.Last(c.input) : nullptr;
        // Null for rows without an input. If an expected input is missing, the count above has
        // already failed and this only avoids reading through null.
        if (sent) {
            EXPECT_EQ(sent->wparam, c.input == 407 ? 1u : 0u);
            EXPECT_EQ(sent->lparam, 0u);
        }
    }
}

TEST(GuiScreens, QuitUnwindsAndEndsTheGame)
{
    CScreensFixture f;
    CGuiManagerFixture::s_bGameRunning = true;
    f.gui->PushMenu(GUI_Hud::GetInstance());
    f.gui->PushMenu(GUI_MenuPause::GetInstance());
    GUI_MenuConfirm::GetInstance()->DoAction(GUI_MenuConfirm::kQuitGame);
    // Two menus were on the stack, so a null here means the quit removed both and not just the top
    // one.
    EXPECT_EQ(f.gui->GetCurrentMenu(), nullptr);
    EXPECT_EQ(f.Count(kEndGameRequested), 1);
    ASSERT_EQ(s_game.musicResumes.size(), 1u);
    // True asks for a silent resume, unlike the false that leaving the saving screen passes.
    EXPECT_TRUE(s_game.musicResumes[0]);
}

TEST(GuiScreens, LoadAndOverwriteTakeOnlySaveNamesAndLoadKeepsTheMenusOnFailure)
{
    // A refused name such as ../x, 5 or an empty one never reaches PreLoadSave, so its count stays
    // 0. A damaged save does reach it (count 1) but fails there, before any menu is removed.
    struct {
        int action;
        const char* name;
        bool inGame;
        bool preloadOk;
        int preloads;
        const char* top;  // the menu on top afterwards
    } cases[] = {
        {5, "2", true, true, 1, "Loading"},
        {5, "autosave", false, true, 1, "Loading"},
        {5, "latest", true, false, 1, "igm"},  // a damaged save: the menus stay
        {5, "../x", true, true, 0, "igm"},
        {5, "5", true, true, 0, "igm"},
        {5, "", true, true, 0, "igm"},
        {6, "3", true, true, 0, "Saving"},
        {6, "3", false, true, 0, "igm"},  // outside a game nothing
        {6, "/etc/x", true, true, 0, "igm"},
    };
    for (const auto& c : cases) {
        CScreensFixture f;
        CGuiManagerFixture::s_bGameRunning = c.inGame;
        s_game.saveName = c.name;
        s_game.preloadResult = c.preloadOk;
        f.gui->PushMenu(GUI_Hud::GetInstance());
        f.gui->PushMenu(GUI_MenuPause::GetInstance());
        GUI_MenuConfirm::GetInstance()->DoAction(c.action);
        EXPECT_EQ(static_cast<int>(s_game.preloads.size()), c.preloads) << c.action << " " << c.name;
        ASSERT_NE(f.gui->GetCurrentMenu(), nullptr) << c.action << " " << c.name;
        EXPECT_STREQ(f.gui->GetCurrentMenu()->GetName(), c.top) << c.action << " " << c.name;
        // The save starts only in the row that ends on the saving screen. Refused names and a save
        // outside a game must not start one.
        EXPECT_EQ(s_game.saveStarts, std::string(c.top) == "Saving" ? 1 : 0) << c.action << " " << c.name;
        // HUD and pause menu were pushed before, so a size of 1 means that the loading screen
        // stands alone and was not put on top of them.
        if (std::string(c.top) == "Loading")
            EXPECT_EQ(f.gui->GetMovie()->GetStack().size(), 1u) << "unwound first";
    }
}

} // namespace
