/*
 * Passes logic commands from the game to the lockstep queue and back. A sent command goes through
 * the slot and in-game check, is copied into its queued form and handed to the host;
 * DeliverNetMessages later pulls commands out one at a time and gives them to the event engine.
 * The copies share one payload pointer, so a path that drops a command here has to free the
 * payload itself.
 */
#include "baselib/Net/INetworkEngine.h"

#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/Net/GameHost.h"
#include "baselib/Net/INetGameInfo.h"
#include "baselib/Net/MsgStacks.h"
#include "baselib/Net/Net_Event.h"
#include "baselib/Trace.h"

INetworkEngine* g_pNetworkEngine = nullptr;

INetworkEngine::INetworkEngine(bool, const INetGameInfo& info) : m_rInfo(info) {}

INetworkEngine::~INetworkEngine() = default;

// A repeated call reuses the host, and when that already has stacks it keeps them with their
// queued commands; the started flag still takes the new value.
int INetworkEngine::Start(bool started, unsigned int, unsigned int players, const char*)
{
    m_ucStarted = started ? 1 : 0;
    if (!m_pGameHost)
        m_pGameHost = std::make_unique<CGameHost>(false, m_rInfo);
    // A count above 8 is passed on as 9, which the store cuts to 8 with a trace line; a plain cast
    // would turn 4294967295 into -1 and leave no columns at all.
    const int columns = players > static_cast<unsigned int>(CMsgStacks::kMaxPlayers) ? CMsgStacks::kMaxPlayers + 1
                                                                                        : static_cast<int>(players);
    auto* stacks = new CMsgStacks(columns, 0, static_cast<int>(m_rInfo.GetStartingTick()));
    if (!m_pGameHost->RegisterMsgStacks(stacks))
        delete stacks;
    return 1;
}

bool INetworkEngine::Accepts(int player, uint32_t type) const
{
    if (player < 1 || player > CMsgStacks::kMaxPlayers) {
        CTrace::Print("NetworkEngine: Msg of unknown player %d discarded!", player);
        return false;
    }
    if (!m_pGameHost) {
        CTrace::Print("NetworkEngine: Not started, msg of player %d discarded!", player);
        return false;
    }
    // A slot that no longer takes part sends nothing, except 4002.
    return m_rInfo.GetInGameFlag(player) != 0 || type == EventType::kAlwaysQueued;
}

int INetworkEngine::SendNetMessage(CEvn_Logic command)
{
    if (!Accepts(command.m_ucPlayer, command.m_uiType)) {
        command.ReleasePayload();
        return 1;
    }
    CNet_Event queued(command);
    m_pGameHost->PushMsg(queued);
    return 1;
}

int INetworkEngine::SendNetMessage(unsigned int type, unsigned int wparam, unsigned int lparam, int player)
{
    if (!Accepts(player, type))
        return 1;
    CNet_Event queued(type, wparam, lparam, static_cast<uint8_t>(player));
    m_pGameHost->PushMsg(queued);
    return 1;
}

// Does not go through Accepts, so neither the sender's slot nor its in-game flag is checked here.
int INetworkEngine::SendAsyncNetMessage(CEvn_Logic command, unsigned char players)
{
    CNet_Event copy(command);
    if (!m_pGameHost) {
        CTrace::Print("NetworkEngine: Not started, async msg discarded!");
        copy.ReleasePayload();
        return 1;
    }
    m_pGameHost->PushAsyncMsg(copy, players);
    return 1;
}

int INetworkEngine::DeliverNetMessages()
{
    if (!m_pGameHost)
        return 1;
    for (;;) {
        CNet_Event queued = m_pGameHost->PopMsg();
        // Slot 0 marks the empty command: the row is drained.
        if (queued.m_ucPlayer == 0)
            return 1;
        CEvn_Logic command(queued.m_uiType, queued.m_uiWParam, queued.m_uiLParam, queued.m_ucPlayer,
                           queued.m_pPayload, queued.m_usPayloadSize);
        // The constructor takes no tick, so it is carried over separately.
        command.m_uiTick = queued.m_uiTick;
        if (g_pEvnEngine) {
            g_pEvnEngine->SendAMessage(command);
        } else {
            CTrace::Print("NetworkEngine: No event engine, msg %u of player %d discarded!", command.m_uiType,
                          static_cast<int>(command.m_ucPlayer));
            command.ReleasePayload();
        }
    }
}
