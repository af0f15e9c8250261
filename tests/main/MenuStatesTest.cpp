// The states around a game: the main menu's mission starts and briefing,
// the load-type and load-game states with the save descriptions, the
// message box, the end-of-game states and the more-games state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "GameTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/GameChunkGeneral.h"
#include "baselib/Net/INetworkEngine.h"
#include "datagen/DataFolderGenerator.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/SaveGameContext.h"
#include "main/StringEngine.h"
#include "main/States/BriefingSettings.h"
#include "main/States/StateEcoStatistic.h"
#include "main/States/StateEndStatistic.h"
#include "main/States/StateIGP.h"
#include "main/States/StateLoadGame.h"
#include "main/States/StateLoadType.h"
#include "main/States/StateMainMenu.h"
#include "main/States/StateMessageBox.h"
#include "main/States/StateVictoryScreen.h"
#include "textsbar/TextsBarWriter.h"

namespace {

// Builds the front-end states through their factories, sends them events and checks what they
// consume, queue, post and log. Enter replaces the handler's current state and empties its queue,
// so what Queued finds afterwards comes from the events a test sent. The states share globals,
// among them g_cBriefingSettings, g_pGameType, g_cSaveGameContext and the handler's own members,
// so the tests set or reset these before the step that reads them. Some tests go on to call
// Perform, which lets the handler act on the queue.
class MenuStates : public GameTest {
protected:
    // The briefing is global and the main menu writes to it, so it is reset before and after each
    // test to keep one test's mission out of the next.
    MenuStates() { g_cBriefingSettings = SBriefingSettings(); }
    ~MenuStates() override { g_cBriefingSettings = SBriefingSettings(); }

    // Makes the state current as the handler would.
    template <class T>
    T* Enter(CGameState* (*factory)(void*), int param)
    {
        // The old state is destroyed before the new one is built, so its destructor cannot undo
        // what the new constructor sets up. The handler's pointer owns the result; what Enter
        // returns is valid only until the next Enter.
        delete CGameStateHandler::m_s_pCurrentState;
        CGameStateHandler::m_s_pCurrentState = factory(StateParamOf(param));
        // Cleared after construction, so that anything queued while the old state went or the new
        // one came is not mistaken for an answer to an event.
        CGameStateHandler::m_listQueuedStates.clear();
        CGameStateHandler::m_bWantSwitch = 0;
        // Gives null when the factory built some other type, which callers can assert on.
        return dynamic_cast<T*>(CGameStateHandler::m_s_pCurrentState);
    }
    // The one queued state, or {} when not exactly one is queued.
    SStateCommand Queued() const
    {
        // No entry and several entries both give an empty command with a null factory. A test that
        // expects two entries looks at the list itself.
        return CGameStateHandler::m_listQueuedStates.size() == 1 ? CGameStateHandler::m_listQueuedStates.front()
                                                                  : SStateCommand{};
    }
};

} // namespace

TEST_F(MenuStates, BriefingParameterTable)
{
    struct SCase {
        // The low byte 8 asks for a briefing, the race sits from bit 24 up and the mission from
        // bit 16. Race 1 with mission 3 is therefore 0x01030008.
        uint32_t param;
        int race, mission, type, objective;
    };
    const SCase cases[] = {
        {8u | 1u << 24 | 0u << 16, 1, 0, 4, 1970},   // a tutorial
        {8u | 1u << 24 | 2u << 16, 1, 2, 4, 1978},
        {8u | 1u << 24 | 3u << 16, 1, 3, 3, 1985},   // the first Roman mission
        {8u | 2u << 24 | 1u << 16, 2, 1, 3, 1989},
        {8u | 1u << 24 | 200u << 16, 1, 200, 3, 0},  // no such mission: texts untouched
        {8u | 4u << 24 | 11u << 16, 4, 11, 3, 2002},
        {8u, 4, 11, 3, 2002},                        // no high bits: the briefing set before
    };
    for (const SCase& c : cases) {
        // The last row carries neither race nor mission and must find the briefing of the row
        // before it, race 4 and mission 11, so the reset is left out there.
        if (c.param != 8u)
            g_cBriefingSettings = SBriefingSettings();
        Enter<CStateMainMenu>(&CStateMainMenu::DynamicCreateFunc, static_cast<int>(c.param));
        EXPECT_EQ(g_cBriefingSettings.m_iCampaignRace, c.race) << std::hex << c.param;
        EXPECT_EQ(g_cBriefingSettings.m_iMission, c.mission) << std::hex << c.param;
        EXPECT_EQ(g_cBriefingSettings.m_iBriefingType, c.type) << std::hex << c.param;
        // For mission 200 the race and mission are stored all the same, but the objective keeps
        // the 0 of the reset.
        EXPECT_EQ(g_cBriefingSettings.m_iObjectiveTextId, c.objective) << std::hex << c.param;
        EXPECT_EQ(g_cBriefingSettings.m_ucPage, 0);
    }
}

