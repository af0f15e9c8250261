/*
 * Sorts events by the range their type falls in: GUI input and logic commands go to the logic's
 * ring with the local player's number, while other types return 0 untouched.
 */
#include "headlessgame/HeadlessStateGame.h"

#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "main/LockstepStep.h"
#include "main/PlayerManager.h"

CHeadlessStateGame::CHeadlessStateGame()
{
    g_pGame = this;
}

CHeadlessStateGame::~CHeadlessStateGame()
{
    // Another instance may have become g_pGame meanwhile and must stay.
    if (g_pGame == this)
        g_pGame = nullptr;
}

int CHeadlessStateGame::OnEvent(CEvn_Event& event)
{
    const uint32_t type = event.m_uiType;
    const bool input = type >= EventType::kGuiInputFirst && type <= EventType::kGuiInputLast;
    const bool command = type >= EventType::kLogicCommandFirst && type <= EventType::kLogicCommandLast;
    if (!input && !command)
        return 0;
    return HandOverToLogic(m_pLogicRingBuffer, event, command, CPlayerManager::m_iLocalPlayer);
}
