// The game-state handler's frame with an injected clock: timers, the state
// queue, touches, drawing order, the start-up stages with missing or failing
// subsystems, the state event handle and the ordered shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigVar.h"
#include "baselib/DestructionManager.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/SaveGameContext.h"
#include "main/StringEngine.h"
#include "main/States/GameStateEventHandle.h"
#include "main/States/IStateGame.h"
#include "main/States/StateLogos.h"
#include "platform/Ticks.h"
#include "platform/TouchScreenPalmPre.h"
#include "support/TraceCapture.h"

namespace {

// Collects in one sequence what the probe states and the fake game go through, so that tests can
// compare the exact order of creation, events, performing and deletion. What the fake subsystems
// do goes into the separate shell log. Tests clear this one after their preparations, so that the
// comparison covers just the frame or call in question.
std::vector<std::string> g_vStateLog;

// A state that logs its life and the events it sees.
class CProbeState : public CGameState {
public:
    explicit CProbeState(int id) : m_iId(id) { g_vStateLog.push_back("create " + std::to_string(id)); }
    ~CProbeState() override { g_vStateLog.push_back("delete " + std::to_string(m_iId)); }
    int Perform() override
    {
        g_vStateLog.push_back("perform " + std::to_string(m_iId));
        // Off by default, because the extra line would disturb the tests that compare the whole
        // log.
        if (s_bNoteProgress)
            NoteFrameProgress();
        return s_iPerformResult;
    }
    int OnEvent(CEvn_Event& e) override
    {
        g_vStateLog.push_back("event " + std::to_string(m_iId) + ":" + std::to_string(e.m_uiType));
        return 0;
    }
    void InterruptBegin() override { g_vStateLog.push_back("interrupt " + std::to_string(m_iId)); }
    // What the frame has done by the time the state performs.
    static void NoteFrameProgress()
    {
        const CFakeGUIManager* gui = CFakeGUIManager::s_pLast;
        g_vStateLog.push_back("gui " + std::to_string(gui ? gui->m_iUpdates : -1) + "/" +
                              std::to_string(gui ? gui->m_iDraws : -1) + " sound " +
                              std::to_string(CountLogged("Sound.SystemUpdate")));
    }

    static CGameState* Create(void* param) { return new CProbeState(StateParam(param)); }
    // A factory that fails, for the case where the handler asks for a state and gets none.
    static CGameState* CreateNothing(void*) { return nullptr; }

    // What Perform returns. It is static because the handler creates the probes itself, so a test
    // has to set it without an object; the fixture puts it back to 1.
    static int s_iPerformResult;
    static bool s_bNoteProgress;
    int m_iId;
};
int CProbeState::s_iPerformResult = 1;
bool CProbeState::s_bNoteProgress = false;

// A registered singleton that notes what still exists when it is destroyed.
class CNotingDestructor : public CDestructor {
public:
    CNotingDestructor() : CDestructor(1) {}
    void Destroy() override
    {
        // The record stays registered for the whole process, so Kill reaches it in the other tests
        // too; it must stay silent there or their expected logs would not match.
        if (!s_bActive)
            return;
        ++s_iCalls;
        LogShell(std::string("Destroyed store=") + (CConfigManagerPtr::m_pConfigManager ? "yes" : "no") +
                 " events=" + (g_pEvnEngine ? "yes" : "no") + " gui=" + (g_pGUIManager ? "yes" : "no"));
    }
    // The manager owns the record and keeps it for the process.
    static void RegisterOnce()
    {
        static bool s_bRegistered = false;
        if (!s_bRegistered)
            new CNotingDestructor();
        s_bRegistered = true;
    }
    static bool s_bActive;
    static int s_iCalls;
};
bool CNotingDestructor::s_bActive = false;
int CNotingDestructor::s_iCalls = 0;

// A minimal game that takes the place of g_pGame for as long as it lives, which is how the handler
// can tell a game from a menu. It consumes only the save event and logs the name of the save
// context at that moment, so a test can see that the name was set before the event was sent.
class CFakeGame : public IStateGame {
public:
    CFakeGame() { g_pGame = this; }
    ~CFakeGame() override
    {
        g_pGame = nullptr;
        g_vStateLog.push_back("game deleted");
    }
    int Perform() override { return 1; }
    int OnEvent(CEvn_Event& e) override
    {
        g_vStateLog.push_back("game event " + std::to_string(e.m_uiType) + " " + g_cSaveGameContext.m_strName.c_str());
        return e.m_uiType == EventType::kSaveGame;
    }
    int GetPauseCounter() const override { return m_iPauseCounter; }
    void Pause(bool menu) override { g_vStateLog.push_back(std::string("game pause ") + (menu ? "menu" : "")); }
    void ReadyToGo() override { g_vStateLog.push_back("game ready"); }
    void VerifyWorldOffset() override {}
    float GetZoomFactor() const override { return 62.5f; }
    static CGameState* Create(void*) { return new CFakeGame(); }
    int m_iPauseCounter = 0;
};

// Sees every event the state handle passes on.
class CRecordingHandle : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& e) override
    {
        m_vEvents.push_back(e);
        return false;
    }
    int Count(unsigned int type) const
    {
        int n = 0;
        for (const CEvn_Event& e : m_vEvents)
            n += e.m_uiType == type;
        return n;
    }
    std::vector<CEvn_Event> m_vEvents;
};

