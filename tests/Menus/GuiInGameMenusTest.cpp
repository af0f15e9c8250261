// The in-game menus over the game's menu movie: the cheat menu's commands
// on recording neighbours, the play time, and the pause menu with its save
// slots in a running game (the shell's game state with the real GUI
// manager), down to the slot's file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "GuiManagerFixture.h"
#include "Menus/GuiMenus.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "Menus/GuiServices.h"
#include "ShellTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "guiswf/GuiManifest.h"
#include "guiswf/GuiSwfWriter.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameType.h"
#include "main/IGfxEngine.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/States/StateGame.h"
#include "main/States/StateLoadGame.h"
#include "swf/character.h"
#include "swf/edit_text_character.h"
#include "world/Alliances.h"
#include "world/IFogging.h"

namespace {

using namespace EventType;

// The fog and the service lambdas below all append here, so one list keeps the order of their
// calls. The CCheatFixture constructor empties it, and so does each read through Calls().
std::vector<std::string> s_vCalls;
// Counts ResumeGame calls. Only the CCheatFixture constructor sets it back to 0, so a test
// compares it with a running total of its own.
int s_iResumes = 0;

class CRecordingFog : public IFogging {
public:
    bool IsPositionVisible(int, int) const override { return true; }
    void ResetGfxFogLayer(bool visible) override { s_vCalls.push_back("reset " + std::to_string(visible)); }
    void SetRWM(bool on) override { s_vCalls.push_back("rwm " + std::to_string(on)); }
};

// Adds to the base fixture the globals and services that the cheat commands work on. The base
// constructor has by then reset the shared flags and installed its own services, so what is set
// here comes on top and is not overwritten.
struct CCheatFixture : CGuiManagerFixture {
    CCheatFixture()
    {
        s_vCalls.clear();
        s_iResumes = 0;
        s_bGameRunning = true;
        SGuiServices& s = GuiServices();
        // The local player starts with 300, and the "!magic" row expects an increase of 700, which
        // makes 1000.
        s.Mana = [](int player) { return player == 1 ? 300 : 0; };
        s.IncreaseMana = [](int player, int amount) {
            s_vCalls.push_back("mana " + std::to_string(player) + " " + std::to_string(amount));
        };
        s.CreateCheatResources = [](int kind, int a, int b, int player) {
            s_vCalls.push_back("resources " + std::to_string(kind) + " " + std::to_string(a) + " " +
                               std::to_string(b) + " " + std::to_string(player));
        };
        s.ResumeGame = [] { ++s_iResumes; };
        CPlayerManager::m_iLocalPlayer = 1;
        // The two teams get different values so that the events tell them apart: "!win" is
        // expected to send 3, the local player's side, and "!lose" 7.
        CAlliances::m_sData[CAlliances::Team(1)] = 3;
        CAlliances::m_sData[CAlliances::Team(0)] = 7;
        g_pGameType = new CGameType();
        // The start position turns up again in the expected call "resources 2 12 34 1": kind 2 at
        // 12, 34 for player 1.
        g_pGameType->m_aiStartX[1] = 12;
        g_pGameType->m_aiStartY[1] = 34;
        // The global points at a member of this fixture, so the destructor clears it before the
        // member goes.
        g_pFogging = &fog;
        g_bCheatGodMode = g_bCheatFastBuilding = false;
        // Starts at 0 so that the 1 found after the commands must have been set by one of them.
        GfxEngineSetup.m_bRedrawLandscape = 0;
    }
    ~CCheatFixture()
    {
        g_pFogging = nullptr;
        delete g_pGameType;
        g_pGameType = nullptr;
        CPlayerManager::m_iLocalPlayer = 0;
        g_bCheatGodMode = g_bCheatFastBuilding = false;
    }
    // Writes each recorded event as type(wparam,lparam) with a space after it, then empties the
    // recorder. A win thus reads "62(3,0) ", trailing space included, and a second call without
    // new events gives an empty string.
    std::string Sent()
    {
        std::string out;
        for (const SSentEvent& e : recorder.sent)
            out += std::to_string(e.type) + "(" + std::to_string(e.wparam) + "," + std::to_string(e.lparam) + ") ";
        recorder.sent.clear();
        return out;
    }
    // Joins the recorded calls, each ended by "; ", and empties the list, so each row of a table
    // sees its own calls.
    std::string Calls()
    {
        std::string out;
        for (const std::string& c : s_vCalls)
            out += c + "; ";
        s_vCalls.clear();
        return out;
    }