TEST_F(MenuStates, MissionStartsFromTheBriefing)
{
    // These are the two maps the starting rows need. Mission numbers count from 0 and file names
    // from 1: mission 0 uses tutorial01 and mission 3 uses roman04.
    WriteMissionMap(m_cData, "Map/Tutorial/tutorial01.edm", 64, false);
    WriteMissionMap(m_cData, "Map/Campaign/roman04.map", 64, true);
    struct SCase {
        uint32_t event;
        int race, mission;
        bool starts;
        int gameMode;
        const char* map;
    };
    const SCase cases[] = {
        {EventType::kStartTutorial, 1, 0, true, CGameType::GAMEMODE_TUTORIAL, "Map/Tutorial/tutorial01.edm"},
        {EventType::kStartCampaignMission, 1, 3, true, CGameType::GAMEMODE_CAMPAIGN, "Map/Campaign/roman04.map"},
        {EventType::kStartTutorial, 1, 1, false, 0, nullptr},           // no such map
        {EventType::kStartCampaignMission, 0, 0, false, 0, nullptr},    // no campaign: stays
        {EventType::kStartCampaignMission, 1, 200, false, 0, nullptr},  // no such mission
        {EventType::kStartCampaignMission, 2, 0, false, 0, nullptr},    // no such map
    };
    for (const SCase& c : cases) {
        // The start events take race and mission from the briefing. Entering the menu with
        // parameter 1 leaves it alone, so it can be filled in first.
        g_cBriefingSettings.m_iCampaignRace = c.race;
        g_cBriefingSettings.m_iMission = c.mission;
        CStateMainMenu* menu = Enter<CStateMainMenu>(&CStateMainMenu::DynamicCreateFunc, 1);
        ASSERT_NE(menu, nullptr);
        // The menu consumes the event even when no mission can start.
        EXPECT_EQ(Send(c.event), 1);
        // A start that fails must leave no trace: no game type, nothing queued, and the same menu
        // object still current.
        if (!c.starts) {
            EXPECT_EQ(g_pGameType, nullptr) << c.race << " " << c.mission;
            EXPECT_TRUE(CGameStateHandler::m_listQueuedStates.empty());
            EXPECT_EQ(CGameStateHandler::m_s_pCurrentState, menu);
            continue;
        }
        ASSERT_NE(g_pGameType, nullptr);
        EXPECT_EQ(std::string(g_pGameType->m_strMapName.c_str()), c.map);
        EXPECT_EQ(g_pGameType->m_iGameMode, c.gameMode);
        EXPECT_EQ(g_pGameType->m_iCampaignRace, c.race);
        EXPECT_EQ(g_pGameType->m_iMission, c.mission);
        EXPECT_EQ(g_pGameType->m_iNetPlayerCount, 2);
        EXPECT_EQ(g_pGameType->m_abSlotEmpty[1], 0);
        // Slot 0 carries the local address, which is how the player at this machine is found
        // later; slot 1 is occupied as well, making the two players counted above.
        EXPECT_EQ(g_pGameType->m_aiAddress[0], CGameType::kLocalAddress);
        ASSERT_NE(g_pNetworkEngine, nullptr);
        EXPECT_TRUE(g_pNetworkEngine->IsStarted());
        EXPECT_EQ(Queued().m_pFactory, &CStateGame::DynamicCreateFunc);
        EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
        EXPECT_TRUE(Logged("GUI.PopAll")) << "no front-end page stays under the world";
        EXPECT_TRUE(Logged("GUI.SwitchMenu " + std::to_string(SHELL_MENU_LOADING)));
        // The handler builds the game from it.
        CGameStateHandler::m_uiLastTime = m_cClock.Now();
        CGameStateHandler::Perform();
        m_pGame = dynamic_cast<CStateGame*>(CGameStateHandler::m_s_pCurrentState);
        ASSERT_NE(m_pGame, nullptr);
        EXPECT_TRUE(m_pGame->m_bStarted);
        // The rows that must not start expect g_pGameType to be null, so each started game is
        // taken down before the next row.
        TearDownGame();
        // Without this, a log entry of one row could satisfy the checks of the next.
        ShellLog().clear();
    }
}