// Brings the handler up to stage 0 with fake subsystems and an empty state queue, and takes it
// down again after each test. Stages 1 (GUI and graphics) and 2 (sound) are left to the tests that
// need them. The handler's state is static, so whatever a test changes there has to be put back by
// the destructor.
class StateHandler : public ::testing::Test {
protected:
    explicit StateHandler(const CFakeSubsystems::SOptions& options = {}) : m_cFakes(options)
    {
        g_vStateLog.clear();
        ResetSettingsToBuiltIn();
        // The configuration store has to exist before the first stage runs.
        CGameStateHandler::InitConfigManager();
        CGameStateHandler::Init(0);
        g_pEvnEngine->RegisterHandle(&m_cEvents);
        // The probes stand in for the logo state.
        CGameStateHandler::m_listQueuedStates.clear();
        CGameStateHandler::m_bWantSwitch = 0;
    }
    // The engine holds a pointer to m_cEvents, so the handle is removed before that member goes.
    // Tests that call Kill themselves have deleted the engine by then, hence the null check, and
    // Kill is simply run a second time. The sound objects survive Kill and need their own call.
    ~StateHandler() override
    {
        if (g_pEvnEngine)
            g_pEvnEngine->UnRegisterHandle(&m_cEvents);
        CGameStateHandler::Kill();
        CGameStateHandler::CloseSoundManager();
        CProbeState::s_iPerformResult = 1;
        CProbeState::s_bNoteProgress = false;
        CGameStateHandler::m_iHandleMemoryWarning = 0;
    }

    // One frame dt ms after the previous one.
    int Frame(uint32_t dt)
    {
        m_cClock.Advance(dt);
        return CGameStateHandler::Perform();
    }
    // Makes the probe current in a frame of 0 ms, so that the handler's timers still stand at zero
    // when the test begins to count. It returns void because a fatal assertion can only leave a
    // void function.
    void Start(int id)
    {
        CGameStateHandler::Switch(&CProbeState::Create, StateParamOf(id));
        ASSERT_EQ(Frame(0), 1);
    }

    // Declared before the other members and therefore destroyed last.
    platform::CManualClock m_cClock{1000};
    CFakeSubsystems m_cFakes;
    CDataFolderScope m_cData{false};
    CRecordingHandle m_cEvents;
};

