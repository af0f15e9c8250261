/*
 * Runs a game from start to end. The constructor builds it from g_pGameType and the network
 * engine's host, and Perform then takes each frame through network delivery, view motion, drawing
 * and the logic steps that are due. Touches and menus send commands through SendLogicMessage into
 * the ring the logic reads. The pause counter gates both steps and commands: only at 0 does either
 * go through. EndGame queues the states that follow, and the destructor deletes the network engine
 * and the game setup, so another game needs new ones.
 */
#include "main/States/StateGame.h"

#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Evn_Logic.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetworkEngine.h"
#include "baselib/Trace.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/GameStateHooks.h"
#include "main/GameType.h"
#include "main/IGUIManager.h"
#include "main/LockstepStep.h"
#include "main/IGfxEngine.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/LogicRingBuffer.h"
#include "main/PlayerManager.h"
#include "main/States/GameEvents.h"
#include "main/SaveGameContext.h"
#include "main/TextMsgHandler.h"
#include "main/States/MissionEnd.h"
#include "main/States/StateEndStatistic.h"
#include "main/States/StateMainMenu.h"
#include "main/States/StateMessageBox.h"
#include "platform/Ticks.h"
#include "platform/TouchScreenPalmPre.h"

bool g_bCheatFastBuilding = false;
bool g_bCheatGodMode = false;

using GameEvents::Send;

namespace {

// Lets the game data be constructed even without a setup, since the constructor can test for one
// only after its members exist.
const CGameType& SetupOrNone()
{
    static const CGameType s_none;
    return g_pGameType ? *g_pGameType : s_none;
}

CGameHost* Host()
{
    return g_pNetworkEngine ? g_pNetworkEngine->GetGameHost() : nullptr;
}

} // namespace

// Created at the first call, so it does not depend on the order in which globals are initialised.
// Entries may be empty, and callers test each one before use.
SGameStateHooks& GameStateHooks()
{
    static SGameStateHooks s_hooks;
    return s_hooks;
}

CGameState* CStateGame::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateGame with param = %d", StateParam(param));
    return new CStateGame();
}

CStateGame::CStateGame() : m_cGameData(SetupOrNone()), m_cView(m_cGameData), m_cTouches(*this, m_cView)
{
    g_pGameData = &m_cGameData;
    g_bCheatFastBuilding = false;
    g_bCheatGodMode = false;
    g_pGame = this;
    const SGameStateHooks& hooks = GameStateHooks();

    CGameHost* host = Host();
    // A failed start still leaves a complete object. Perform checks m_bStarted and does nothing
    // while the queued message box waits for the switch.
    if (!g_pGameType || !host || !host->GetMsgStacks()) {
        CTrace::Print("StateGame: no game set up");
        FailStart();
        return;
    }
    m_cGameData.m_uVirtualTick = static_cast<uint32_t>(host->GetVirtualTick());
    m_cGameData.m_uLogicTick = static_cast<uint32_t>(host->GetValidTick());
    // Both engines get the address of a counter inside this object, so the destructor has to take
    // it back.
    if (g_pGfxEngine)
        g_pGfxEngine->SetTickCounterAdress(&m_cGameData.m_uVirtualTick);
    if (g_pEvnEngine)
        g_pEvnEngine->m_pTickSource = &m_cGameData.m_uVirtualTick;

    CTextMsgHandler::Init();
    RegisterClasses();
    if (g_pGUIManager)
        g_pGUIManager->ClearSavedVars();
    if (g_pGfxEngine)
        g_pGfxEngine->SetDestinationMarkerPosition(-1);
    if (g_pGfxManager)
        g_pGfxManager->LoadPersistentSprites();
    if (hooks.EnableAllGUIControls)
        hooks.EnableAllGUIControls();

    if (!CGameRun::Init()) {
        FailStart();
        return;
    }
    m_bStarted = true;

    if (hooks.MinimapInit)
        hooks.MinimapInit();
    CGameStateHandler::RebuildGfxEngine();
    CGameSettings::m_iChatMessageFilter = -1;
    if (m_cGameData.IsTutorial() && hooks.TutorialInit)
        hooks.TutorialInit();
    if (hooks.ConnectWorldToGfx)
        hooks.ConnectWorldToGfx();
    if (hooks.StartFogOfWar)
        hooks.StartFogOfWar();
    if (g_pGfxManager) {
        g_pGfxManager->DisableGfxFile(1);
        g_pGfxManager->EnableGfxFile(1, 8, true, 0xFFFFFFFFu);
    }

    const CGameType& type = *g_pGameType;
    // Slots count from 0 and players from 1: without a valid slot in the setup, player 3 uses slot
    // 2. If that is out of range as well, the view is merely clamped to the map.
    int slot = type.m_cLocalSlot;
    if (slot < 0 || slot >= CGameType::kMaxPlayers)
        slot = LocalPlayer() - 1;
    if (slot >= 0 && slot < CGameType::kMaxPlayers)
        m_cView.SetViewPos(type.m_aiStartX[slot], type.m_aiStartY[slot]);
    else
        m_cView.VerifyWorldOffset();

    CTrace::Print("GameInfo:");
    CTrace::Print("  Map: %s", type.m_strMapName.c_str());
    CTrace::Print("  Game type: %s", m_cGameData.m_strGameMode.c_str());
    CTrace::Print("  Map mode: %s", m_cGameData.m_strMapMode.c_str());
    CTrace::Print("  Saved game: %s", type.m_bFromSave ? "yes" : "no");
    CTrace::Print("  Starting tick: %d", static_cast<int>(type.m_uStartTick));
    CTrace::Print("  Players: %d", static_cast<int>(CPlayerManager::m_iNumberOfPlayer));

    if (hooks.PreloadObjectLayer)
        hooks.PreloadObjectLayer();
    m_bMapInput = 0;
    if (g_pTouchScreenEngine)
        g_pTouchScreenEngine->clear();
    if (g_pGUIManager) {
        g_pGUIManager->ShowTapToContinue();
        g_pGUIManager->PlayGuiSound(kLoadingSound);
    }
    // Read after loading, so the loading time does not count in the first frame's length.
    m_uLastFrameTime = platform::GetTicks();
    // A game that is already over when it starts begins its mission-end delay now.
    if (m_cGameData.m_bGameOver)
        m_uGameEndTime = m_uLastFrameTime;
}

