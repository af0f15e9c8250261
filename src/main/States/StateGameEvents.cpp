// The events of a running game: view moves and zoom, the loading screen,
// saving, the end of the game, players dropping out, and the hand-over of
// GUI input messages and logic commands to the logic ring buffer.
#include "main/States/StateGame.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/Trace.h"
#include "main/GameRun.h"
#include "main/GameSettings.h"
#include "main/GameStateHooks.h"
#include "main/GameType.h"
#include "main/IGUIManager.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"
#include "main/PlayerManager.h"
#include "main/States/GameEvents.h"
#include "main/SaveGameContext.h"
#include "main/TextMsgHandler.h"
#include "platform/Ticks.h"

using GameEvents::Send;

namespace {

// Both styles are passed to StopMusic, which plays them under race kMenuRace.
constexpr int kStyleWon = 6;
constexpr int kStyleLost = 7;
constexpr int kMenuRace = 4;

// Event parameters are unsigned 32-bit words, so a negative number arrives as its bit pattern:
// 0xFFFFFFFF comes back as -1.
int AsInt(uint32_t v)
{
    return static_cast<int>(v);
}

} // namespace

// Tests the two hand-over ranges before the switch, so a type inside them never reaches a case
// below. The flag given to HandOver tells a logic command (true) from a GUI input message (false).
// Except for touches and hand-overs, whose result is passed through, 1 means the event was taken
// and 0 that it was not.
int CStateGame::OnEvent(CEvn_Event& event)
{
    const uint32_t type = event.m_uiType;
    if (type >= EventType::kGuiInputFirst && type <= EventType::kGuiInputLast)
        return HandOver(event, false);
    if (type >= EventType::kLogicCommandFirst && type <= EventType::kLogicCommandLast)
        return HandOver(event, true);

    switch (type) {
    case EventType::kTouchBegan:
    case EventType::kTouchMoved:
    case EventType::kTouchEnded:
        return m_cTouches.OnTouch(event);
    case EventType::kZoom:
        m_cView.Zoom(AsInt(event.m_uiLParam));
        return 1;
    case EventType::kSetViewPos:
        // The view position calls take the l parameter first and the w parameter second; swapping
        // them would swap the two coordinates.
        m_cView.SetViewPos(AsInt(event.m_uiLParam), AsInt(event.m_uiWParam));
        return 1;
    // Locking and unlocking act on the view but still return 0, unlike the other view events.
    case EventType::kLockViewPos:
        m_cView.LockViewPos(AsInt(event.m_uiLParam), AsInt(event.m_uiWParam));
        return 0;
    case EventType::kUnlockViewPos:
        m_cView.UnlockViewPos();
        return 0;
    case EventType::kSetBuildingViewPos:
        m_cView.SetBuildingViewPos(AsInt(event.m_uiLParam), AsInt(event.m_uiWParam));
        return 1;
    case EventType::kLoadingScreenLeft:
        OnLoadingScreenLeft();
        return 1;
    // Only notes the request in a flag; nothing is torn down while the event is being handled.
    case EventType::kEndGameRequested:
        m_bEndRequested = 1;
        return 1;
    case EventType::kAskSaveContext:
        Send(EventType::kSaveContext, 0, CSaveGameContext::kHandle);
        return 1;
    case EventType::kSaveGame:
        OnSave(event.m_uiWParam);
        return 1;
    case EventType::kGameIdle:
        return 1;
    case EventType::kGameDecided:
        OnGameDecided(AsInt(event.m_uiWParam));
        return 1;
    case EventType::kPlayerOut:
        OnPlayerOut(AsInt(event.m_uiWParam));
        return 1;
    // The hook is optional, and the event counts as taken even when none is set.
    case EventType::kMinimapFilterKeys:
        if (GameStateHooks().MinimapFilterKeys)
            GameStateHooks().MinimapFilterKeys(event.m_uiWParam);
        return 1;
    default:
        return 0;
    }
}

// Brings up the HUD and opens the game to input. The pause counter leaves its initial -1 for 0
// here, and the autosave countdown is reset so that it starts from this moment and not from the
// creation of the state.
void CStateGame::OnLoadingScreenLeft()
{
    if (g_pGUIManager)
        g_pGUIManager->LoadTextures(3);
    UpdateMusicSettings();
    if (g_pGUIManager) {
        g_pGUIManager->ResetHud();
        // The HUD goes onto the menu stack first, so the fade screen lies above it when the fade
        // starts.
        g_pGUIManager->PushMenu(ShellMenuOf(SHELL_MENU_HUD));
        g_pGUIManager->PushMenu(ShellMenuOf(SHELL_MENU_FADE_SCREEN));
        g_pGUIManager->StartFadeOut();
    }
    Send(EventType::kTriangleSizeSet, 0, static_cast<uint32_t>(m_cGameData.m_iTriangleSize));
    if (m_cGameData.IsTutorial() && g_pGUIManager)
        g_pGUIManager->TutorialSetControlsStateAfterLoad();
    m_bMapInput = 1;
    m_iPauseCounter = 0;
    ResetNextAutosaveTime();
}

