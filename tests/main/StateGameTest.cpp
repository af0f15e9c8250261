// The in-game state's frame and tick loop with an injected clock: the step
// clock at several speeds, the catch-up limit, fast-forward bursts, pauses,
// the start of the ticks, the autosave countdown, the road of a command
// from the queue into the tick, and the end of the game.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameTestSupport.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetworkEngine.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/TextMsgHandler.h"
#include "main/States/MissionEnd.h"
#include "main/States/StateEndStatistic.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Drives the in-game state frame by frame on a clock the test moves, and reads the outcome from
// recorded traces: the number of ticks run, the events seen, the shell log and the commands taken
// in ticks. Most tests begin with StartRunning, which leaves the game unpaused with a tick just
// done; the ones about loading or a failed start build the game themselves. Tests that need a
// fresh game for each row tear the previous one down first, so that no step time or queued command
// carries over.
class StateGame : public GameTest {};

// One row of the step-clock table: setup changes the running game, then duration ms pass in frames
// of frame ms. A tickCost above 0 makes each tick take time; with a clock that stands still during
// ticks, a burst limited by elapsed time could not reach its limit.
struct STimingCase {
    const char* name;
    void (*setup)(CStateGame& game);
    uint32_t tickCost;  // ms the clock moves inside a tick
    uint32_t duration;
    uint32_t frame;
    int expectedRuns;
};

void Nothing(CStateGame&) {}
void Speed2(CStateGame& g) { g.SetGameSpeed(2); }
void Speed60(CStateGame& g) { g.SetGameSpeed(60); }
void Speed255(CStateGame& g) { g.SetGameSpeed(255); }
// Pauses are counted, so one Resume after two pauses leaves the count at 1 and the game still
// stands.
void PauseTwiceResumeOnce(CStateGame& g)
{
    g.Pause(false);
    g.Pause(false);
    g.Resume();
}
void PauseResume(CStateGame& g)
{
    g.Pause(false);
    g.Resume();
}
void FastForward(CStateGame& g) { g.SetTimeCompression(true); }

} // namespace

// The expected counts follow from the first step at T + 50, which was fixed before setup changed
// the speed. At speed 2 the steps fall at 50, 75, ... 1000, so there are (1000 - 50) / 25 + 1 = 39
// and not 40. With 1 ms steps they fall at 50, 51, ... 100, which makes 51. A stall of 1000 ms
// holds 20 due steps and all are run; 1200 ms is past the limit, so the backlog is given up.
TEST_F(StateGame, StepClockTable)
{
    // Warm-up ends with a tick at T and the next step due at T + 50.
    const STimingCase cases[] = {
        {"speed 1: 20 ticks a second", &Nothing, 0, 1000, 10, 20},
        {"speed 1 in frames of 33 ms", &Nothing, 0, 1023, 33, 20},
        {"a 1 s stall is caught up", &Nothing, 0, 1000, 1000, 20},
        {"a 1.2 s stall runs one tick and resets", &Nothing, 0, 1200, 1200, 1},
        {"speed 2: steps of 25 ms", &Speed2, 0, 1000, 10, 39},
        {"speed 60: 1 ms steps, never 0", &Speed60, 0, 100, 10, 51},
        {"speed 255: 1 ms steps", &Speed255, 0, 100, 10, 51},
        {"paused twice, resumed once", &PauseTwiceResumeOnce, 0, 1000, 10, 0},
        {"paused and resumed", &PauseResume, 0, 1000, 10, 20},
        {"fast-forward burst stops at 500 ms", &FastForward, 10, 50, 10, 50},
    };
    for (const STimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first row finds no game; later rows must remove the previous one before StartRunning
        // builds another.
        if (m_pGame)
            TearDownGame();
        StartRunning();
        c.setup(Game());
        s_uTickCost = c.tickCost;
        const uint32_t start = m_cClock.Now();
        EXPECT_EQ(RunsDuring(c.duration, c.frame), c.expectedRuns);
        // The ticks moved the clock as well: 50 ticks of 10 ms add the 500 ms of the burst to the
        // 50 ms of frames.
        if (c.tickCost) {
            EXPECT_EQ(m_cClock.Now() - start, c.duration + 500u);
        }
    }
}