void CStateGame::FailStart()
{
    // The order of the queue matters: the message box comes first and the main menu after it.
    CGameStateHandler::Queue(&CStateMessageBox::DynamicCreateFunc, StateParamOf(kMessageBoxCannotStart));
    CGameStateHandler::Queue(&CStateMainMenu::DynamicCreateFunc, StateParamOf(1));
    CGameStateHandler::m_bWantSwitch = 1;
}

CStateGame::~CStateGame()
{
    const SGameStateHooks& hooks = GameStateHooks();
    g_pGameData = nullptr;
    if (g_pGUIManager)
        g_pGUIManager->GameEnableAllControls(1);
    // Stepping is switched off before CGameRun::Exit deletes the command ring.
    m_bTicksRunning = 0;
    CGameRun::Exit();
    if (m_cGameData.IsTutorial() && hooks.TutorialKill)
        hooks.TutorialKill();
    CTextMsgHandler::Kill();
    if (g_pGfxEngine)
        g_pGfxEngine->SetTickCounterAdress(nullptr);
    // Cleared only while it still points here, so another game's pointer would survive. The tick
    // source below is treated the same way.
    if (g_pGame == this)
        g_pGame = nullptr;
    if (g_pEvnEngine && g_pEvnEngine->m_pTickSource == &m_cGameData.m_uVirtualTick)
        g_pEvnEngine->m_pTickSource = nullptr;
    delete g_pNetworkEngine;
    g_pNetworkEngine = nullptr;
    delete g_pGameType;
    g_pGameType = nullptr;
    CGameState::s_iRace = -1;
    if (g_pSoundManager) {
        g_pSoundManager->StopMusic();
        g_pSoundManager->StopSounds();
    }
    if (hooks.FreeInternationalTrader)
        hooks.FreeInternationalTrader();
}

// Speeds below 1 count as 1, and the result is at least 1 ms because Perform divides by it.
uint32_t CStateGame::StepLength() const
{
    const int speed = m_iGameSpeed < 1 ? 1 : m_iGameSpeed;
    const uint32_t step = kStepLength / static_cast<uint32_t>(speed);
    return step < 1 ? 1 : step;
}

void CStateGame::SetTimeCompression(bool on)
{
    m_bFastForward = on ? 1 : 0;
    m_iGameSpeed = on ? kFastForwardSpeed : 1;
}

