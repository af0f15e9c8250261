/*
 * Runs a real game state on a clock the test moves by hand. The constructor installs the global
 * engines, fakes and hooks, and the destructor frees them and puts the saved hooks back. Create or
 * Load supplies the state; Frame then advances the clock and performs it, which can lead to
 * LogicTick. The hooks are free functions and leave what they see in the fixture's static members,
 * which the tests read directly or through Seen and LastSeen. As all this is global, two fixtures
 * cannot live at the same time.
 */
#include "GameTestSupport.h"

#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/INetworkEngine.h"
#include "main/GameSettings.h"
#include "main/GameRun.h"
#include "main/GameStateHandler.h"
#include "main/GameType.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/SaveGameContext.h"
#include "main/ShellNetGameInfo.h"
#include "main/States/GameStateEventHandle.h"
#include "main/States/StateMainMenu.h"
#include "main/TextMsgHandler.h"
#include "platform/TouchScreenPalmPre.h"

int GameTest::s_iRuns = 0;
uint32_t GameTest::s_uTickCost = 0;
std::vector<STakenCommand> GameTest::s_vTaken;
std::vector<SSeenEvent> GameTest::s_vSeen;
int GameTest::s_iInputState = 0;
uint32_t GameTest::s_uSelectionType = 0;
bool GameTest::s_bUnitSelected = false;
int GameTest::s_aiUnit[3] = {0, 0, 0};
std::vector<std::string> GameTest::s_vHookLog;

namespace {

// Lets LogicTick reach the clock of the living fixture; null outside a fixture's life.
platform::CManualClock* g_pClock = nullptr;

// Stands in for the logic. It counts the tick, empties the ring and notes for each command the
// logic tick at which it was taken. Moving the clock at the end makes a tick cost time, so tests
// can imitate a slow logic.
void LogicTick()
{
    ++GameTest::s_iRuns;
    if (g_pGame && g_pGame->m_pLogicRingBuffer) {
        CLogicRingBuffer& ring = *g_pGame->m_pLogicRingBuffer;
        while (ring.Check()) {
            CEvn_Logic e = ring.Read();
            STakenCommand t{e.m_uiType, e.m_uiWParam, e.m_uiLParam, g_pGameData->m_uLogicTick, {}};
            // The bytes are copied before ReleasePayload, because the record outlives the event.
            if (e.m_pPayload)
                t.m_vPayload.assign(e.m_pPayload, e.m_pPayload + e.m_usPayloadSize);
            e.ReleasePayload();
            GameTest::s_vTaken.push_back(t);
        }
    }
    if (g_pClock)
        g_pClock->Advance(GameTest::s_uTickCost);
}

bool SeeEvent(SEventStruct& e)
{
    // The context's name is copied now, as a later save or load may change it before the test
    // looks.
    GameTest::s_vSeen.push_back(SSeenEvent{e, g_cSaveGameContext.m_strName.c_str(), platform::GetTicks()});
    return false;
}

int InputState()
{
    return GameTest::s_iInputState;
}

uint32_t SelectionType()
{
    return GameTest::s_uSelectionType;
}

bool FirstUnit(int& type, int& x, int& y)
{
    // The unit is filled in even when none is selected; only the return value tells whether it
    // counts.
    type = GameTest::s_aiUnit[0];
    x = GameTest::s_aiUnit[1];
    y = GameTest::s_aiUnit[2];
    return GameTest::s_bUnitSelected;
}

void DeactivateAI(int player)
{
    GameTest::s_vHookLog.push_back("deactivate AI " + std::to_string(player));
}

} // namespace