// After a stall past the catch-up limit the next step is counted from the present time, not from
// the old schedule. The two runs pin the edge: nothing happens at 49 ms and the step comes at
// exactly 50 ms.
TEST_F(StateGame, StallResetsTheStepClockToOneStepAhead)
{
    StartRunning();
    Frame(1200);
    EXPECT_EQ(Game().m_uNextStepTime, m_cClock.Now() + 50);
    EXPECT_EQ(RunsDuring(49, 49), 0);
    EXPECT_EQ(RunsDuring(1, 1), 1);
}

TEST_F(StateGame, AfterABurstTheNextStepIsTwoStepsAway)
{
    StartRunning();
    Game().SetTimeCompression(true);
    s_uTickCost = 10;
    Frame(50);  // the step due at T + 50
    // Read only after the frame, because the ticks of the burst have moved the clock beyond the 50
    // ms passed to Frame.
    const uint32_t burstEnd = m_cClock.Now();
    EXPECT_EQ(Game().m_uNextStepTime, burstEnd + 2 * Game().StepLength());
    EXPECT_EQ(GfxEngineSetup.m_bRedrawLandscape, 1);
    // The last pause's end turns fast-forward off.
    Game().Pause(false);
    Game().Resume();
    EXPECT_EQ(Game().m_bFastForward, 0);
}

// Speed 10 is a special case, not ten times the normal speed: the step already due runs once, then
// the state itself drops the speed to 0. At 0 neither ticks nor drawing take place, however long
// the clock runs.
TEST_F(StateGame, SpeedTenRunsOneFrameOfFiftyMsStepsThenStops)
{
    StartRunning();
    Game().SetGameSpeed(10);
    EXPECT_EQ(RunsDuring(50, 50), 1);
    EXPECT_EQ(Game().m_iGameSpeed, 0);
    CFakeGfxEngine* gfx = CFakeGfxEngine::s_pLast;
    // Taken after the last drawn frame, so that a single extra drawing in the next 1000 ms would
    // show up.
    const int frames = gfx->m_iFrames;
    EXPECT_EQ(RunsDuring(1000, 10), 0);
    EXPECT_EQ(gfx->m_iFrames, frames);  // nothing is drawn at speed 0
    EXPECT_EQ(Data().m_bRenderedThisFrame, 0);
}

// Ticking needs two things: the ticks enabled by the first frame, and the loading screen gone.
// Until the second arrives the pause counter is -1, a value that holds the game still and that
// Pause does not change; leaving the loading screen brings it to 0, the running state.
TEST_F(StateGame, TicksStartAfterGameInitialisedAndTheLoadingScreen)
{
    Create();
    EXPECT_EQ(Game().m_bTicksRunning, 1);  // event 32 at the end of the first frame
    EXPECT_EQ(Game().GetPauseCounter(), -1);
    Game().Pause(true);  // nothing while loading
    EXPECT_EQ(Game().GetPauseCounter(), -1);
    EXPECT_EQ(RunsDuring(1000, 10), 0);
    EXPECT_EQ(Send(EventType::kLoadingScreenLeft), 1);
    EXPECT_EQ(Game().GetPauseCounter(), 0);
    EXPECT_TRUE(Game().MapInput());
    // 1000 ms hold 20 steps of 50 ms; one of them runs no tick, which leaves 19.
    EXPECT_EQ(RunsDuring(1000, 10), 19);  // the game's first step only moves the host ahead
    EXPECT_EQ(Seen(EventType::kGameStarted), 1);
    EXPECT_EQ(Seen(EventType::kGameInitialized), 1);
    const SSeenEvent* size = LastSeen(EventType::kTriangleSizeSet);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->m_sEvent.m_uiLParam, 0x100000u);
    EXPECT_TRUE(Logged("GUI.Push " + std::to_string(SHELL_MENU_HUD)));
}