// With wparam 1 and a game type present the file is named after the map, otherwise after the name
// in the save-game context. Once the game is over nothing is written and no message appears, but
// the autosave state, step time and countdown are still put back in order.
void CStateGame::OnSave(uint32_t wparam)
{
    if (g_pGfxManager)
        g_pGfxManager->UnloadAllSprites();
    if (!m_cGameData.m_bGameOver) {
        const game_string name = wparam == 1 && g_pGameType
                                     ? CGameRun::GetFullSaveGameNameFromMapName(g_pGameType->m_strMapName.c_str())
                                     : CGameRun::GetFullSaveGameName(g_cSaveGameContext.m_strName.c_str());
        CTrace::Print("StateGameII: Saving %s", name.c_str());
        // An empty name is reported as a failed save without trying to write. The tick of the last
        // save moves only on success.
        if (!name.empty() && CGameRun::SaveGame(name)) {
            m_iTickOfLastSave = static_cast<int>(m_cGameData.m_uLogicTick);
            CTextMsgHandler::AddTextMsg(kTextSaved, 0, CTextMsgHandler::kUrgent);
        } else {
            CTextMsgHandler::AddTextMsg(kTextSaveFailed, 0, CTextMsgHandler::kUrgent);
        }
    }
    // A nonzero autosave state means a menu is still up for it: that menu is popped and map input,
    // held back meanwhile, is given back.
    if (m_iAutosaveState != 0) {
        if (g_pGUIManager)
            g_pGUIManager->PopMenu();
        m_iAutosaveState = 0;
        m_bMapInput = 1;
    }
    // Places the next step 50 ms from now at any game speed, so the time spent writing does not
    // count as overdue steps: a save ending at 10000 gives 10050.
    m_uNextStepTime = platform::GetTicks() + kStepLength;
    ResetNextAutosaveTime();
}

// Silences music and sounds, then starts background music of the given style, so a new track is
// playing on return.
void CStateGame::StopMusic(int style)
{
    if (!g_pSoundManager)
        return;
    g_pSoundManager->StopMusic();
    g_pSoundManager->StopSounds();
    g_pSoundManager->PlayBackgroundMusic(kMenuRace, style, nullptr);
}

// A tutorial always ends as won, whichever team is passed. Other games ignore the event in
// single-team mode, with at most one player, or once the game is over, so a second decision cannot
// replace the first winner.
void CStateGame::OnGameDecided(int winningTeam)
{
    const SGameStateHooks& hooks = GameStateHooks();
    if (m_cGameData.IsTutorial()) {
        m_cGameData.m_bGameOver = 1;
        m_cGameData.m_iWinningTeam = winningTeam;
        EndGame();
        Send(EventType::kMissionEnd, 1, 0);
        StopMusic(kStyleWon);
        return;
    }
    if (m_cGameData.m_iMapMode == CGameType::MAPMODE_SINGLE_TEAM || CPlayerManager::m_iNumberOfPlayer <= 1 ||
        m_cGameData.m_bGameOver)
        return;
    m_cGameData.m_bGameOver = 1;
    m_cGameData.m_iWinningTeam = winningTeam;
    const bool won = winningTeam == LocalTeam();
    // In a network game the losers get the map revealed too; otherwise only a winner does.
    if ((won || m_cGameData.m_bNetworkGame) && hooks.RevealMap)
        hooks.RevealMap();
    StopMusic(won ? kStyleWon : kStyleLost);
    if (hooks.FreezeEcoStatistic)
        hooks.FreezeEcoStatistic();
    EndGame();
    Send(EventType::kMissionEnd, won ? 1 : 0, 0);
}

// Player numbers start at 1, and the range check protects the index into the player table. The
// local player gets an urgent message and the lost music, while others are announced by name. The
// game itself is not ended here.
void CStateGame::OnPlayerOut(int player)
{
    if (player < 1 || player > CPlayerManager::kMaxPlayers)
        return;
    CPlayerInfo& info = CPlayerManager::m_cPlayerInfos[player];
    if (player == LocalPlayer()) {
        CTextMsgHandler::AddTextMsg(kTextYouAreOut, info.m_iColor, CTextMsgHandler::kUrgent);
        StopMusic(kStyleLost);
    } else {
        CTextMsgHandler::AddTextMsg(kTextPlayerOut, info.m_iColor, false, true, {info.m_strName.c_str()});
    }
    info.m_bInGame = 0;
    const SGameStateHooks& hooks = GameStateHooks();
    // Only the two computer control kinds have an AI to switch off; a human player skips this
    // step.
    if ((info.m_iControl == CGameType::CONTROL_COMPUTER || info.m_iControl == CGameType::CONTROL_COMPUTER_LEVEL) &&
        hooks.DeactivatePlayerAI)
        hooks.DeactivatePlayerAI(player);
    if (hooks.FreezeEcoStatistic)
        hooks.FreezeEcoStatistic();
}