TEST_F(MenuStates, LoadTypeAndLoadGameEvents)
{
    struct SCase {
        CGameState* (*state)(void*);
        uint32_t event, wparam;
        // The value Send returns: 1 when the state takes the event, 0 when it leaves it. A null
        // next means that no state may be queued, and param is then not looked at.
        int consumed;
        CGameState* (*next)(void*);
        int param;
    };
    // The same number can mean different things to different states: CStateLoadType leaves 98
    // alone, while CStateLoadGame answers it by queuing CStateLoadType with 1. Events 93 and 96
    // both lead to CStateLoadGame and differ only in its parameter, 0 or 3.
    const SCase cases[] = {
        {&CStateLoadType::DynamicCreateFunc, 93, 0, 1, &CStateLoadGame::DynamicCreateFunc, 0},
        {&CStateLoadType::DynamicCreateFunc, 96, 0, 1, &CStateLoadGame::DynamicCreateFunc, 3},
        {&CStateLoadType::DynamicCreateFunc, 97, 0, 1, &CStateMainMenu::DynamicCreateFunc, 1},
        {&CStateLoadType::DynamicCreateFunc, 98, 0, 0, nullptr, 0},
        {&CStateLoadGame::DynamicCreateFunc, 98, 0, 1, &CStateLoadType::DynamicCreateFunc, 1},
        {&CStateLoadGame::DynamicCreateFunc, 16, 65, 1, nullptr, 0},  // other keys are swallowed
        {&CStateLoadGame::DynamicCreateFunc, 93, 0, 0, nullptr, 0},
        {&CStateEndStatistic::DynamicCreateFunc, 123, 0, 1, nullptr, 0},
        {&CStateEndStatistic::DynamicCreateFunc, 126, 0, 0, nullptr, 0},
        {&CStateEcoStatistic::DynamicCreateFunc, 126, 0, 1, nullptr, 0},
        {&CStateEcoStatistic::DynamicCreateFunc, 16, 65, 1, nullptr, 0},
        {&CStateEcoStatistic::DynamicCreateFunc, 14, 65, 0, nullptr, 0},
        {&CStateVictoryScreen::DynamicCreateFunc, 11, 0, 1, nullptr, 0},
        {&CStateVictoryScreen::DynamicCreateFunc, 16, 0, 0, nullptr, 0},
        {&CStateMessageBox::DynamicCreateFunc, 121, 0, 1, nullptr, 0},
        {&CStateMessageBox::DynamicCreateFunc, 14, 65, 0, nullptr, 0},
    };
    for (const SCase& c : cases) {
        Enter<CGameState>(c.state, 0);
        EXPECT_EQ(Send(c.event, c.wparam), c.consumed) << c.event;
        EXPECT_EQ(Queued().m_pFactory, c.next) << c.event;
        if (c.next) {
            EXPECT_EQ(Queued().m_pParam, StateParamOf(c.param)) << c.event;
        }
    }
}