// A surplus Resume must not take the counter below 0, since -1 is the loading state and would stop
// the ticks. Two steps in 100 ms show that the game still runs.
TEST_F(StateGame, ResumeWithoutPauseLeavesTheGameRunning)
{
    StartRunning();
    Game().Resume();
    EXPECT_EQ(Game().GetPauseCounter(), 0);
    EXPECT_EQ(RunsDuring(100, 10), 2);
}

// Only the change from 0 to 1 and the change back to 0 touch the menu, the music and the map
// input. The second Pause asks for no menu, yet the one opened by the first stays until both have
// been resumed.
TEST_F(StateGame, PauseMenuComesWithTheFirstPauseAndGoesWithTheLast)
{
    StartRunning();
    Game().Pause(true);
    Game().Pause(false);
    EXPECT_FALSE(Game().MapInput());
    // The menu and the music are checked after a frame has passed, while the map input is already
    // blocked right after Pause.
    Frame(10);
    EXPECT_TRUE(Logged("GUI.Push " + std::to_string(SHELL_MENU_PAUSE)));
    EXPECT_TRUE(Logged("Sound.PauseMusic"));
    Game().Resume();
    EXPECT_FALSE(Logged("GUI.Pop " + std::to_string(SHELL_MENU_PAUSE)));
    Game().Resume();
    EXPECT_TRUE(Logged("GUI.Pop " + std::to_string(SHELL_MENU_PAUSE)));
    EXPECT_TRUE(Logged("Sound.ResumeMusic"));
    EXPECT_TRUE(Game().MapInput());
}

// 5000 ms away would be 100 due steps. Setting the next step to the present time discards them,
// and the single pause keeps the game waiting for the player.
TEST_F(StateGame, AnInterruptionPausesWithTheMenuAndDropsTheBacklog)
{
    StartRunning();
    m_cClock.Advance(5000);
    Game().InterruptEnd();
    EXPECT_EQ(Game().GetPauseCounter(), 1);
    EXPECT_EQ(Game().m_uNextStepTime, m_cClock.Now());
    Frame(0);
    EXPECT_TRUE(Logged("GUI.Push " + std::to_string(SHELL_MENU_PAUSE)));
}

// The countdown runs in frame time and the save takes two frames: the first puts up the saving
// menu, the next sends the save event and takes the menu down. That is why the saving row lasts a
// little over 60000 ms, and the row at 59800 ms must see neither.
TEST_F(StateGame, AutosaveTable)
{
    struct SCase {
        const char* name;
        int minutes;
        uint32_t frame;
        uint32_t duration;
        bool saves;
    };
    const SCase cases[] = {
        {"one minute", 1, 100, 60200, true},
        {"not before the minute is over", 1, 100, 59800, false},
        {"interval 0", 0, 100, 200000, false},
        {"frames of 500 ms do not count", 1, 500, 200000, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_pGame)
            TearDownGame();
        CGameSettings::m_iAutosave = c.minutes;
        StartRunning();
        // Start-up leaves events and log lines of its own; clearing them makes the later lookups
        // refer to the counted time alone.
        s_vSeen.clear();
        ShellLog().clear();
        // A name other than "autosave", so that the check on the event proves that the state set
        // the name itself.
        g_cSaveGameContext.m_strName = "0";
        // Stops at the first save, so the state is examined in the frame that saved and the
        // countdown has had no time to run down again.
        for (uint32_t t = 0; t < c.duration && !LastSeen(EventType::kSaveGame); t += c.frame)
            Frame(c.frame);
        // The time at which the saving menu was pushed, or -1 if it never was.
        const long pushed = LoggedAt("GUI.Push " + std::to_string(SHELL_MENU_SAVING));
        const SSeenEvent* save = LastSeen(EventType::kSaveGame);
        if (!c.saves) {
            EXPECT_EQ(pushed, -1);
            EXPECT_EQ(save, nullptr);
            continue;
        }
        ASSERT_NE(pushed, -1);
        ASSERT_NE(save, nullptr);
        EXPECT_EQ(save->m_uTime, static_cast<uint32_t>(pushed) + c.frame);  // one frame later
        EXPECT_EQ(save->m_strContext, "autosave");
        EXPECT_EQ(Game().m_iAutosaveState, 0);
        EXPECT_TRUE(Logged("GUI.Pop " + std::to_string(SHELL_MENU_SAVING)));
        EXPECT_TRUE(Game().MapInput());
        EXPECT_EQ(Game().m_iAutosaveCountdown, 60000);
    }
}