int CStateGame::LocalPlayer() const
{
    return CPlayerManager::m_iLocalPlayer;
}

// One frame of the game. The picture is drawn before the logic steps, so it shows the state left
// by the previous frame's steps.
int CStateGame::Perform()
{
    m_cGameData.m_bRenderedThisFrame = 0;
    m_bFrameDrawn = 0;
    // A speed of 0 stands still, without drawing. The frame time is not updated either, so the
    // first frame afterwards has a long dt.
    if (m_iGameSpeed <= 0 || !m_bStarted)
        return 1;
    const uint32_t now = platform::GetTicks();
    const uint32_t dt = now - m_uLastFrameTime;
    m_uLastFrameTime = now;
    if (g_pGfxManager)
        g_pGfxManager->NextFrame();

    // Taken before a single-frame speed is reset to 0, which makes the next call return early.
    const uint32_t step = StepLength();
    if (m_iGameSpeed == kSpeedOneFrame)
        m_iGameSpeed = 0;

    if (!m_bFirstFrameDone) {
        Send(EventType::kGameStarted, 0, 0);
        Send(EventType::kGameMenuStart, 7, 0);
        Send(EventType::kMinimapFilterKeys, 7, 0);
        CTextMsgHandler::SendAllMessages(false, true, false);
    }
    if (g_pNetworkEngine)
        g_pNetworkEngine->DeliverNetMessages();

    if (!m_bTicksRunning) {
        Draw();
    } else {
        // Zero means not scheduled yet; the first running frame makes a step due at once.
        if (m_uNextStepTime == 0)
            m_uNextStepTime = now;
        // Moves the view before drawing, so a drag or fling shows in this frame.
        m_cView.UpdateMotion(dt, m_cTouches.m_iMode);
        Draw();
        CountDownAutosave(dt);
        // The steps due now.
        while (static_cast<int32_t>(now - m_uNextStepTime) >= 0) {
            // While paused the schedule still advances below without running steps, so no backlog
            // waits for the resume.
            if (m_iPauseCounter == 0) {
                const uint32_t start = platform::GetTicks();
                // Fast forward repeats steps until kBurstTime is used up. A network game takes one
                // step per pass even then.
                do {
                    RunOneStep();
                } while (m_bFastForward && !m_cGameData.m_bNetworkGame && platform::GetTicks() - start < kBurstTime);
                if (m_bFastForward) {
                    // Scheduled from the clock after the burst; otherwise the time spent in it
                    // would count as lag.
                    m_uNextStepTime = platform::GetTicks() + step;
                    GfxEngineSetup.m_bRedrawLandscape = 1;
                }
            }
            // Tested outside the pause check, so a paused game can be ended too.
            if (m_bEndRequested) {
                EndGame();
                CGameStateHandler::m_bWantSwitch = 1;
                return 1;
            }
            // Whole steps of lag: 250 ms late with a step of 100 gives 2. A small lag is caught up
            // in this loop, while a larger one is dropped by scheduling from the present time.
            const int32_t behind = static_cast<int32_t>(now - m_uNextStepTime) / static_cast<int32_t>(step);
            if (behind > kMaxStepsBehind)
                m_uNextStepTime = platform::GetTicks() + step;
            else
                m_uNextStepTime += step;
        }
    }

    m_cTouches.ForgetInactiveTouch();
    CheckShowPauseMenu();
    if (m_cGameData.m_bGameOver) {
        const SGameStateHooks& hooks = GameStateHooks();
        // The hook's end time takes precedence over the one stored here.
        const uint32_t endTime = hooks.GetGameEndTime ? hooks.GetGameEndTime() : m_uGameEndTime;
        if (now - endTime > kMissionEndDelay && g_pGUIManager) {
            g_pGUIManager->PopAll();
            g_pGUIManager->PushMenu(ShellMenuOf(SHELL_MENU_MISSION_END));
        }
    }
    if (!m_bFirstFrameDone) {
        // The host is told once, after the first frame has been drawn.
        if (CGameHost* host = Host())
            host->GameInitialized();
        m_bFirstFrameDone = 1;
    }
    return 1;
}

// Local games step through the network engine as well; without one the logic stands still.
void CStateGame::RunOneStep()
{
    if (g_pNetworkEngine)
        RunLockstepStep(*g_pNetworkEngine, m_cGameData);
}

void CStateGame::Draw()
{
    RenderFrame();
}