TEST_F(MenuStates, KeysThatPostTheirEvents)
{
    struct SCase {
        CGameState* (*state)(void*);
        // key is the number of the key event, 14 or 16, and code is the wparam sent with it. Code
        // 27 is Escape and 32 the space bar; 0x1001B is 27 with bit 16 set as well, which has
        // CStateEcoStatistic post a different event.
        uint32_t key, code;
        uint32_t posted;
    };
    const SCase cases[] = {
        {&CStateMessageBox::DynamicCreateFunc, 14, 27, EventType::kCloseMessageBox},
        {&CStateMessageBox::DynamicCreateFunc, 14, 32, EventType::kCloseMessageBox},
        {&CStateLoadGame::DynamicCreateFunc, 16, 27, EventType::kBackToLoadType},
        {&CStateEcoStatistic::DynamicCreateFunc, 16, 27, EventType::kCloseEcoStatistic},
        {&CStateEcoStatistic::DynamicCreateFunc, 14, 0x1001B, EventType::kBackToMainMenu},
    };
    for (const SCase& c : cases) {
        Enter<CGameState>(c.state, 0);
        // Cleared after Enter, so only events posted in answer to the key are counted, and there
        // must be exactly one.
        s_vSeen.clear();
        EXPECT_EQ(Send(c.key, c.code), 1);
        EXPECT_EQ(Seen(c.posted), 1) << c.posted;
    }
    // Closing a message box with nothing queued ends the application.
    Enter<CGameState>(&CStateMessageBox::DynamicCreateFunc, 694);
    Send(14, 27);
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    CGameStateHandler::m_uiLastTime = m_cClock.Now();
    // Enter emptied the queue, so the requested switch finds no state to go to and Perform returns
    // 0.
    EXPECT_EQ(CGameStateHandler::Perform(), 0);
}

TEST_F(MenuStates, ALoadThatFailsShowsMessage694ThenTheMainMenu)
{
    // A slot that cannot be loaded and a name that contains a path must end in the same way.
    for (const char* slot : {"3", "../Save/3", ""}) {
        Enter<CStateLoadGame>(&CStateLoadGame::DynamicCreateFunc, 0);
        g_cSaveGameContext.m_strName = slot;
        // What the failed load prints is caught and dropped, to keep it out of the test's own
        // output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(Send(EventType::kLoadChosenGame), 1);
        testing::internal::GetCapturedStdout();
        // The order matters: the message box comes first and the main menu waits behind it, so
        // closing the message leads on to the menu. The size is asserted because front and back
        // need a filled list.
        ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u) << slot;
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pFactory, &CStateMessageBox::DynamicCreateFunc);
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pParam, StateParamOf(694));
        EXPECT_EQ(CGameStateHandler::m_listQueuedStates.back().m_pParam, StateParamOf(1));
        EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    }
}

TEST_F(MenuStates, SaveDescriptionsByLanguage)
{
    // The save time is printed as local time, so the zone is fixed to make the expected hour hold
    // on every machine. The change counts only once tzset has run.
    setenv("TZ", "UTC", 1);
    tzset();
    std::string error;
    textsbar::CTextsBarWriter texts;
    // The string engines created below take their texts from this file, so it must be written
    // first.
    ASSERT_TRUE(texts.WriteFile(m_cData.Path("texts.bar"), &error)) << error;
    CGameChunkGeneral g;
    g.m_iCampaign = 2;
    // Missions count from 0 here but from 1 in the description, so this one appears as 2. The
    // 72000 ticks appear as 1:00.
    g.m_iMission = 1;
    g.m_uTick = 72000;
    g.m_iSaveTime = 1273827900;  // 14 May 2010, 09:05 UTC
    struct SCase {
        int language;
        const char* tail;
    };
    const SCase cases[] = {
        {0, " 2 - 1:00; 05/14/2010&nbsp;9:05"},
        {2, " 2 - 1:00; 14.05.2010&nbsp;9:05"},
        {5, " 2 - 1:00; 2010.05.14&nbsp;9:05"},
        {1, " 2 - 1:00; 14/05/2010&nbsp;9:05"},
    };
    for (const SCase& c : cases) {
        // The campaign name comes from the global string engine, so a new one is made for each
        // language. The language passed to DescribeSave picks the order and separators of the
        // date.
        delete g_pStringEngine;
        g_pStringEngine = new CStringEngine(c.language);
        const std::string campaign = textsbar::SyntheticText(c.language, 1739);
        EXPECT_EQ(std::string(CStateLoadGame::DescribeSave(g, c.language).c_str()), campaign + c.tail);
    }
    // No name exists for campaign 7, so a dash takes its place. The engine still loaded is that of
    // language 1, yet the date is month first, because its form follows the argument 0.
    g.m_iCampaign = 7;
    EXPECT_EQ(std::string(CStateLoadGame::DescribeSave(g, 0).c_str()), "- 2 - 1:00; 05/14/2010&nbsp;9:05");
    delete g_pStringEngine;
    g_pStringEngine = nullptr;
    unsetenv("TZ");
    tzset();
}