// A command sent through the network engine is not carried out at once: it travels in the queue to
// a later step, passes through the ring and is taken in that step's tick. 300 ms give it six steps
// to arrive, and the recorded tick must lie after the one at sending.
TEST_F(StateGame, CommandsFromTheQueueRunInTheTickOfTheirStep)
{
    StartRunning();
    // Handed over with the command; the test does not delete it.
    uint8_t* payload = new uint8_t[3]{1, 2, 3};
    CEvn_Logic command(5014, 11, 22, 1, payload, 3);
    g_pNetworkEngine->SendNetMessage(command);
    const uint32_t sentAt = Data().m_uVirtualTick;
    RunsDuring(300, 10);
    ASSERT_EQ(s_vTaken.size(), 1u);
    const STakenCommand& t = s_vTaken[0];
    EXPECT_EQ(t.m_uType, 5014u);
    EXPECT_EQ(t.m_uWParam, 11u);
    EXPECT_EQ(t.m_vPayload, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_GT(t.m_uLogicTick, sentAt);
    EXPECT_FALSE(Game().m_pLogicRingBuffer->Check());
}

// Whether a message survives the tick depends on the input processor. Without one, nobody will
// ever take the message, so the tick empties the ring and releases the payload; with one, what it
// has not taken stays for a later tick.
TEST_F(StateGame, NoPayloadOutlivesItsTickWithoutAnInputProcessor)
{
    StartRunning();
    GameRunHooks().HasInputProcessor = nullptr;
    Game().SendLogicMessage(EventType::kGuiTap, 0, 5, 1, new uint8_t[4]{}, 4);
    ASSERT_EQ(Game().m_pLogicRingBuffer->Count(), 1);
    const uint32_t tick = Data().m_uLogicTick;
    Frame(50);
    EXPECT_EQ(Data().m_uLogicTick, tick + 1);
    EXPECT_EQ(Game().m_pLogicRingBuffer->Count(), 0);  // dropped and freed with the tick

    // With an input processor, what it leaves waits for the next tick.
    GameRunHooks().LogicUpdate = [] {};
    GameRunHooks().HasInputProcessor = [] { return true; };
    Game().SendLogicMessage(EventType::kGuiTap, 0, 5, 1, new uint8_t[4]{}, 4);
    Frame(50);
    EXPECT_EQ(Game().m_pLogicRingBuffer->Count(), 1);  // freed with the ring at the end
}

// Ticks must depend on input and time alone. Both runs mix direct messages with network ones and
// use uneven frames, 67 of 37 ms and 133 of 13 ms, 4208 ms in all, so steps fall at changing
// places within the frames.
TEST_F(StateGame, TheSameInputGivesTheSameTicksTwice)
{
    std::vector<std::string> runs[2];
    for (std::vector<std::string>& log : runs) {
        if (m_pGame)
            TearDownGame();
        StartRunning();
        for (int frame = 0; frame < 200; ++frame) {
            if (frame % 7 == 0)
                Game().SendLogicMessage(EventType::kGuiTap, 0, static_cast<uint32_t>(frame), 1, nullptr, 0);
            if (frame % 11 == 0)
                g_pNetworkEngine->SendNetMessage(5001, static_cast<uint32_t>(frame), 0, 1);
            Frame(frame % 3 == 0 ? 37 : 13);
        }
        for (const STakenCommand& t : s_vTaken)
            log.push_back(std::to_string(t.m_uLogicTick) + ":" + std::to_string(t.m_uType) + ":" +
                          std::to_string(t.m_uWParam) + ":" + std::to_string(t.m_uLParam));
        // The next random number also goes into the log: a run that drew a different count of
        // numbers would differ here even if its commands were the same.
        log.push_back("tick " + std::to_string(Data().m_uLogicTick) + " random " + std::to_string(Data().Random()));
    }
    // Guards against two equal but empty logs. The loop sends 29 direct and 19 network messages,
    // and the last line is added to them.
    EXPECT_GT(runs[0].size(), 40u);
    EXPECT_EQ(runs[0], runs[1]);
}

// A message enters the ring only while the game is not paused and its sender is a valid player who
// is still in the game. Player numbers start at 1, so 0 is refused just like 9.
TEST_F(StateGame, LogicMessagesNeedARunningGameAndAnActivePlayer)
{
    StartRunning();
    struct SCase {
        const char* name;
        unsigned int player;
        bool paused;
        bool active;
        int written;
    };
    const SCase cases[] = {
        {"local player", 1, false, true, 1},
        {"paused", 1, true, true, 0},
        {"player out", 2, false, false, 0},
        {"no player 0", 0, false, true, 0},
        {"no player 9", 9, false, true, 0},
    };
    for (const SCase& c : cases) {
        // Empties what the previous row left, so that the count is 0 or 1 for this row alone.
        Game().m_pLogicRingBuffer->DropAll();
        if (c.paused)
            Game().Pause(false);
        // Set for player 2 in each row; only the "player out" row sends as that player, and the
        // next row restores the flag.
        CPlayerManager::m_cPlayerInfos[2].m_bInGame = c.active;
        Game().SendLogicMessage(EventType::kGuiTap, 0, 0, c.player, new uint8_t[2]{}, 2);
        EXPECT_EQ(Game().m_pLogicRingBuffer->Count(), c.written) << c.name;
        if (c.paused)
            Game().Resume();
    }
}

// 1023 messages fill the ring. One more is dropped with an error text but still counts as
// consumed, and despite the wording of the text the program goes on: the next tick takes all 1023
// that were there before.
TEST_F(StateGame, AFullRingReportsTheLostMessageAndGoesOn)
{
    StartRunning();
    for (int i = 0; i < 1023; ++i)
        ASSERT_EQ(g_pEvnEngine->SendAMessage(CEvn_Logic(5001, static_cast<uint32_t>(i), 0, 1)), 1);
    CaptureStdout();
    EXPECT_EQ(g_pEvnEngine->SendAMessage(CEvn_Logic(5002, 0, 0, 1, new uint8_t[8]{}, 8)), 1);
    EXPECT_EQ(Send(401), 1);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("Internal error (L2)- aborting!\nInterner Fehler (L2) aufgetreten! Programm wird abgebrochen!"),
              std::string::npos);
    EXPECT_NE(out.find("Internal error (L1)- aborting!"), std::string::npos);
    EXPECT_EQ(Game().m_pLogicRingBuffer->Count(), 1023);
    EXPECT_EQ(RunsDuring(50, 50), 1);
    EXPECT_EQ(s_vTaken.size(), 1023u);
}

