/*
 * Carries player commands from arrival to execution. PushMsg queues them in m_lPending, AllSend
 * moves them on a communication tick into the message stacks, and PopMsg takes them out there;
 * commands of computer players skip the queue. StartNewCycle moves the valid and virtual ticks
 * that decide when a cycle may run. A command dropped on the way has its payload released, since
 * nobody later would do it.
 */
#include "baselib/Net/GameHost.h"

#include "baselib/DbgReport.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/CommunicationTick.h"
#include "baselib/Net/INetGameInfo.h"
#include "baselib/Net/MsgStacks.h"
#include "baselib/Trace.h"

namespace {

bool IsSlot(int slot)
{
    return slot >= 1 && slot <= CMsgStacks::kMaxPlayers;
}

int32_t Advance(int32_t tick)
{
    // Adding as unsigned avoids signed overflow when the tick is at its largest value.
    return static_cast<int32_t>(static_cast<uint32_t>(tick) + 1u);
}

} // namespace

CGameHost::CGameHost(bool, const INetGameInfo& info) : m_rInfo(info) {}

CGameHost::~CGameHost()
{
    // Pending commands will never be executed: their payloads go with them.
    for (auto& c : m_lPending)
        c.ReleasePayload();
}

int CGameHost::RegisterMsgStacks(CMsgStacks* stacks)
{
    // Only the first registration is accepted. On 0 the host has not taken ownership, so the
    // stacks stay with the caller.
    if (m_pMsgStacks)
        return 0;
    m_pMsgStacks.reset(stacks);
    return 1;
}

// Returns 1 for a discarded command too, so the result does not tell whether it was kept.
int CGameHost::PushMsg(CNet_Event& command)
{
    const int player = command.m_ucPlayer;
    if (!IsSlot(player)) {
        CTrace::Print("GameHost: Msg of unknown player %d discarded!", player);
        command.ReleasePayload();
        return 1;
    }
    if (INetGameInfo::IsComputerControl(m_rInfo.GetControlType(player))) {
        if (m_pMsgStacks) {
            // Filed with the tick the command already carries, outside the packet limits that
            // AllSend applies.
            m_pMsgStacks->PushMsg(command);
        } else {
            CTrace::Print("GameHost: No message stacks, msg of player %d discarded!", player);
            command.ReleasePayload();
        }
        return 1;
    }
    m_lPending.push_back(command);
    return 1;
}

void CGameHost::PushAsyncMsg(CNet_Event& command, unsigned char players)
{
    CTrace::Print("GameHost: Sending Async Msg to those Players: %x", static_cast<unsigned int>(players));
    const int local = m_rInfo.GetLocalPlayer();
    // Slot s is bit s - 1, so slot 3 is addressed by mask 0x04. The payload goes on with the
    // event, so this path must not release it.
    if (IsSlot(local) && (players & (1u << (local - 1))) != 0 && g_pEvnEngine) {
        CEvn_Logic event(command.m_uiType, command.m_uiWParam, command.m_uiLParam, command.m_ucPlayer,
                         command.m_pPayload, command.m_usPayloadSize);
        g_pEvnEngine->SendAMessage(event);
        return;
    }
    // Not for this device: nobody here will execute it.
    command.ReleasePayload();
}

// Sends nothing on a tick that is not a communication tick, and the queue simply waits. Without a
// tick source that test is skipped and tick 0 is used.
int CGameHost::AllSend()
{
    uint32_t t = 0;
    const bool hasSource = g_pEvnEngine && g_pEvnEngine->m_pTickSource;
    if (hasSource) {
        t = *g_pEvnEngine->m_pTickSource;
        if (!IsCommunicationTick(t))
            return 1;
    }
    if (!m_pMsgStacks)
        return 1;
    const int local = m_rInfo.GetLocalPlayer();
    const uint8_t column = static_cast<uint8_t>(local - 1);
    if (m_lPending.empty()) {
        // An empty queue is reported as well, as an expected count of 0 for this tick.
        m_pMsgStacks->SetNumberOfExpectedMsgs(t, column, 0);
        return 1;
    }

    m_cPacket.Begin(column, t);
    // Commands leave strictly from the front, so their order holds. Two commands with 500 payload
    // bytes need 532 each; the second would reach 1064, above 952, and waits for a later call.
    while (!m_lPending.empty() && m_cPacket.GetCount() < CCommandPacket::kMaxCommands) {
        CNet_Event& command = m_lPending.front();
        // Kept in a local because command refers to the queue's front and is gone after pop_front,
        // while the size is tested once more.
        const unsigned int payload = command.m_pPayload ? command.m_usPayloadSize : 0;
        // These tests match the ones inside Add, so Add does not refuse a command that gets past
        // them.
        if (!m_cPacket.Fits(payload)) {
            // A command too large for any packet goes in a packet of its own,
            // so that it cannot hold up the commands behind it.
            if (m_cPacket.GetCount() != 0 || CCommandPacket::FitsAlone(payload))
                break;
            CTrace::Print("GameHost: Msg of %u payload bytes sent in a packet of its own!", payload);
        }
        command.m_uiTick = t;
        // Packed before it is filed: the stacks free the payload of a command
        // they cannot hold.
        m_cPacket.Add(command);
        m_pMsgStacks->PushMsg(command);
        m_lPending.pop_front();
        if (!CCommandPacket::FitsAlone(payload))
            break;
    }
    // The count comes from the packet, so it equals the number of commands filed by the loop.
    m_pMsgStacks->SetNumberOfExpectedMsgs(t, column, static_cast<uint8_t>(m_cPacket.GetCount()));
    return 1;
}