// The timer fires once the gathered time is over 99 ms, and the rest is thrown away. If the 20 ms
// left from 120 were kept, the fifth frame would already reach 20 + 30 + 30 + 39 = 119 and fire;
// the expected 0 there rules this out.
TEST_F(StateHandler, TimerEventOnTheFrameOver99MsAndRestartsFromZero)
{
    Start(1);
    const uint32_t dts[] = {60, 60, 30, 30, 39, 1};
    std::vector<int> timers;
    for (uint32_t dt : dts) {
        const int before = m_cEvents.Count(EventType::kTimer);
        Frame(dt);
        timers.push_back(m_cEvents.Count(EventType::kTimer) - before);
    }
    // 60, 120 -> event (rest 0, not 20), 30, 60, 99, 100 -> event.
    EXPECT_EQ(timers, (std::vector<int>{0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(m_cEvents.m_vEvents.back().m_uiWParam, 0u);
}

// However long the stall, a frame counts for 500 ms at most. The sprite timer makes the limit
// visible: without a graphics manager nothing resets it, so it shows 500 and not 3000. The other
// timers fire once each instead of catching up.
TEST_F(StateHandler, StallAdvancesEveryTimerBy500MsOnly)
{
    CGameStateHandler::Init(2);
    Start(1);
    ShellLog().clear();
    CGameStateHandler::m_iHandleMemoryWarning = 20;
    const int timersBefore = m_cEvents.Count(EventType::kTimer);
    Frame(3000);
    EXPECT_EQ(m_cEvents.Count(EventType::kTimer) - timersBefore, 1);
    EXPECT_EQ(CountLogged("Sound.SystemUpdate"), 1);
    EXPECT_EQ(CountLogged("Gfx.UnloadUnusedSprites 20"), 0) << "no gfx manager before stage 1";
    EXPECT_EQ(CGameStateHandler::m_iUnloadSpritesDeltaTime, 500);
}

// The gathered times are 30, 49, 50, then 49 and 50 again after the restart, so the third and the
// fifth frame update the sound system. The audio state has no such limit: it is updated in each
// frame, once in Start and five times in the loop.
TEST_F(StateHandler, SoundSystemUpdatedOnFramesOver49Ms)
{
    CGameStateHandler::Init(2);
    ASSERT_TRUE(Logged("Sound.SystemInit 22050,1,16,8"));
    Start(1);
    ShellLog().clear();
    std::vector<int> updates;
    for (uint32_t dt : {30u, 19u, 1u, 49u, 1u}) {
        const int before = CountLogged("Sound.SystemUpdate");
        Frame(dt);
        updates.push_back(CountLogged("Sound.SystemUpdate") - before);
    }
    EXPECT_EQ(updates, (std::vector<int>{0, 0, 1, 0, 1}));
    EXPECT_EQ(CFakeSoundManager::s_iAudioStateUpdates, 6);
}

// The warning count is the number of passes still to do, and each pass hands it to the graphics
// manager before lowering it. 30 + 30 ms bring the pass with 2, 49 + 1 ms the one with 1, and the
// last 100 ms find the count at 0 and do nothing.
TEST_F(StateHandler, MemoryWarningPassesEvery50MsWithTheCountBeforeItDrops)
{
    CGameStateHandler::Init(1);
    Start(1);
    ShellLog().clear();
    CGameStateHandler::m_iHandleMemoryWarning = 2;
    for (uint32_t dt : {30u, 30u, 49u, 1u, 100u})
        Frame(dt);
    EXPECT_EQ(CountLogged("Gfx.UnloadUnusedSprites 2"), 1);
    EXPECT_EQ(CountLogged("Gfx.UnloadUnusedSprites 1"), 1);
    EXPECT_EQ(CGameStateHandler::m_iHandleMemoryWarning, 0);
}

// Queue only stores a state; the switch waits for m_bWantSwitch. As this is a flag and not a
// counter, setting it twice still takes one entry and leaves state 3 in the queue. The old state
// is deleted before the next one is created, so two states never exist together here.
TEST_F(StateHandler, OneQueueEntryPerSwitchRequest)
{
    Start(1);
    CGameStateHandler::Queue(&CProbeState::Create, StateParamOf(2));
    CGameStateHandler::Queue(&CProbeState::Create, StateParamOf(3));
    Frame(10);
    EXPECT_EQ(static_cast<CProbeState*>(CGameStateHandler::m_s_pCurrentState)->m_iId, 1) << "queued is not switched";
    CGameStateHandler::m_bWantSwitch = 1;
    CGameStateHandler::m_bWantSwitch = 1;
    Frame(10);
    EXPECT_EQ(static_cast<CProbeState*>(CGameStateHandler::m_s_pCurrentState)->m_iId, 2);
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.size(), 1u);
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"create 1", "perform 1", "perform 1", "delete 1", "create 2",
                                                     "perform 2"}));
}

