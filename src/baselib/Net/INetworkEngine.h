#pragma once
// The one entry through which logic commands are sent and the one exit
// through which queued commands come back for execution. Behind it the game
// host runs the local lockstep cycle; nothing is transmitted.
//
// Per logic step the in-game state calls, in this order: set its tick
// counter (the event engine's tick source) to GetVirtualTick();
// DeliverNetMessages(); StartNewCycle(false), and when that returns 0 no
// logic runs; otherwise StartNewCycle(true) into the step flag, the logic
// at GetValidTick(), AllSend(), step flag back to 0.
//
// A command that will never be executed (slot out of the game, slot or tick
// outside the window, still queued when the engine goes) has its payload
// freed by the queue; a delivered command's payload belongs to its executor.
#include <cstdint>
#include <memory>

#include "baselib/Evn_Logic.h"

class CGameHost;
class INetGameInfo;

class INetworkEngine {
public:
    // The game info (player table, local slot, starting tick) is read live
    // and must outlive the engine.
    INetworkEngine(bool, const INetGameInfo& info);
    virtual ~INetworkEngine();
    INetworkEngine(const INetworkEngine&) = delete;
    INetworkEngine& operator=(const INetworkEngine&) = delete;

    // Always 1: a host with message stacks of players columns, latency 0 and
    // the game's starting tick. The second and fourth arguments are unused.
    int Start(bool started, unsigned int, unsigned int players, const char* name);
    // Always 1, also when the command is dropped.
    int SendNetMessage(CEvn_Logic command);
    int SendNetMessage(unsigned int type, unsigned int wparam, unsigned int lparam, int player);
    // Bypasses the stacks: executed at once when players has the local bit.
    int SendAsyncNetMessage(CEvn_Logic command, unsigned char players);
    // Dispatches every command of the current row through g_pEvnEngine.
    int DeliverNetMessages();
    int CheckForMsg() { return 1; }

    CGameHost* GetGameHost() const { return m_pGameHost.get(); }
    bool IsStarted() const { return m_ucStarted != 0; }

    // Set by the in-game state to the result of StartNewCycle(true) while a
    // logic step runs, 0 otherwise.
    uint8_t m_ucStepFlag = 0;

private:
    // Player slot check and in-game test of SendNetMessage.
    bool Accepts(int player, uint32_t type) const;

    uint8_t m_ucStarted = 0;
    std::unique_ptr<CGameHost> m_pGameHost;
    const INetGameInfo& m_rInfo;
};

extern INetworkEngine* g_pNetworkEngine;