// The present hooks are copied before the body replaces them, so the destructor can restore them.
GameTest::GameTest() : m_sSavedRun(GameRunHooks()), m_sSavedState(GameStateHooks())
{
    g_pClock = &m_cClock;
    WriteMissionMap(m_cData, "Map/test/valley.map", 64, false);
    // Static members survive from one test to the next and are therefore reset for each.
    s_iRuns = 0;
    s_uTickCost = 0;
    s_vTaken.clear();
    s_vSeen.clear();
    s_iInputState = 0;
    s_uSelectionType = 0;
    s_bUnitSelected = false;
    s_vHookLog.clear();
    ResetSettingsToBuiltIn();
    CGameSettings::m_iScrollStepValue = 8;

    // The result is not stored here because the engine enters itself in g_pEvnEngine, which the
    // following lines use.
    new IEventEngine();
    g_pGameStateEventHandle = new CGameStateEventHandle();
    g_pEvnEngine->RegisterHandle(g_pGameStateEventHandle);
    g_pEvnEngine->SetGuiEventProc(&SeeEvent);
    g_pGUIManager = new CFakeGUIManager();
    g_pEvnEngine->RegisterHandle(g_pGUIManager);
    g_pGfxEngine = new CFakeGfxEngine(true);
    g_pGfxManager = new CFakeGfxManager();
    // Sound outlives the shell's shut-down: keep what an earlier test left.
    m_pSavedSoundManager = g_pSoundManager;
    g_pSoundManager = new CFakeSoundManager();
    g_pTouchScreenEngine = new TouchScreenPalmPre();

    GameRunHooks() = SGameRunHooks();
    GameRunHooks().LogicUpdate = &LogicTick;
    GameRunHooks().HasInputProcessor = [] { return true; };
    GameStateHooks() = SGameStateHooks();
    GameStateHooks().GetInputState = &InputState;
    GameStateHooks().GetSelectionType = &SelectionType;
    GameStateHooks().GetFirstSelectedUnit = &FirstUnit;
    GameStateHooks().DeactivatePlayerAI = &DeactivateAI;
}

GameTest::~GameTest()
{
    // The state goes first, while the engines it worked with still exist. m_pGame is a second
    // pointer to the same object and must not be deleted as well.
    if (CGameStateHandler::m_s_pCurrentState) {
        delete CGameStateHandler::m_s_pCurrentState;
        CGameStateHandler::m_s_pCurrentState = nullptr;
    }
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    delete g_pNetworkEngine;
    g_pNetworkEngine = nullptr;
    delete g_pGameType;
    g_pGameType = nullptr;
    delete g_pTouchScreenEngine;
    g_pTouchScreenEngine = nullptr;
    delete g_pSoundManager;
    g_pSoundManager = m_pSavedSoundManager;
    delete g_pGfxManager;
    g_pGfxManager = nullptr;
    delete g_pGfxEngine;
    g_pGfxEngine = nullptr;
    delete g_pGameStateEventHandle;
    g_pGameStateEventHandle = nullptr;
    delete g_pEvnEngine;
    g_pEvnEngine = nullptr;
    delete g_pGUIManager;
    g_pGUIManager = nullptr;
    GfxEngineSetup = SGfxEngineSetup();
    GameRunHooks() = m_sSavedRun;
    GameStateHooks() = m_sSavedState;
    g_pClock = nullptr;
}

void GameTest::Create()
{
    SetUpGame();
    m_pGame = static_cast<CStateGame*>(CStateGame::DynamicCreateFunc(nullptr));
    // Entered directly, without the handler's state switch, so that the handler and the fixture
    // refer to the same object from the first frame on.
    CGameStateHandler::m_s_pCurrentState = m_pGame;
    m_pGame->Perform();
}

void GameTest::SetUpGame()
{
    g_pGameType = new CGameType();
    CGameType& t = *g_pGameType;
    t.m_strMapName = "Map/test/valley.map";
    t.m_iMapSize = 64;
    t.m_iNumberOfPlayers = 2;
    t.m_iNetPlayerCount = 2;
    t.m_abSlotEmpty[0] = 0;
    t.m_abSlotEmpty[1] = 0;
    t.m_aiControl[0] = CGameType::CONTROL_HUMAN;
    t.m_aiControl[1] = CGameType::CONTROL_COMPUTER;
    // Slots count from 0 and players from 1: slot 0 is the local player 1, placed at the middle of
    // the 64-element map.
    t.m_aiAddress[0] = CGameType::kLocalAddress;
    t.m_aiTeam[0] = 0;
    t.m_aiTeam[1] = 1;
    t.m_aiColour[1] = 5;
    t.m_astrPlayerName[1] = "Berta";
    t.m_aiStartX[0] = 32;
    t.m_aiStartY[0] = 32;
    t.m_iGameMode = CGameType::GAMEMODE_SINGLEPLAYER;
    t.m_iMapMode = CGameType::MAPMODE_CONFLICT;
    g_pNetworkEngine = new INetworkEngine(false, g_cShellNetGameInfo);
    g_pNetworkEngine->Start(true, 1, 2, nullptr);
}

