#pragma once
// The player table and the game set-up as the lockstep queue reads them:
// control type and in-game flag from CPlayerManager, the local player, and
// the starting tick of g_pGameType. Read live, so a player who drops out is
// seen at once. Hand g_cShellNetGameInfo to every INetworkEngine made.
#include "baselib/Net/INetGameInfo.h"

class CShellNetGameInfo : public INetGameInfo {
public:
    uint32_t GetControlType(int slot) const override;
    uint8_t GetInGameFlag(int slot) const override;
    int GetLocalPlayer() const override;
    uint32_t GetStartingTick() const override;
};

extern const CShellNetGameInfo g_cShellNetGameInfo;