    CRecordingFog fog;
    CDataFolderScope data{false};
};

// Each row puts the cheat menu over the pause menu, sends one command the way the movie would, and
// compares the events and calls it caused. Flags, campaign progress and the settings file are
// checked once after the loop, since they outlast the single row.
TEST(GuiInGameMenus, CheatCommandsActThenReturnToThePauseMenu)
{
    CCheatFixture f;
    ASSERT_TRUE(f.loaded);
    ResetSettingsToBuiltIn();
    // Two empty strings mean that nothing was recorded. For "!god", "!building" and "!unlocklevel"
    // the effect is looked for in the globals after the loop. "!WIN" has to do nothing, so the
    // names are matched with their case, and an unknown name still closes the menu.
    const struct {
        const char* command;
        std::string sent;
        std::string calls;
    } rows[] = {
        {"!win", "62(3,0) ", ""},
        {"!lose", "62(7,0) ", ""},
        {"!god", "", ""},
        {"!building", "", ""},
        {"!resource2", "", "resources 2 12 34 1; "},
        {"!magic", "", "mana 1 700; "},
        {"!map", "", "reset 1; rwm 1; "},
        {"!unlocklevel", "", ""},
        {"!WIN", "", ""},
        {"!nothing", "", ""},
    };
    int resumes = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        f.gui->PopAll();
        f.gui->PushMenu(GUI_MenuPause::GetInstance());
        f.gui->PushMenu(GUI_MenuCheats::GetInstance());
        f.gui->update(40);
        // Called only to drop the events that pushing the menus caused, so that the next read
        // holds those of the command alone.
        f.Sent();
        f.gui->GetMovie()->FSCommand(row.command, "");
        EXPECT_EQ(f.Sent(), row.sent);
        EXPECT_EQ(f.Calls(), row.calls);
        EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuPause::GetInstance());
        // The current menu alone would not show a cheat menu left further down, so the whole stack
        // is searched.
        for (ZoreDA::State* menu : f.gui->GetMovie()->GetStack())
            EXPECT_NE(menu, GUI_MenuCheats::GetInstance()) << "taken off first";
        // Each row must resume the game exactly once, the unknown commands included.
        EXPECT_EQ(s_iResumes, ++resumes);
    }
    EXPECT_TRUE(g_bCheatGodMode);
    EXPECT_TRUE(g_bCheatFastBuilding);
    EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, 1);
    // The settings were reset to the built-in ones at the top, so the values found here do not
    // depend on tests run earlier.
    const uint8_t campaigns[4] = {6, 3, 3, 12};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CGameSettings::m_uiCampaignSave[i], campaigns[i]) << i;
    EXPECT_TRUE(std::filesystem::exists(CGameRun::GetFullSaveGameName(GAMESETTINGS_FILENAME).c_str()))
        << "the progress is saved";

    // Outside a game the menu only closes; a command without "!" goes to
    // the common commands after the menu went.
    CCheatFixture::s_bGameRunning = false;
    f.gui->PopAll();
    f.gui->PushMenu(GUI_MenuHelp::GetInstance());
    f.gui->PushMenu(GUI_MenuCheats::GetInstance());
    f.gui->update(40);
    // The same command recorded a mana call in the loop above. With no game running it must record
    // none and only uncover the help menu.
    f.gui->GetMovie()->FSCommand("!magic", "");
    EXPECT_EQ(f.Calls(), "");
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuHelp::GetInstance());
    f.gui->PushMenu(GUI_MenuCheats::GetInstance());
    f.gui->update(40);
    swfrt::character* back = f.Clip("cheats.btnBack");
    ASSERT_NE(back, nullptr);
    // The matrix holds the clip's position in twips, 20 to a pixel. The 4 pixels added move the
    // touch from the clip's origin into the button: a translation of 1600 gives 80, and the touch
    // lands at 84.
    const int x = static_cast<int>(back->get_world_matrix().m_[0][2] / 20) + 4;
    const int y = static_cast<int>(back->get_world_matrix().m_[1][2] / 20) + 4;
    f.Touch(kTouchBegan, x, y);
    f.Touch(kTouchEnded, x, y);
    f.gui->update(40);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuHelp::GetInstance());
    // Neither closing by command nor by the back button may resume anything outside a game, so the
    // total is still that of the loop.
    EXPECT_EQ(s_iResumes, resumes);
}