// The touch is given while state 1 is current, but it only waits in the touch engine. The frame
// switches first and delivers touches afterwards, so state 2 receives it.
TEST_F(StateHandler, NewStateTakesThisFramesTouchesAndPerformsInIt)
{
    Start(1);
    g_vStateLog.clear();
    CGameStateHandler::Switch(&CProbeState::Create, StateParamOf(2));
    g_pTouchScreenEngine->OnEvent(100, 200, TouchScreenPalmPre::KIND_DOWN, 0);
    Frame(10);
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"delete 1", "create 2", "event 2:5", "perform 2"}));
}

TEST_F(StateHandler, FrameRunsTimerSwitchTouchesSoundGuiStateAndDrawingInOrder)
{
    CGameStateHandler::Init(1);
    CGameStateHandler::Init(2);
    Start(1);
    // With the 51 ms of the next frame both timers reach 100 ms, so the timer event and the sound
    // update fall into the very frame that switches and can be placed in its order.
    Frame(49);  // gathered: 49 ms towards the timer and the sound update
    g_vStateLog.clear();
    ShellLog().clear();
    const int updates = CFakeGUIManager::s_pLast->m_iUpdates;
    const int draws = CFakeGUIManager::s_pLast->m_iDraws;
    CProbeState::s_bNoteProgress = true;
    CGameStateHandler::Switch(&CProbeState::Create, StateParamOf(2));
    g_pTouchScreenEngine->OnEvent(100, 200, TouchScreenPalmPre::KIND_DOWN, 0);
    Frame(51);
    // The timer event reaches the old state; the new one gets the touch,
    // then the sound system is updated and the GUI updated before the state
    // performs, and the GUI is drawn after it.
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"event 1:27", "delete 1", "create 2", "event 2:5", "perform 2",
                                                     "gui " + std::to_string(updates + 1) + "/" +
                                                         std::to_string(draws) + " sound 1"}));
    EXPECT_EQ(CFakeGUIManager::s_pLast->m_iDraws, draws + 1);
}

// A requested switch with nothing queued is the regular way to end the application: the current
// state is deleted, Perform returns 0 and the rest of the frame is skipped.
TEST_F(StateHandler, SwitchWithEmptyQueueEndsBeforeTouchesAndDrawing)
{
    CGameStateHandler::Init(1);  // a GUI manager that counts its drawing
    Start(1);
    g_vStateLog.clear();
    const int draws = CFakeGUIManager::s_pLast->m_iDraws;
    CGameStateHandler::m_bWantSwitch = 1;
    g_pTouchScreenEngine->OnEvent(100, 200, TouchScreenPalmPre::KIND_DOWN, 0);
    EXPECT_EQ(Frame(10), 0);
    EXPECT_EQ(CGameStateHandler::m_s_pCurrentState, nullptr);
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"delete 1"}));
    EXPECT_EQ(g_pTouchScreenEngine->getQueuedCount(), 1) << "touches stay queued";
    EXPECT_EQ(CFakeGUIManager::s_pLast->m_iDraws, draws);
}

// A factory that gives no state ends the application just as an empty queue does. From a state,
// any value but 0 means to go on and is returned as 1, as the 7 shows. After a 0 the state is
// still there, and its deletion is left to Kill.
TEST_F(StateHandler, FactoryWithoutStateOrStateReturning0EndsTheApplication)
{
    CGameStateHandler::Switch(&CProbeState::CreateNothing, nullptr);
    EXPECT_EQ(Frame(10), 0);
    EXPECT_EQ(CGameStateHandler::m_s_pCurrentState, nullptr);

    Start(1);
    CProbeState::s_iPerformResult = 7;
    EXPECT_EQ(Frame(10), 1);
    CProbeState::s_iPerformResult = 0;
    EXPECT_EQ(Frame(10), 0);
    EXPECT_NE(CGameStateHandler::m_s_pCurrentState, nullptr) << "the state is not deleted by the frame";
}

// Having no state is not an error by itself: the frame returns 1 as long as no switch has been
// asked for.
TEST_F(StateHandler, NoCurrentStateFrameGoesOn)
{
    EXPECT_EQ(Frame(10), 1);
}