// Events the game deals with alone are consumed; others, such as locking the view, are passed on
// for further handlers. The two rows around kGuiInputLast show that the range includes its last
// value.
TEST_F(StateGame, EventTableConsumesWhatTheGameHandles)
{
    StartRunning();
    struct SCase {
        uint32_t type;
        int consumed;
    };
    const SCase cases[] = {
        {EventType::kZoom, 1},          {EventType::kSetViewPos, 1},   {EventType::kLockViewPos, 0},
        {EventType::kUnlockViewPos, 0}, {EventType::kSetBuildingViewPos, 1}, {EventType::kGameIdle, 1},
        {EventType::kMinimapFilterKeys, 1}, {EventType::kAskSaveContext, 1}, {EventType::kGuiInputLast, 1},
        {EventType::kGuiInputLast + 1, 0},  {EventType::kLogicCommandLast + 1, 0}, {4002, 0},
        {EventType::kTimer, 0},
    };
    for (const SCase& c : cases) {
        CEvn_Event e(c.type, 0, 0x100000);
        EXPECT_EQ(Game().OnEvent(e), c.consumed) << c.type;
    }
    // Asking for the save context is answered with a second event. Its parameter has to be turned
    // back into a pointer by ResolveSaveGameContext, for which 0 means no context.
    const SSeenEvent* context = LastSeen(EventType::kSaveContext);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(ResolveSaveGameContext(context->m_sEvent.m_uiLParam), &g_cSaveGameContext);
    EXPECT_EQ(ResolveSaveGameContext(0), nullptr);
}