// Feeds a small [GUI] section to the configuration singleton. The setting outlives the fixture
// that was in use, so a test that calls this has to set the code back itself.
void ConfigureCheatCode(const char* code)
{
    const std::string text = std::string("[GUI]\r\n{\r\nCheatAccessCode = ") + code + "\r\n}\r\n";
    CConfigManagerPtr::GetInstance()->ParseData(text.data(), static_cast<int>(text.size()));
}

// Without the setting no taps open the cheat menu; the configuration's
// code does.
TEST(GuiInGameMenus, OnlyAConfiguredCodeOpensTheCheatMenu)
{
    CCheatFixture f;
    f.gui->PushMenu(GUI_MenuHelp::GetInstance());
    // One point for each digit: index 0 stands for digit 1, index 1 for 2 and index 2 for 3, as
    // the loop with digit - 1 uses them.
    const int taps[3][2] = {{10, 10}, {470, 5}, {200, 200}};
    // Takes x from one point and y from another, so the first nine taps already cover the nine
    // pairings. For i = 4 both indices are 1, which gives 470, 5; for i = 9 they are 0 and 1,
    // which gives 10, 5.
    for (int i = 0; i < 81; ++i)
        f.Touch(kTouchEnded, taps[i % 3][0], taps[(i / 3 + i / 9) % 3][1]);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuHelp::GetInstance());
    // The code is set after the manager was built and has taken taps, so it must take effect
    // without a new load.
    ConfigureCheatCode("312312123");
    for (int digit : {3, 1, 2, 3, 1, 2, 1, 2, 3})
        f.Touch(kTouchEnded, taps[digit - 1][0], taps[digit - 1][1]);
    EXPECT_EQ(f.gui->GetCurrentMenu(), GUI_MenuCheats::GetInstance());
    // Turns the taps off again in the shared configuration, since other tests expect them to be
    // off.
    ConfigureCheatCode("0");
}

TEST(GuiInGameMenus, PlayTimeCountsTicksOfFiftyMilliseconds)
{
    // Twenty ticks make a second: 72000 / 20 is 3600 seconds, one hour. 1199 ticks are 59.95
    // seconds and are cut down to 59, not rounded up. Hours run on past 99 without wrapping into
    // days.
    const struct {
        uint32_t tick;
        const char* text;
    } cases[] = {{72000, "01:00:00"}, {1199, "00:00:59"}, {1200, "00:01:00"}, {7200000, "100:00:00"}, {0, "00:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(GUI_IGMObjective::PlayTime(c.tick), c.text) << c.tick;
    CGuiManagerFixture f;
    // Static, so that the lambda can read it without a capture while the test goes on changing it.
    static uint32_t s_uTick = 0;
    GuiServices().LogicTick = [] { return s_uTick; };
    GuiServices().GetString = [](int id) { return id == 30 ? "<p>Hold <b>the</b> hill</p>" : ""; };
    GuiServices().BriefingTextId = [] { return 30; };
    f.gui->PushMenu(GUI_IGMObjective::GetInstance());
    // Set only after the menu was pushed, so the hour shown must come from the update and not from
    // the moment of opening.
    s_uTick = 72000;
    f.gui->update(40);
    EXPECT_EQ(f.TextOf("IGMObjective.txtTime"), "01:00:00");
    EXPECT_EQ(f.TextOf("IGMObjective.txtBrief"), "Hold the hill");
    // Twenty ticks more are one second, which the menu must pick up while it stays open.
    s_uTick = 72000 + 20;
    f.gui->update(40);
    EXPECT_EQ(f.TextOf("IGMObjective.txtTime"), "01:00:01");
}

// A running game of the shell's game state with the real GUI manager over
// the game's movie in place of the fake one.
class GuiInGame : public GameTest {
protected:
    GuiInGame()
    {
        // The fake manager is taken out of the event engine before it is deleted, as the engine
        // would otherwise keep a pointer to a dead object. The new one is registered in its place.
        g_pEvnEngine->UnRegisterHandle(g_pGUIManager);
        delete g_pGUIManager;
        m_pGui = new CGUIManager();
        g_pGUIManager = m_pGui;
        g_pEvnEngine->RegisterHandle(m_pGui);
        const std::string path = m_cDir.Write("GUI.swf", GuiSwf::BuildOrThrow(GuiSwf::GameManifest()).bytes);
        m_bLoaded = m_pGui->LoadSWF(path.c_str());
        s_vAsked.clear();
        // Notes each slot name asked for, then answers from the real save reader, so the menus
        // show lines of files on disk. The text is written only when the slot has a readable save.
        GuiServices().SaveGameInfo = [](const char* name, std::string& text) {
            s_vAsked.push_back(name);
            game_string line;
            if (!CStateLoadGame::GetSaveGameInfo(name, line))
                return false;
            text = line.c_str();
            return true;
        };
    }
    // Removes the service that records into this class, so that later tests do not inherit it.
    ~GuiInGame() override { ResetGuiServices(); }

    // Runs the game first and the GUI after it, so a menu update sees the state the game has
    // reached in the same 20 ms step.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            Frame(20);
            m_pGui->update(20);
        }
    }
    // Enters where the movie's own commands arrive, so a button's effect can be tested without
    // finding and touching the button.
    void Command(const char* command, const char* args = "")
    {
        m_pGui->GetMovie()->FSCommand(command, args);
    }
    // Gives "?" when the path finds nothing or something other than a text field; the type is
    // checked before the cast.
    std::string TextOf(const char* path)
    {
        swfrt::character* ch = m_pGui->GetMovie()->Find(path);
        return ch && ch->is(swfrt::AS_EDIT_TEXT) ? static_cast<swfrt::edit_text_character*>(ch)->get_text().c_str()
                                                 : "?";
    }

    TempDir m_cDir;
    CGUIManager* m_pGui = nullptr;
    // Kept for the test to assert, because a fatal assertion cannot be used in a constructor.
    bool m_bLoaded = false;
    static inline std::vector<std::string> s_vAsked;
};