void GameTest::StartRunning()
{
    Create();
    Send(29);
    // Gives the game at most 20 frames, 200 ms, to reach its first tick, so a game that never
    // starts fails the check below instead of hanging.
    for (int i = 0; i < 20 && s_iRuns == 0; ++i)
        Frame(10);
    ASSERT_EQ(s_iRuns, 1);
}

// Ends only the game. The engines, the hooks and the clock's time stay, as do the hook log and the
// input and selection values, so a table case that changes those has to set them itself.
void GameTest::TearDownGame()
{
    delete CGameStateHandler::m_s_pCurrentState;
    CGameStateHandler::m_s_pCurrentState = nullptr;
    m_pGame = nullptr;
    CGameStateHandler::m_listQueuedStates.clear();
    CGameStateHandler::m_bWantSwitch = 0;
    s_iRuns = 0;
    s_uTickCost = 0;
    s_vTaken.clear();
    s_vSeen.clear();
    GfxEngineSetup = SGfxEngineSetup();
}

void GameTest::Frame(uint32_t advance)
{
    // The clock moves first, so the frame sees the new time. m_pGame must have been set by Create
    // or Load.
    m_cClock.Advance(advance);
    m_pGame->Perform();
}

int GameTest::RunsDuring(uint32_t ms, uint32_t frameMs)
{
    const int before = s_iRuns;
    // Whole frames only, so the time is rounded up: 100 ms in frames of 30 makes four frames, 120
    // ms. frameMs must not be 0, or the loop never ends.
    for (uint32_t t = 0; t < ms; t += frameMs)
        Frame(frameMs);
    return s_iRuns - before;
}

int GameTest::Send(uint32_t type, uint32_t wparam, uint32_t lparam)
{
    return g_pEvnEngine->SendAMessage(CEvn_Event(type, wparam, lparam));
}

std::string GameTest::SlotPath(const char* slot) const
{
    return CGameRun::GetFullSaveGameName(slot).c_str();
}

int GameTest::SaveInto(const char* slot)
{
    // The event carries no slot; the save takes its name from this context, so it must be set
    // before sending.
    g_cSaveGameContext.m_strName = slot;
    Send(EventType::kSaveGame);
    return CTextMsgHandler::m_vMsgs.empty() ? 0 : CTextMsgHandler::m_vMsgs.back()->m_iStringId;
}

bool GameTest::Load(const std::string& path)
{
    if (!CStateMainMenu::PreLoadGame(path.c_str()))
        return false;
    // Sets the handler's last time to now, so that the time the test has already let pass does not
    // count for this call.
    CGameStateHandler::m_uiLastTime = m_cClock.Now();
    CGameStateHandler::Perform();
    // The switch has replaced the state, so the old pointer is stale and is fetched anew. The cast
    // gives null for another kind of state, and Load then returns false.
    m_pGame = dynamic_cast<CStateGame*>(CGameStateHandler::m_s_pCurrentState);
    return m_pGame && m_pGame->m_bStarted;
}

int GameTest::Seen(uint32_t type) const
{
    int n = 0;
    for (const SSeenEvent& e : s_vSeen)
        n += e.m_sEvent.m_uiType == type;
    return n;
}

const SSeenEvent* GameTest::LastSeen(uint32_t type) const
{
    // Searches from the newest event back. The pointer refers into s_vSeen and is valid only until
    // another event is recorded or the list is cleared.
    for (auto it = s_vSeen.rbegin(); it != s_vSeen.rend(); ++it)
        if (it->m_sEvent.m_uiType == type)
            return &*it;
    return nullptr;
}