// Most events go straight to the current state and are not consumed if there is none. The
// game-initialised event is kept by the handle in both cases, even when no game exists to be told.
TEST_F(StateHandler, StateEventHandleRoutesToTheCurrentState)
{
    CEvn_Event touch(EventType::kTouchBegan, 0, 0);
    EXPECT_FALSE(g_pGameStateEventHandle->OnEvent(touch)) << "no current state";
    CEvn_Event initialised(EventType::kGameInitialized, 0, 0);
    EXPECT_TRUE(g_pGameStateEventHandle->OnEvent(initialised)) << "consumed outside a game";

    Start(1);
    g_vStateLog.clear();
    g_pGameStateEventHandle->OnEvent(touch);
    g_pGameStateEventHandle->OnEvent(initialised);
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"event 1:5"})) << "event 32 never reaches a state";
}

// The steps build on each other. The game is made ready each time, but web help is switched off,
// and the settings file written, only when it was on and a net game is named. Since the file does
// not exist at the start, its presence tells whether the settings were saved.
TEST_F(StateHandler, GameInitialisedEventReadiesTheGameAndEndsWebHelpForNetGames)
{
    CGameStateHandler::Switch(&CFakeGame::Create, nullptr);
    Frame(0);
    ASSERT_NE(g_pGame, nullptr);
    const std::string settings = m_cData.Path("Save/homlings.sav");

    CGameSettings::m_iWebHelpMode = 0;
    CEvn_Event initialised(EventType::kGameInitialized, 0, 0);
    EXPECT_TRUE(g_pGameStateEventHandle->OnEvent(initialised));
    EXPECT_EQ(g_vStateLog.back(), "game ready");
    EXPECT_FALSE(std::filesystem::exists(settings)) << "web help 0 leaves the settings alone";

    CGameSettings::m_iWebHelpMode = 1;
    g_pGameStateEventHandle->OnEvent(initialised);
    EXPECT_EQ(CGameSettings::m_iWebHelpMode, 1) << "no net game named";
    EXPECT_FALSE(std::filesystem::exists(settings));

    // Can only be fetched after the event above: the handle's own read creates the key.
    CConfigVar* netgame = g_pCfgMgr->GetConfigVar("COMMANDLINE", "netgame");
    ASSERT_NE(netgame, nullptr) << "the read added the key with its default";
    netgame->SetValue("lobby-7");
    g_pGameStateEventHandle->OnEvent(initialised);
    EXPECT_EQ(CGameSettings::m_iWebHelpMode, 0);
    EXPECT_TRUE(std::filesystem::exists(settings));
}

TEST_F(StateHandler, PauseForgetsTouchesAndPopsTheFadeScreen)
{
    CGameStateHandler::Init(1);
    Start(1);
    CFakeGUIManager& gui = *CFakeGUIManager::s_pLast;
    // Makes the fade screen the current menu, the case in which Pause has to clear the menus above
    // the HUD.
    gui.m_pCurrent = gui.GetShellMenu(SHELL_MENU_FADE_SCREEN);
    g_pTouchScreenEngine->OnEvent(10, 10, TouchScreenPalmPre::KIND_DOWN, 0);
    // Turns the queued touch into a held one, so that Pause has a finger to forget. The state
    // hears of it through an event that comes before the interruption.
    g_pTouchScreenEngine->ProcessEvents();
    g_vStateLog.clear();
    ShellLog().clear();
    CGameStateHandler::Pause();
    EXPECT_TRUE(Logged("GUI.PopAllAbove " + std::to_string(SHELL_MENU_HUD)));
    EXPECT_TRUE(g_pTouchScreenEngine->getTouchIDList().empty());
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"event 1:7", "interrupt 1"}));
}

class StateHandlerKill : public StateHandler {
};

