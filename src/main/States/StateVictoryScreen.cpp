/*
 * Keeps the campaign type from its parameter in a global, has the gfx engine rebuilt, then paces
 * frames until an input event asks the state handler to switch.
 */
#include "main/States/StateVictoryScreen.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"

int32_t g_iVictoryScreenCampaignType = 0;
CGfxFramePacer CStateVictoryScreen::s_cPacer;

CGameState* CStateVictoryScreen::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateVictoryScreen with param = %d", StateParam(param));
    return new CStateVictoryScreen(param);
}

CStateVictoryScreen::CStateVictoryScreen(void* param)
{
    g_iVictoryScreenCampaignType = StateParam(param);
    CGameStateHandler::RebuildGfxEngine();
}

int CStateVictoryScreen::Perform()
{
    s_cPacer.Perform();
    return 1;
}

int CStateVictoryScreen::OnEvent(CEvn_Event& event)
{
    switch (event.m_uiType) {
    // A release counts as well, so letting go of a press begun before this state can already end
    // it.
    case EventType::kPointerPressed:
    case EventType::kPointerReleased:
    case EventType::kKeyPressed:
        CGameStateHandler::m_bWantSwitch = 1;
        return 1;
    default:
        return 0;
    }
}