TEST_F(MenuStates, SaveDescriptionsOfSlots)
{
    StartRunning();
    // The save event takes its slot from this name, so it is set before the event is sent.
    g_cSaveGameContext.m_strName = "2";
    Send(EventType::kSaveGame);
    game_string text = "unchanged";
    EXPECT_TRUE(CStateLoadGame::GetSaveGameInfo("2", text));
    // Only the middle is compared, as the date depends on when the test runs: mission 0 appears as
    // 1, with no time played.
    EXPECT_NE(std::string(text.c_str()).find(" 1 - 0:00; "), std::string::npos) << text.c_str();
    text = "unchanged";
    // When there is no save, or no slot name at all, the answer is false and the text passed in
    // stays as it was.
    EXPECT_FALSE(CStateLoadGame::GetSaveGameInfo("4", text));
    EXPECT_FALSE(CStateLoadGame::GetSaveGameInfo(nullptr, text));
    EXPECT_EQ(std::string(text.c_str()), "unchanged");
    CGameRun::DeleteAllSaves();
    EXPECT_FALSE(CStateLoadGame::GetSaveGameInfo("2", text));
}

TEST_F(MenuStates, EndStatisticAndMoreGames)
{
    Enter<CStateEndStatistic>(&CStateEndStatistic::DynamicCreateFunc, 0);
    EXPECT_EQ(CGameStateHandler::m_iHandleMemoryWarning, 30);
    EXPECT_TRUE(Logged("GUI.SwitchMenu " + std::to_string(SHELL_MENU_STATISTIC)));
    EXPECT_TRUE(Logged("Sound.Music 4,4"));
    EXPECT_EQ(CGameState::s_iRace, 4);
    // This value is static and would outlast the test, so it is put back.
    CGameStateHandler::m_iHandleMemoryWarning = 0;

    Enter<CStateVictoryScreen>(&CStateVictoryScreen::DynamicCreateFunc, 3);
    EXPECT_EQ(g_iVictoryScreenCampaignType, 3);

    // The log is emptied so that the texture and font entries checked below come from CStateIGP.
    ShellLog().clear();
    CStateIGP* igp = Enter<CStateIGP>(&CStateIGP::DynamicCreateFunc, 0);
    ASSERT_NE(igp, nullptr);
    EXPECT_TRUE(Logged("GUI.LoadTextures 0"));
    EXPECT_TRUE(Logged("GUI.ClearFonts"));
    EXPECT_EQ(CGameState::s_iRace, -1);
    // One Perform is enough to leave: the textures are loaded again, the race goes from -1 back to
    // 4 and the main menu is queued.
    EXPECT_EQ(igp->Perform(), 1);
    EXPECT_TRUE(Logged("GUI.LoadTextures 2"));
    EXPECT_EQ(CGameState::s_iRace, 4);
    EXPECT_EQ(Queued().m_pFactory, &CStateMainMenu::DynamicCreateFunc);
    // This Enter deletes the state igp points to, so igp must not be used from here on.
    Enter<CGameState>(&CStateLoadType::DynamicCreateFunc, 0);
    EXPECT_TRUE(Logged("GUI.EventHandling on"));
}
