/*
 * Idles with paced frames until an event picks a load type or the way back, then requests the
 * matching state; other events are returned as not handled.
 */
#include "main/States/StateLoadType.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/Trace.h"
#include "main/GameStateHandler.h"
#include "main/States/StateLoadGame.h"
#include "main/States/StateMainMenu.h"

CGfxFramePacer CStateLoadType::s_cPacer;

CGameState* CStateLoadType::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CStateLoadType with param = %d", StateParam(param));
    return new CStateLoadType();
}

int CStateLoadType::Perform()
{
    s_cPacer.Perform();
    return 1;
}

int CStateLoadType::OnEvent(CEvn_Event& event)
{
    const uint32_t type = event.m_uiType;
    // The distance from the first event is the load type, so these event numbers must stay
    // consecutive: the third one gives 2. CStateLoadGame only traces this value.
    if (type >= EventType::kLoadTypeFirst && type <= EventType::kLoadTypeLast) {
        CGameStateHandler::Switch(&CStateLoadGame::DynamicCreateFunc,
                                  StateParamOf(static_cast<int>(type - EventType::kLoadTypeFirst)));
        return 1;
    }
    if (type == EventType::kBackToMainMenu) {
        CGameStateHandler::Switch(&CStateMainMenu::DynamicCreateFunc, StateParamOf(1));
        return 1;
    }
    return 0;
}