void CStateGame::RenderFrame()
{
    const uint32_t start = platform::GetTicks();
    if (g_pGfxEngine)
        g_pGfxEngine->RenderFrame(false, false);
    // The frame counts as rendered even when there is no engine to draw it.
    m_cGameData.m_bRenderedThisFrame = 1;
    m_bFrameDrawn = 1;
    m_uRenderDuration = platform::GetTicks() - start;
}

// A small state machine: 0 counts down to the next autosave, 1 sends the save event, and higher
// values drop by one a frame until they reach 1. State 1 is not left here, so the event repeats
// each frame until the state is changed elsewhere.
void CStateGame::CountDownAutosave(uint32_t dt)
{
    if (m_iAutosaveState == 0) {
        // Long frames are not counted, such as the one after a standstill.
        if (m_iPauseCounter == 0 && dt < kLongFrame && CGameSettings::m_iAutosave >= 1) {
            m_iAutosaveCountdown -= static_cast<int>(dt);
            if (m_iAutosaveCountdown < 0) {
                if (g_pGUIManager)
                    g_pGUIManager->PushMenu(ShellMenuOf(SHELL_MENU_SAVING));
                g_cSaveGameContext.m_strName = "autosave";
                m_bMapInput = 0;
                m_iAutosaveState = 1;
            }
        }
    } else if (m_iAutosaveState == 1) {
        // The saving screen has been drawn once.
        Send(EventType::kSaveGame, 0, 0);
    } else {
        --m_iAutosaveState;
    }
}

void CStateGame::ResetNextAutosaveTime()
{
    // Minutes to milliseconds: 5 gives 300000. A setting of 0 gives 0, but the countdown does not
    // run for it.
    m_iAutosaveCountdown = CGameSettings::m_iAutosave * 60000;
}

void CStateGame::Pause(bool showMenu)
{
    if (m_iPauseCounter < 0)
        return;
    // Pauses nest, and two of them need two resumes. Only the first stores the map input and
    // decides about the menu; saving it again would overwrite it with the value already switched
    // off.
    if (++m_iPauseCounter == 1) {
        m_bPauseMenuRequest = showMenu ? 1 : 0;
        m_bSavedMapInput = m_bMapInput;
        m_bMapInput = 0;
    }
}

void CStateGame::Resume()
{
    // A resume without a pause would look like the loading screen and stop
    // the game for good.
    if (m_iPauseCounter <= 0)
        return;
    // Map input and sound come back with the last resume, not before.
    if (--m_iPauseCounter != 0)
        return;
    m_bMapInput = m_bSavedMapInput;
    GUI_Base* pause = ShellMenuOf(SHELL_MENU_PAUSE);
    if (pause && g_pGUIManager->IsMenuVisible(pause)) {
        if (g_pSoundManager) {
            g_pSoundManager->ResumeMusic(false);
            g_pSoundManager->ResumeSounds();
        }
        // The pause menu goes with the pages opened from it (the save
        // slots, the load page): the game runs again under the HUD.
        g_pGUIManager->PopAllAbove(pause);
        g_pGUIManager->PopMenu();
    }
    m_bFastForward = 0;
}

void CStateGame::InterruptEnd()
{
    // Restarts the schedule from the present, so the interrupted time is not taken for missed
    // steps.
    m_uNextStepTime = platform::GetTicks();
    if (m_iPauseCounter == 0 && !m_cGameData.m_bGameOver)
        Pause(true);
}

// Pause merely leaves a request; the menu is opened here, once for each request, when Perform
// reaches this point in the frame.
void CStateGame::CheckShowPauseMenu()
{
    if (!m_bPauseMenuRequest)
        return;
    if (g_pGUIManager)
        g_pGUIManager->PushMenu(ShellMenuOf(SHELL_MENU_PAUSE));
    m_bPauseMenuRequest = 0;
    if (g_pSoundManager) {
        g_pSoundManager->PauseMusic();
        g_pSoundManager->StopSounds();
    }
}