// Without a game there is nothing to save but the settings, so latest.sav must not appear. The
// order is that of ownership: graphics goes before the GUI, and the sound context is only
// deactivated, since the sound objects are released by CloseSoundManager.
TEST_F(StateHandlerKill, InAMenuSavesTheSettingsOnlyAndTearsDownInOrder)
{
    CGameStateHandler::Init(1);
    CGameStateHandler::Init(2);
    Start(1);
    ShellLog().clear();
    // Done before Kill, which deletes the event engine that holds this handle.
    g_pEvnEngine->UnRegisterHandle(&m_cEvents);
    CGameStateHandler::Kill();
    EXPECT_TRUE(std::filesystem::exists(m_cData.Path("Save/homlings.sav")));
    EXPECT_FALSE(std::filesystem::exists(m_cData.Path("Save/latest.sav")));
    std::vector<std::string> order;
    // The part from '@' on is cut off, so that only the order of the calls is compared.
    for (const std::string& line : ShellLog())
        order.push_back(line.substr(0, line.find('@')));
    EXPECT_EQ(order, (std::vector<std::string>{"Sound.DeactivateContext 8", "Gfx.EngineDeleted", "Gfx.ManagerDeleted",
                                               "GUI.Deleted"}));
    EXPECT_EQ(g_pEvnEngine, nullptr);
    EXPECT_EQ(g_pStringEngine, nullptr);
    EXPECT_EQ(g_pTouchScreenEngine, nullptr);
    EXPECT_EQ(g_pGUIManager, nullptr);
    EXPECT_EQ(g_pGameStateEventHandle, nullptr);
    EXPECT_NE(g_pSoundManager, nullptr) << "the sound objects outlive Kill";
    CGameStateHandler::CloseSoundManager();
    EXPECT_EQ(g_pSoundSystem, nullptr);
}

// The single line from the noting singleton fixes its place: the store is already gone, while the
// event engine and the GUI manager still exist. A singleton's destruction may therefore use events
// but not the configuration.
TEST_F(StateHandlerKill, DeletesTheStoreThenDestroysTheSingletonsOnceThenTheEventEngineAndTheGui)
{
    CGameStateHandler::Init(1);
    Start(1);
    CNotingDestructor::RegisterOnce();
    CNotingDestructor::s_bActive = true;
    CNotingDestructor::s_iCalls = 0;
    ShellLog().clear();
    g_pEvnEngine->UnRegisterHandle(&m_cEvents);
    CGameStateHandler::Kill();
    // Switched off before the checks, because the fixture's destructor calls Kill again.
    CNotingDestructor::s_bActive = false;
    EXPECT_EQ(CNotingDestructor::s_iCalls, 1);
    std::vector<std::string> order;
    for (const std::string& line : ShellLog())
        order.push_back(line.substr(0, line.find('@')));
    // The sound layer's shut-down is a class operation: it runs with no
    // sound objects too.
    EXPECT_EQ(order, (std::vector<std::string>{"Sound.DeactivateContext 8", "Gfx.EngineDeleted", "Gfx.ManagerDeleted",
                                               "Destroyed store=no events=yes gui=yes", "GUI.Deleted"}));
    EXPECT_EQ(g_pCfgMgr, nullptr);
}

// The save event has to reach the game before the game is deleted, and the context must already be
// named "latest" when it does. The log shows both in one sequence.
TEST_F(StateHandlerKill, InAGameSavesItAsLatestThroughEvent48)
{
    CGameStateHandler::Switch(&CFakeGame::Create, nullptr);
    Frame(0);
    g_vStateLog.clear();
    g_pEvnEngine->UnRegisterHandle(&m_cEvents);
    CGameStateHandler::Kill();
    EXPECT_EQ(g_vStateLog, (std::vector<std::string>{"game event 48 latest", "game deleted"}));
}

// Follows stage 1 from the outside: the GUI is created and filled with its texts and textures
// before the graphics engine exists, and the graphics manager comes only after the engine has been
// initialised. Built without the fixture, because the trace capture must be in place before the
// configuration is read, so that the message about a missing file is caught.
TEST(StateHandlerStages, StageOneWithEverySubsystemPresent)
{
    platform::CManualClock clock(0);
    CFakeSubsystems fakes;
    CDataFolderScope data;
    ResetSettingsToBuiltIn();
    TraceCapture trace;
    CGameStateHandler::InitConfigManager();
    CGameStateHandler::Init(0);
    CGameStateHandler::Init(1);
    EXPECT_TRUE(trace.Contains("\nInitGuiManager"));
    EXPECT_TRUE(trace.Contains("Couldn't find 'Config/Magic.cfg'"));
    EXPECT_FALSE(trace.Contains("Couldn't find 'Config/MainConfig.cfg'"));
    std::vector<std::string> order;
    for (const std::string& line : ShellLog())
        order.push_back(line.substr(0, line.find('@')));
    EXPECT_EQ(order, (std::vector<std::string>{"GUI.Created", "GUI.LoadSWF GUI.swf", "GUI.Reset",
                                               "GUI.SetScreenOrientation 1", "GUI.ProcessLocalization",
                                               "GUI.LoadTextures 1", "Gfx.EngineCreated", "Gfx.TriangleSize 1048576",
                                               "Gfx.Scroll 0,0", "Gfx.MiniMap off,0,10", "Gfx.InitEngine",
                                               "Gfx.ManagerCreated"}));
    ASSERT_NE(g_pStringEngine, nullptr);
    EXPECT_STREQ(g_pStringEngine->GetString(694), "en 694");
    // A second registration would deliver each event to the GUI twice.
    EXPECT_EQ(g_pEvnEngine->GetRegistrationCount(g_pGUIManager), 1);
    CGameStateHandler::Kill();
}