// Walks one game through pause, a refused exit, resume, a save into an empty slot, a save onto a
// used one and a load. The steps build on each other: the file written in the middle is what the
// later slot texts and questions depend on.
TEST_F(GuiInGame, PauseShowsThePauseMenuAndSavesIntoASlot)
{
    ASSERT_TRUE(m_bLoaded);
    StartRunning();
    m_pGui->update(20);
    // Set before the pause menu opens, because the logo's frame is checked once it is up.
    CGameSettings::m_iLanguage = 2;
    ZoreDA* movie = m_pGui->GetMovie();
    // A value other than 0, so that the test can see the pause menu clear it and the resume put it
    // back.
    movie->SetInputBehavior(ZoreDA::BEHAVIOR_FOCUS_ON_PRESS);
    // The fade into the game has played once and gone: the HUD is on top.
    ASSERT_EQ(m_pGui->GetCurrentMenu(), GUI_Hud::GetInstance());
    ASSERT_EQ(movie->GetStack().front(), GUI_Hud::GetInstance());

    // The HUD's pause button: the game pauses and shows the pause menu.
    Command("pause");
    Frames(2);
    ASSERT_EQ(m_pGui->GetCurrentMenu(), GUI_MenuPause::GetInstance());
    EXPECT_EQ(movie->Find("igm.logo")->get_current_frame(), 1) << "language 2";
    EXPECT_EQ(movie->GetInputBehavior(), 0);
    EXPECT_TRUE(m_pGui->IsInputEnabled());
    // The count of logic runs is taken while paused. It must stand still over five frames and grow
    // again after the resume.
    const int runs = s_iRuns;
    Frames(5);
    EXPECT_EQ(s_iRuns, runs) << "paused";
    Command("exit");
    const SSeenEvent* quit = LastSeen(kConfirmQuestion);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->m_sEvent.m_uiWParam, 1781u);
    EXPECT_EQ(quit->m_sEvent.m_uiLParam, 3u);
    Command("no");
    ASSERT_EQ(m_pGui->GetCurrentMenu(), GUI_MenuPause::GetInstance());
    // Resumed, the pause menu goes and the movie has its input behaviour back.
    Command("resume");
    Frames(2);
    EXPECT_EQ(m_pGui->GetCurrentMenu(), GUI_Hud::GetInstance());
    EXPECT_EQ(movie->GetInputBehavior(), ZoreDA::BEHAVIOR_FOCUS_ON_PRESS);
    EXPECT_GT(s_iRuns, runs) << "running again";
    Command("pause");
    Frames(2);
    ASSERT_EQ(m_pGui->GetCurrentMenu(), GUI_MenuPause::GetInstance());

    // The save slots: as many as the movie has clips, the empty ones saved
    // at once behind the saving screen.
    Command("PushMenu", "IGMLoadAndSave");
    Command("PushMenu", "IGMSave");
    // Showing the menu asks once for each slot, in order, by the names "0" to "4".
    EXPECT_EQ(s_vAsked, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(GUI_IGMSave::GetInstance()->GetShownSlots(), 5);
    // Five slots make "0" to "4" the valid names. A path and the number just past the end must
    // both leave the save's name alone.
    Command("Save", "../1");
    Command("Save", "5");
    EXPECT_NE(g_cSaveGameContext.m_strName, "5") << "slot names only";
    EXPECT_NE(g_cSaveGameContext.m_strName, "../1");
    const std::string file = CGameRun::GetFullSaveGameName("1").c_str();
    // The file must be absent first, or finding it later would prove nothing.
    ASSERT_FALSE(std::filesystem::exists(file));
    Command("Save", "1");
    // Checked before another frame runs: the command itself puts up the saving screen and sets the
    // name. The file is looked for after six frames.
    EXPECT_EQ(m_pGui->GetCurrentMenu(), GUI_Saving::GetInstance());
    EXPECT_EQ(Game().m_iAutosaveState, 2);
    EXPECT_EQ(g_cSaveGameContext.m_strName, "1");
    Frames(6);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(m_pGui->GetCurrentMenu(), GUI_Saving::GetInstance()) << "taken off after the save";

    // Shown again, the slot has its save's line; saving on it asks first.
    s_vAsked.clear();
    m_pGui->PushMenu(GUI_IGMSave::GetInstance());
    game_string line;
    // The expected line is read with the function the service uses, so the test needs no fixed
    // text.
    ASSERT_TRUE(CStateLoadGame::GetSaveGameInfo("1", line));
    EXPECT_EQ(TextOf("IGMSave.txtSlot1"), line.c_str());
    EXPECT_EQ(TextOf("IGMSave.txtSlot2"), TextOf("IGMSave.txtSlot0")) << "both empty";
    // The five slots are asked for again at the second showing, which is how the new save gets
    // into the list.
    EXPECT_EQ(s_vAsked.size(), 5u);
    // Counted before the command, so that exactly one new question can be told from the exit
    // question asked earlier.
    const int questions = Seen(kConfirmQuestion);
    Command("Save", "1");
    ASSERT_EQ(Seen(kConfirmQuestion), questions + 1);
    EXPECT_EQ(LastSeen(kConfirmQuestion)->m_sEvent.m_uiWParam, 1785u);
    EXPECT_EQ(LastSeen(kConfirmQuestion)->m_sEvent.m_uiLParam, 6u);

    // The load menu reads the same file: its line on slot 1, the others
    // empty and not to be pressed; in the game a load asks first.
    m_pGui->PopMenu();
    m_pGui->PushMenu(GUI_MenuLoad::GetInstance());
    EXPECT_EQ(TextOf("MenuLoad.txtSlot1"), line.c_str());
    // Only a slot with a save can be pressed here, unlike in the save menu, where the empty ones
    // are there to be filled.
    EXPECT_TRUE(VazeziRU::IsSpriteEnabled(m_pGui->GetMovie()->Find("MenuLoad.btnSlot1")));
    EXPECT_FALSE(VazeziRU::IsSpriteEnabled(m_pGui->GetMovie()->Find("MenuLoad.btnSlot0")));
    EXPECT_EQ(TextOf("MenuLoad.txtSlot0"), TextOf("IGMSave.txtSlot0")) << "the empty-slot text";
    Command("Load", "1");
    // One question more than after the save, with a text and kind of its own: 1784 and 5 against
    // 1785 and 6.
    ASSERT_EQ(Seen(kConfirmQuestion), questions + 2);
    EXPECT_EQ(LastSeen(kConfirmQuestion)->m_sEvent.m_uiWParam, 1784u);
    EXPECT_EQ(LastSeen(kConfirmQuestion)->m_sEvent.m_uiLParam, 5u);
    EXPECT_EQ(m_pGui->GetCurrentMenu(), GUI_MenuConfirm::GetInstance());
}

} // namespace
