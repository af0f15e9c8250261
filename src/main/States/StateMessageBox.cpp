/*
 * Paces frames while a message is up, through one pacer shared by the instances, and leaves when
 * the close event arrives.
 */
#include "main/States/StateMessageBox.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/States/GameEvents.h"

CGfxFramePacer CStateMessageBox::s_cPacer;

CGameState* CStateMessageBox::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateMessageBox with param = %d", StateParam(param));
    return new CStateMessageBox();
}

CStateMessageBox::CStateMessageBox()
{
    CGameStateHandler::RebuildGfxEngine();
}

int CStateMessageBox::Perform()
{
    s_cPacer.Perform();
    return 1;
}

int CStateMessageBox::OnEvent(CEvn_Event& event)
{
    if (event.m_uiType == EventType::kKeyPressed &&
        (event.m_uiWParam == EventType::kKeyBack || event.m_uiWParam == EventType::kKeySpace)) {
        // The key only sends the close event, so that m_bWantSwitch is set in one place, however
        // the box is closed.
        GameEvents::Send(EventType::kCloseMessageBox, 0, 0);
        return 1;
    }
    if (event.m_uiType == EventType::kCloseMessageBox) {
        CGameStateHandler::m_bWantSwitch = 1;
        return 1;
    }
    return 0;
}
