#pragma once
// The lockstep cycle of one device. The local player's commands wait in the
// pending list until the next communication tick, where AllSend stamps them
// with that tick, packs at most 15 of them into the command packet and files
// them into the message stacks; commands of computer-played slots go
// straight into the stacks with the tick they were made at. A command stamped
// T is delivered at the start of the step whose tick counter is T + 2.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "baselib/Net/CommandPacket.h"
#include "baselib/Net/Net_Event.h"

class CMsgStacks;
class INetGameInfo;

class CGameHost {
public:
    // The game info must outlive the host.
    CGameHost(bool, const INetGameInfo& info);
    virtual ~CGameHost();
    CGameHost(const CGameHost&) = delete;
    CGameHost& operator=(const CGameHost&) = delete;

    // 0 and no change when stacks are attached already (the caller keeps the
    // refused store); otherwise takes ownership and returns 1.
    int RegisterMsgStacks(CMsgStacks* stacks);
    int PushMsg(CNet_Event& command);
    void PushAsyncMsg(CNet_Event& command, unsigned char players);
    int AllSend();
    int StartNewCycle(bool advance);
    CNet_Event PopMsg();
    // Shallow copies (the payloads stay owned here) of the commands not yet
    // delivered, in delivery order: those in the stacks tick by tick and
    // player by player, then the pending ones stamped with the
    // communication tick that will carry them.
    std::vector<CNet_Event> QueuedMsgs() const;
    // Files a command a save carried back at its own tick (the valid tick
    // for an older one), whoever's it is, so that it is delivered when the
    // unbroken game delivers it; one beyond the stacks' window is pending
    // again and goes with the next communication tick.
    void RefileMsg(CNet_Event& command);
    // Sends the "game initialised" event (32) and returns the dispatch result.
    int GameInitialized();
    int GetValidTick() const;
    int GetVirtualTick() const;

    CMsgStacks* GetMsgStacks() const { return m_pMsgStacks.get(); }
    const CCommandPacket& GetPacket() const { return m_cPacket; }
    int GetPendingCount() const { return static_cast<int>(m_lPending.size()); }

private:
    const INetGameInfo& m_rInfo;
    std::unique_ptr<CMsgStacks> m_pMsgStacks;
    std::list<CNet_Event> m_lPending;
    CCommandPacket m_cPacket;
};
