/*
 * Sets up the statistics menu in its constructor and then waits. Perform has no work of its own;
 * the state ends when OnEvent receives the closing event and asks the handler to switch.
 */
#include "main/States/StateEndStatistic.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/IGUIManager.h"
#include "main/IGfxManager.h"
#include "main/ISoundManager.h"

namespace {
constexpr int kMenuRace = 4;
constexpr int kMenuStyle = 4;
} // namespace

CGameState* CStateEndStatistic::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateEndStatistic with param = %d", StateParam(param));
    return new CStateEndStatistic();
}

// Each manager may be absent and its step is then skipped, but the race, style and menu are still
// set.
CStateEndStatistic::CStateEndStatistic()
{
    CGameState::s_iRace = kMenuRace;
    CGameState::s_iStyle = kMenuStyle;
    CGameStateHandler::m_iHandleMemoryWarning = kUnloadRounds;
    if (g_pSoundManager)
        g_pSoundManager->PlayBackgroundMusic(kMenuRace, kMenuStyle, nullptr);
    if (g_pGUIManager)
        g_pGUIManager->LoadTextures(2);
    SwitchShellMenu(SHELL_MENU_STATISTIC);
    if (g_pGfxManager)
        g_pGfxManager->UnloadAllSprites();
}

int CStateEndStatistic::OnEvent(CEvn_Event& event)
{
    // Other events are reported as not consumed.
    if (event.m_uiType != EventType::kStatisticClosed)
        return 0;
    CGameStateHandler::m_bWantSwitch = 1;
    return 1;
}