// Returns 1 when a cycle may run. With advance false the ticks stay put in that case, but a call
// that finds the lead too short still sends and moves the virtual tick.
int CGameHost::StartNewCycle(bool advance)
{
    if (!m_pMsgStacks)
        return 0;
    CMsgStacks& s = *m_pMsgStacks;
    // The virtual tick must lead by at least 2. From valid 0 and virtual 1 this call sends, raises
    // virtual to 2 and returns 0; the next call can go through. The 64-bit sum cannot overflow at
    // the largest tick.
    if (!(static_cast<int64_t>(s.GetValidTick()) + 1 < s.GetVirtualTick())) {
        AllSend();
        s.SetVirtualTick(Advance(s.GetVirtualTick()));
        return 0;
    }
    // Row 0 must have been emptied through PopMsg before time moves on; a leftover command is
    // reported as an internal error and the ticks stay.
    if (!s.IsEmpty(0)) {
        QWSupportDbgReport(DBG_ERROR, "../../sources/Game/Net/GameHost", 2754,
                           "Internal Error (N0) occured! Aborting...\n"
                           "Interner Fehler (N0) aufgetreten. Das Programm wird beendet!");
        return 0;
    }
    if (!advance)
        return 1;
    s.TriggerTime();
    // Both ticks move together, so the lead is unchanged by a completed step.
    s.SetValidTick(Advance(s.GetValidTick()));
    s.SetVirtualTick(Advance(s.GetVirtualTick()));
    return 1;
}

CNet_Event CGameHost::PopMsg()
{
    if (!m_pMsgStacks)
        return CNet_Event::Empty();
    return m_pMsgStacks->PopMsg();
}

// Returns copies and removes nothing: first the stacks row by row, then the pending commands in
// queue order.
std::vector<CNet_Event> CGameHost::QueuedMsgs() const
{
    std::vector<CNet_Event> out;
    if (!m_pMsgStacks)
        return out;
    const CMsgStacks& s = *m_pMsgStacks;
    for (int r = 0; r < s.GetNumRows(); ++r)
        for (int c = 0; c < s.GetNumPlayers(); ++c)
            if (const CMsgStack* cell = s.Get(static_cast<unsigned int>(r), static_cast<unsigned char>(c)))
                for (const CNet_Event& command : cell->Messages())
                    out.push_back(command);
    // Pending commands have no final tick yet, so the copies get the first communication tick from
    // the virtual tick on: 7 gives 8, and 8 stays 8.
    uint32_t next = static_cast<uint32_t>(s.GetVirtualTick());
    while (!IsCommunicationTick(next))
        ++next;
    for (const CNet_Event& command : m_lPending) {
        out.push_back(command);
        out.back().m_uiTick = next;
    }
    return out;
}

void CGameHost::RefileMsg(CNet_Event& command)
{
    if (!m_pMsgStacks) {
        command.ReleasePayload();
        return;
    }
    // A command from the past is raised to the valid tick. With valid 10 and 4 rows, ticks 10 to
    // 13 are filed directly, while 14 goes back to the queue and gets a new tick from AllSend.
    const int64_t valid = m_pMsgStacks->GetValidTick();
    if (static_cast<int64_t>(command.m_uiTick) < valid)
        command.m_uiTick = static_cast<uint32_t>(valid);
    if (static_cast<int64_t>(command.m_uiTick) - valid >= m_pMsgStacks->GetNumRows())
        m_lPending.push_back(command);
    else
        m_pMsgStacks->PushMsg(command);
}

int CGameHost::GameInitialized()
{
    if (!g_pEvnEngine)
        return 0;
    return g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kGameInitialized, 0, 0));
}

int CGameHost::GetValidTick() const
{
    // Without stacks the result is 0, which looks the same as a real tick 0.
    return m_pMsgStacks ? m_pMsgStacks->GetValidTick() : 0;
}

int CGameHost::GetVirtualTick() const
{
    return m_pMsgStacks ? m_pMsgStacks->GetVirtualTick() : 0;
}