// One way for start-up to go wrong, with the evidence expected for it. A row gives either a trace
// line or a line in the fakes' log and leaves the other null, which skips that check. The two
// flags say whether the graphics engine and the sound objects exist afterwards.
struct SStageCase {
    const char* name;
    CFakeSubsystems::SOptions options;
    const char* trace;   // a line only this failure writes, or null
    const char* logged;  // what the fakes saw during start-up, or null
    bool engine;
    bool sound;
};

class StateHandlerFailingSubsystems : public ::testing::TestWithParam<SStageCase> {
};

// A missing or failing subsystem must not stop the program: each stage still returns 1, the
// pointers of what failed are null, and frames and shut-down cope with that.
TEST_P(StateHandlerFailingSubsystems, StartUpGoesOn)
{
    const SStageCase& c = GetParam();
    platform::CManualClock clock(0);
    CFakeSubsystems fakes(c.options);
    CDataFolderScope data;
    ResetSettingsToBuiltIn();
    TraceCapture trace;
    CGameStateHandler::InitConfigManager();
    EXPECT_EQ(CGameStateHandler::Init(0), 1);
    EXPECT_EQ(CGameStateHandler::Init(1), 1);
    EXPECT_EQ(CGameStateHandler::Init(2), 1);
    EXPECT_TRUE(!c.trace || trace.Contains(c.trace)) << c.trace;
    EXPECT_TRUE(!c.logged || Logged(c.logged)) << c.logged;
    EXPECT_EQ(g_pGfxEngine != nullptr, c.engine);
    EXPECT_EQ(g_pSoundManager != nullptr, c.sound);
    EXPECT_EQ(g_pSoundSystem != nullptr, c.sound);
    // Frames run without the missing objects.
    CGameStateHandler::Switch(&CProbeState::Create, StateParamOf(1));
    // Frames of 60 ms are long enough for a sound update in each one and a timer event in every
    // second one, so these paths also run without their objects.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(60);
        EXPECT_EQ(CGameStateHandler::Perform(), 1);
    }
    CGameStateHandler::Kill();
    CGameStateHandler::CloseSoundManager();
}

// Starts from the default options and lets the caller change what the case is about. A plain
// function pointer is enough, as the lambdas passed in capture nothing.
CFakeSubsystems::SOptions Options(void (*change)(CFakeSubsystems::SOptions&))
{
    CFakeSubsystems::SOptions o;
    change(o);
    return o;
}

// The row names become part of the test names, so they have to be unique and consist of letters
// and digits only. In the last row all three subsystems are absent rather than failing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StateHandlerFailingSubsystems,
    ::testing::Values(
        SStageCase{"WrongGfxVersion", Options([](auto& o) { o.gfxVersion = 224; }), "Wrong version of gfx engine!",
                   nullptr, false, true},
        // No trace is written for it: the engine was asked to start and then
        // deleted during start-up, not at the end.
        SStageCase{"GfxInitFails", Options([](auto& o) { o.gfxInitWorks = false; }), nullptr, "Gfx.EngineDeleted",
                   false, true},
        SStageCase{"NoSoundDevice", Options([](auto& o) { o.soundInitWorks = false; }),
                   "ERROR: Could not init SoundEngine!!!", nullptr, true, false},
        SStageCase{"NothingAbove", Options([](auto& o) { o.gui = o.sound = o.gfx = false; }),
                   "InitGuiManager: no GUI manager in this program", nullptr, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
