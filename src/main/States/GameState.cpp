/*
 * Defines the music state shared by all states and the factory that makes a bare one.
 */
#include "main/States/GameState.h"

#include "baselib/Trace.h"

int CGameState::s_iRace = -1;
int CGameState::s_iStyle = 0;

CGameState* CGameState::DynamicCreateFunc(void* param)
{
    CTrace::Print("Switched state to CGameState with param = %d", StateParam(param));
    return new CGameState();
}
