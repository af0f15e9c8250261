/*
 * Answers the lockstep queue's questions straight from the player manager and the game type,
 * keeping no copy of its own.
 */
#include "main/ShellNetGameInfo.h"

#include "main/GameType.h"
#include "main/PlayerManager.h"

const CShellNetGameInfo g_cShellNetGameInfo;

namespace {

// Guards the player array: a slot outside 0 to kSlots - 1 reads as 0 in both getters.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < CPlayerManager::kSlots;
}

} // namespace

uint32_t CShellNetGameInfo::GetControlType(int slot) const
{
    return IsSlot(slot) ? static_cast<uint32_t>(CPlayerManager::m_cPlayerInfos[slot].m_iControl) : 0;
}

uint8_t CShellNetGameInfo::GetInGameFlag(int slot) const
{
    return IsSlot(slot) ? CPlayerManager::m_cPlayerInfos[slot].m_bInGame : 0;
}

int CShellNetGameInfo::GetLocalPlayer() const
{
    return CPlayerManager::m_iLocalPlayer;
}

uint32_t CShellNetGameInfo::GetStartingTick() const
{
    // Before a game type exists the starting tick is 0.
    return g_pGameType ? static_cast<uint32_t>(g_pGameType->m_uStartTick) : 0;
}