// A finished save and a failed one both end with a message to the player and a step clock set one
// step ahead of the present time, so the time spent on saving causes no ticks to be caught up.
TEST_F(StateGame, ASaveIsReportedAndTheStepClockStartsAgain)
{
    StartRunning();
    struct SCase {
        uint32_t wparam;
        const char* slot;      // the context's name
        const char* file;      // written, or null when the save fails
        int message;
    };
    const SCase cases[] = {
        {0, "0", "Save/0.sav", CStateGame::kTextSaved},
        {1, "0", "Save/valley.sav", CStateGame::kTextSaved},  // named after the map
        {0, "no/such/folder", nullptr, CStateGame::kTextSaveFailed},
    };
    for (const SCase& c : cases) {
        g_cSaveGameContext.m_strName = c.slot;
        EXPECT_EQ(Send(EventType::kSaveGame, c.wparam), 1);
        ASSERT_FALSE(CTextMsgHandler::m_vMsgs.empty());
        EXPECT_EQ(CTextMsgHandler::m_vMsgs.back()->m_iStringId, c.message) << c.slot;
        if (c.file) {
            EXPECT_TRUE(std::filesystem::exists(m_cData.Path(c.file))) << c.file;
        }
        EXPECT_TRUE(Logged("Gfx.UnloadAllSprites"));
        EXPECT_EQ(Game().m_uNextStepTime, m_cClock.Now() + 50);
    }
}

// A player leaving is marked as out and its AI switched off, with one message shown. A number
// beyond the player table is consumed all the same.
TEST_F(StateGame, AComputerPlayerDropsOut)
{
    StartRunning();
    EXPECT_EQ(Send(EventType::kPlayerOut, 2), 1);
    EXPECT_EQ(CPlayerManager::m_cPlayerInfos[2].m_bInGame, 0);
    EXPECT_EQ(s_vHookLog, (std::vector<std::string>{"deactivate AI 2"}));
    ASSERT_EQ(CTextMsgHandler::m_vMsgs.size(), 1u);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs[0]->m_iStringId, CStateGame::kTextPlayerOut);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs[0]->m_iPlayer, 5);
    EXPECT_EQ(Send(EventType::kPlayerOut, 200), 1);  // no such player: nothing
}

// The decision is made once: it queues the next two states but does not yet ask for the switch,
// because the map stays up until the mission-end menu appears. A second decision for another team
// adds nothing to the queue.
TEST_F(StateGame, ADecidedGameShowsTheMissionEndAfterFiveSeconds)
{
    StartRunning();
    EXPECT_EQ(Send(EventType::kGameDecided, 1), 1);  // team 1 is the local player's
    EXPECT_EQ(Data().m_bGameOver, 1);
    const SSeenEvent* end = LastSeen(EventType::kMissionEnd);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->m_sEvent.m_uiWParam, 1u);
    EXPECT_TRUE(Logged("Sound.Music 4,6"));
    // The end statistic, then the main menu.
    ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pFactory, &CStateEndStatistic::DynamicCreateFunc);
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.back().m_pParam, StateParamOf(1));
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 0);
    EXPECT_EQ(Send(EventType::kGameDecided, 2), 1);  // decided once
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);
    // Exactly 5000 ms is not enough; the menu comes with the frame after it.
    RunsDuring(5000, 100);
    EXPECT_FALSE(Logged("GUI.Push " + std::to_string(SHELL_MENU_MISSION_END)));
    Frame(100);
    EXPECT_TRUE(Logged("GUI.PopAll"));
    EXPECT_TRUE(Logged("GUI.Push " + std::to_string(SHELL_MENU_MISSION_END)));
}