// Builds a command and passes it to the logic, or drops it. A dropped command must release its
// payload here, since it does not reach HandOver.
void CStateGame::SendLogicMessage(uint32_t type, uint32_t wparam, uint32_t lparam, unsigned int player,
                                  uint8_t* data, unsigned int dataSize)
{
    CEvn_Logic command(type, wparam, lparam, static_cast<uint8_t>(player), data, static_cast<uint16_t>(dataSize));
    // The range is tested before the player number is used as an index.
    const bool active = player >= 1 && player <= static_cast<unsigned int>(CPlayerManager::kMaxPlayers) &&
                        CPlayerManager::m_cPlayerInfos[player].m_bInGame;
    // The loading screen's -1 blocks commands just as a pause does. Sizes above 0xFFFF are refused
    // because the command stores 16 bits: 0x10001 would have become 1.
    if (m_iPauseCounter != 0 || !active || dataSize > 0xFFFF) {
        command.ReleasePayload();
        return;
    }
    HandOver(command, type >= EventType::kLogicCommandFirst);
}

int CStateGame::HandOver(CEvn_Event& event, bool command)
{
    return HandOverToLogic(m_pLogicRingBuffer, event, command, LocalPlayer());
}

void CStateGame::UpdateMusicSettings()
{
    const int local = LocalPlayer();
    // Race 0 stands in when the local player number is outside the table.
    const int race = local >= 1 && local < CPlayerManager::kSlots ? CPlayerManager::m_cPlayerInfos[local].m_iRace : 0;
    CGameState::s_iStyle = 0;
    CGameState::s_iRace = race;
    if (g_pSoundManager) {
        g_pSoundManager->SetMusicVolume(CGameSettings::m_iMusicVolume);
        g_pSoundManager->SetSoundVolume(CGameSettings::m_iSoundFXVolume);
        g_pSoundManager->PlayBackgroundMusic(race, 0, nullptr);
    }
}

bool CStateGame::CanSave() const
{
    if (m_iPauseCounter != 0 || m_cGameData.IsTutorial())
        return false;
    // In a network game more than kCanSaveTicks logic ticks must have passed since the last save;
    // exactly that many is too few.
    if (m_cGameData.m_bNetworkGame && !(static_cast<int>(m_cGameData.m_uLogicTick) - m_iTickOfLastSave > kCanSaveTicks))
        return false;
    return !m_cGameData.IsLadder();
}

int CStateGame::LocalTeam() const
{
    const int local = LocalPlayer();
    if (GameStateHooks().GetPlayerTeam)
        return GameStateHooks().GetPlayerTeam(local);
    if (!g_pGameType || local < 1 || local > CGameType::kMaxPlayers)
        return 0;
    // Players and returned teams count from 1, the setup from 0: player 2 with a stored team of 0
    // is in team 1. Without a setup the result is 0.
    return g_pGameType->m_aiTeam[local - 1] + 1;
}

// Closes the game's books and queues what follows: the statistics first, except after a tutorial,
// and the main menu behind them. The caller asks for the switch itself.
void CStateGame::EndGame()
{
    const SGameStateHooks& hooks = GameStateHooks();
    CGameState::s_iRace = -1;
    // Cleared first, so a completion from an earlier game is not shown again.
    CMissionEnd::s_bDarkCampaignCompleted = false;
    if (hooks.InitEndStatistic)
        hooks.InitEndStatistic();
    m_uGameEndTime = platform::GetTicks();
    if (!m_cGameData.IsTutorial())
        CGameStateHandler::Queue(&CStateEndStatistic::DynamicCreateFunc, nullptr);
    if (CGameHost* host = Host())
        host->AllSend();
    if (g_pNetworkEngine)
        g_pNetworkEngine->m_ucStepFlag = 0;

    const bool won = m_cGameData.m_iWinningTeam == LocalTeam();
    const int race = g_pGameType ? g_pGameType->m_iCampaignRace : 0;
    const int mission = g_pGameType ? g_pGameType->m_iMission : 0;
    // Must read the end request before it is cleared below.
    const SMissionEnd end = CMissionEnd::Decide(won, m_bEndRequested != 0, m_cGameData.IsTutorial(),
                                                m_cGameData.IsCampaign(), race, mission);
    if (end.m_bDarkCampaignCompleted)
        CMissionEnd::s_bDarkCampaignCompleted = true;
    m_bEndRequested = 0;
    if (g_pGUIManager)
        g_pGUIManager->SetMissionEndResult(end.m_iResult);
    // The menu mode travels as the pointer's own value and is not an address.
    CGameStateHandler::Queue(&CStateMainMenu::DynamicCreateFunc,
                             reinterpret_cast<void*>(static_cast<uintptr_t>(end.m_uMenuParam)));
}
