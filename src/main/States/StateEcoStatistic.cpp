/*
 * Keeps the world picture drawn while waiting for a key, and leaves through events. A released
 * back key sends the close event, which returns to OnEvent and asks for the state switch.
 */
#include "main/States/StateEcoStatistic.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/States/GameEvents.h"

// Shared by successive instances, so the clock is not restarted for a later one.
CGfxFramePacer CStateEcoStatistic::s_cPacer;

CGameState* CStateEcoStatistic::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateEcoStatistic with param = %d", StateParam(param));
    return new CStateEcoStatistic();
}

int CStateEcoStatistic::Perform()
{
    s_cPacer.Perform();
    return 1;
}

int CStateEcoStatistic::OnEvent(CEvn_Event& event)
{
    switch (event.m_uiType) {
    case EventType::kKeyReleased:
        if (event.m_uiWParam == EventType::kKeyBack)
            GameEvents::Send(EventType::kCloseEcoStatistic, 0, 0);
        // Released keys are consumed whichever they are; pressed ones only for the back key.
        return 1;
    case EventType::kCloseEcoStatistic:
        CGameStateHandler::m_bWantSwitch = 1;
        return 1;
    case EventType::kKeyPressed:
        if ((event.m_uiWParam & 0xFFFFu) != EventType::kKeyBack)
            return 0;
        GameEvents::Send(EventType::kBackToMainMenu, 0, 0);
        return 1;
    default:
        return 0;
    }
}