// The request alone changes no state. The next step acts on it, clears it and asks the handler for
// the switch, again with two states queued and the main menu last.
TEST_F(StateGame, AnEndRequestEndsTheGameAtTheNextStep)
{
    StartRunning();
    Send(EventType::kEndGameRequested);
    Frame(50);
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.back().m_pParam, StateParamOf(1));
    EXPECT_EQ(Game().m_bEndRequested, 0);
    EXPECT_EQ(CGameState::s_iRace, -1);
}

// Here the handler creates the game, runs it and deletes it, so the fixture's own game pointer
// stays unset. Kill has to save while the game and its data still exist, and only then may the
// global pointers become null.
TEST_F(StateGame, TheHandlerRunsTheGameAndSavesItAsLatestOnShutDown)
{
    SetUpGame();
    CGameStateHandler::Switch(&CStateGame::DynamicCreateFunc, nullptr);
    // Makes the first frame start with no elapsed time, whatever the handler measured last.
    CGameStateHandler::m_uiLastTime = m_cClock.Now();
    EXPECT_EQ(CGameStateHandler::Perform(), 1);
    ASSERT_NE(g_pGame, nullptr);
    EXPECT_EQ(CGameStateHandler::m_s_pCurrentState, g_pGame);
    Send(EventType::kLoadingScreenLeft);
    for (int i = 0; i < 100; ++i) {
        m_cClock.Advance(10);
        EXPECT_EQ(CGameStateHandler::Perform(), 1);
    }
    // 100 frames of 10 ms are 20 steps, less the one that runs no tick.
    EXPECT_EQ(s_iRuns, 19);
    g_cSaveGameContext.m_strName = "0";
    CGameStateHandler::Kill();
    const SSeenEvent* save = LastSeen(EventType::kSaveGame);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->m_strContext, "latest");
    EXPECT_EQ(g_pGame, nullptr);
    EXPECT_EQ(g_pGameData, nullptr);
    EXPECT_EQ(g_pNetworkEngine, nullptr);
    EXPECT_EQ(g_pGameType, nullptr);
}

// A game created without settings stays alive as an object but asks to be replaced at once. It
// must still survive a frame, since the handler may call Perform before switching, and that frame
// runs no tick.
TEST_F(StateGame, WithoutASetUpTheGameGoesBackToTheMenu)
{
    m_pGame = static_cast<CStateGame*>(CStateGame::DynamicCreateFunc(nullptr));
    CGameStateHandler::m_s_pCurrentState = m_pGame;
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);  // message box 694, then the menu
    EXPECT_EQ(Game().Perform(), 1);
    EXPECT_EQ(s_iRuns, 0);
}

// A map that cannot be loaded ends the same way as a missing set-up: the constructor reports
// nothing to its caller, and the queue carries the outcome. The message box comes first, with text
// 694, and leads on to the main menu.
TEST_F(StateGame, AFailedStartQueuesTheMessageBoxThenTheMenu)
{
    SetUpGame();
    g_pGameType->m_strMapName = "Map/test/missing.map";
    m_pGame = static_cast<CStateGame*>(CStateGame::DynamicCreateFunc(nullptr));
    CGameStateHandler::m_s_pCurrentState = m_pGame;
    EXPECT_EQ(CGameStateHandler::m_bWantSwitch, 1);
    ASSERT_EQ(CGameStateHandler::m_listQueuedStates.size(), 2u);
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.front().m_pParam, StateParamOf(694));
    EXPECT_EQ(CGameStateHandler::m_listQueuedStates.back().m_pParam, StateParamOf(1));
}
