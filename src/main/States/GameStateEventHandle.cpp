/*
 * Passes events on to the current application state, except for the game-initialised event, which
 * it uses to start the game.
 */
#include "main/States/GameStateEventHandle.h"

#include "baselib/ConfigManager.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/States/IStateGame.h"

CGameStateEventHandle* g_pGameStateEventHandle = nullptr;

bool CGameStateEventHandle::OnEvent(CEvn_Event& event)
{
    if (event.m_uiType != EventType::kGameInitialized) {
        // Looked up for each event, because the current state can change between events; with
        // none, the event is not consumed.
        CGameState* state = CGameStateHandler::m_s_pCurrentState;
        return state && state->OnEvent(event) != 0;
    }
    if (!g_pGame)
        return true;
    g_pGame->ReadyToGo();
    if (CGameSettings::m_iWebHelpMode != 0 && g_pCfgMgr) {
        const game_string netgame = g_pCfgMgr->GetStringValue("COMMANDLINE", "netgame", "???");
        if (netgame != "???") {
            CGameSettings::m_iWebHelpMode = 0;
            CGameSettings::Save();
        }
    }
    return true;
}
