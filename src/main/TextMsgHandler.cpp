/*
 * Holds the in-game message list and tells the menus about it by event. Each way of adding builds
 * an STextMessage and, where it applies, tests it against the classification and the duplicates,
 * then hands it to Add, which trims the list, appends and sends. Sending fills one static buffer
 * with text pointers and posts an event that carries a handle and a count, which the receiver
 * turns back into the buffer with ResolveSendBuffer. Timer events reach Update, which ages the
 * messages. Init must run before events arrive here, and Kill empties the list.
 */
#include "main/TextMsgHandler.h"

#include <algorithm>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "defines/J6DefineNames.h"
#include "main/CfgMgr.h"
#include "main/GameData.h"
#include "main/GameSettings.h"
#include "main/StringEngine.h"

CTextMsgHandler g_cTextMsgHandler;
CStaticConfigVarInt g_iDefaultMessageTimeOut("MSG_DISPLAYTIMES", "DefaultMessageTimeOut", 60);

std::vector<std::unique_ptr<STextMessage>> CTextMsgHandler::m_vMsgs;
int32_t CTextMsgHandler::m_iMaxMsgs = CTextMsgHandler::kDefaultMaxMsgs;
int32_t CTextMsgHandler::m_iUpdateTrigger = 0;
SSentMessage CTextMsgHandler::s_aSendBuffer[CTextMsgHandler::kSendBufferSize];

namespace {

constexpr const char* kClassificationGroup = "WARNINGMSG_CLASSIFICATION";
// Chosen by the last message whatever the flags say.
constexpr int kAlertTextId = 1515;

std::unique_ptr<STextMessage> NewMessage(int id, int player, int timeOut)
{
    auto msg = std::make_unique<STextMessage>();
    msg->m_iStringId = id;
    msg->m_iPlayer = player;
    msg->m_iTimeOut = timeOut;
    return msg;
}

// The classification of a string id; false when the configuration has none.
bool Classification(int id, uint32_t& out)
{
    if (!g_pCfgMgr)
        return false;
    // The name of the string id is the key within the group. Existence is tested first, so an
    // absent entry gives false and not a classification of 0.
    const char* name = CJ6DefineNames::GetStringIDName(id);
    if (!g_pCfgMgr->DoesExist(kClassificationGroup, name))
        return false;
    out = static_cast<uint32_t>(g_pCfgMgr->GetIntValueNoAdd(kClassificationGroup, name, 0));
    return true;
}

} // namespace

// Gives the lowest bit of the lowest byte of k that is not zero: 0x0400 gives 0x100, and 0x20002
// gives 1 because the lower byte wins.
uint32_t CTextMsgHandler::GetSwitchMask(uint32_t k)
{
    if (k & 0xFFu)
        return 0x1u;
    if (k & 0xFF00u)
        return 0x100u;
    if (k & 0xFF0000u)
        return 0x10000u;
    if (k & 0xFF000000u)
        return 0x1000000u;
    return 0;
}

bool CTextMsgHandler::PassesClassification(int id)
{
    uint32_t k = 0;
    if (!Classification(id, k))
        return false;
    const uint32_t m = static_cast<uint32_t>(CGameSettings::m_iMsgLevelMask);
    // The mask must share a bit with the classification and also hold the switch bit of its byte.
    // With k = 0x0400 the mask 0x0500 passes, but 0x0400 fails because 0x100 is off. A
    // classification of 0 never passes.
    return (k & m) != 0 && (m & GetSwitchMask(k)) != 0;
}

bool CTextMsgHandler::CheckExists(const STextMessage& msg)
{
    // Id, player and position decide; the text is not compared, so formatted messages that differ
    // only in their arguments count as equal.
    for (const auto& m : m_vMsgs)
        if (m->m_iStringId == msg.m_iStringId && m->m_iPlayer == msg.m_iPlayer && m->m_iX == msg.m_iX &&
            m->m_iY == msg.m_iY)
            return true;
    return false;
}

int CTextMsgHandler::Add(std::unique_ptr<STextMessage> msg, bool urgent, bool mode)
{
    // Room is made before the append, so a full list of 50 drops its oldest entry and ends at 50
    // again.
    while (!m_vMsgs.empty() && static_cast<int>(m_vMsgs.size()) >= m_iMaxMsgs)
        m_vMsgs.erase(m_vMsgs.begin());
    m_vMsgs.push_back(std::move(msg));
    SendAllMessages(urgent, true, mode);
    return 1;
}

int CTextMsgHandler::AddWarningMsg(int id, int player)
{
    if (!PassesClassification(id))
        return 0;
    auto msg = NewMessage(id, player, g_iDefaultMessageTimeOut);
    msg->m_bWarning = 1;
    // A duplicate returns 1 like an added message; 0 means the classification refused it. The
    // older message keeps its remaining time and nothing is sent.
    if (CheckExists(*msg))
        return 1;
    return Add(std::move(msg), false, true);
}

int CTextMsgHandler::AddWarningMsg(int id, int player, int x, int y)
{
    if (!PassesClassification(id))
        return 0;
    auto msg = NewMessage(id, player, g_iDefaultMessageTimeOut);
    msg->m_bWarning = 1;
    msg->m_iX = x;
    msg->m_iY = y;
    // Set for any position given here, even (0, 0), whereas AddFormatted wants both coordinates
    // nonzero.
    msg->m_bJump = 1;
    if (CheckExists(*msg))
        return 1;
    return Add(std::move(msg), false, true);
}

int CTextMsgHandler::AddTextMsg(int id, int player, int flags)
{
    const bool urgent = (flags & kUrgent) != 0;
    auto msg = NewMessage(id, player, g_iDefaultMessageTimeOut);
    // Urgent texts skip the duplicate test, so a repeat is listed and announced again.
    if (!urgent && CheckExists(*msg))
        return 1;
    return Add(std::move(msg), urgent, (flags & kQuiet) == 0);
}

int CTextMsgHandler::AddFormatted(int id, int player, int x, int y, bool classified, bool urgent,
                                  std::initializer_list<CMsgArg> args)
{
    if (classified && !PassesClassification(id))
        return 0;
    auto msg = NewMessage(id, player, g_iDefaultMessageTimeOut);
    char text[kFormattedSize];
    const char* format = g_pStringEngine ? g_pStringEngine->GetString(id) : "";
    // The text is built once, now, and copied into the message, so it no longer depends on the
    // local buffer or the arguments.
    FormatMessageText(text, sizeof text, format, args.begin(), static_cast<int>(args.size()));
    msg->m_bOwnText = true;
    msg->m_strOwnText = text;
    msg->m_iX = x;
    msg->m_iY = y;
    msg->m_bJump = x != 0 && y != 0 ? 1 : 0;
    msg->m_bWarning = classified ? 1 : 0;
    if (!urgent && CheckExists(*msg))
        return 1;
    return Add(std::move(msg), urgent, true);
}

int CTextMsgHandler::AddTextMsg(int id, int player, int x, int y, bool classified, bool urgent,
                                std::initializer_list<CMsgArg> args)
{
    return AddFormatted(id, player, x, y, classified, urgent, args);
}

int CTextMsgHandler::AddTextMsg(int id, int player, bool classified, bool urgent, std::initializer_list<CMsgArg> args)
{
    return AddFormatted(id, player, 0, 0, classified, urgent, args);
}

int CTextMsgHandler::AddTextMsg(const char* text, int player, int x, int y, bool urgent)
{
    // Update counts down only positive time-outs and removes only at 0, so -1 keeps the text until
    // the limit pushes it out or Kill clears the list.
    auto msg = NewMessage(kOwnText, player, -1);
    msg->m_bOwnText = true;
    msg->m_strOwnText = text ? text : "";
    msg->m_iX = x;
    msg->m_iY = y;
    return Add(std::move(msg), urgent, true);
}

int CTextMsgHandler::AddChatMsg(const char* text, int player)
{
    // The id kChat also makes ChooseEventId pick the quiet event while this line is the newest.
    auto msg = NewMessage(kChat, player, -1);
    msg->m_bOwnText = true;
    msg->m_strOwnText = text ? text : "";
    return Add(std::move(msg), false, true);
}

const char* CTextMsgHandler::TextOf(const STextMessage& msg)
{
    // For own texts the pointer leads into the message itself and dies with it.
    if (msg.m_bOwnText)
        return msg.m_strOwnText.c_str();
    return g_pStringEngine ? g_pStringEngine->GetString(msg.m_iStringId) : "";
}

uint32_t CTextMsgHandler::ChooseEventId(bool urgent, bool mode)
{
    uint32_t id;
    if (urgent || CGameSettings::m_iAlwaysUrgentMsg != 0)
        id = mode ? EventType::kMessageListUrgent : EventType::kMessageListAlert;
    else
        id = mode ? EventType::kMessageList : EventType::kMessageListQuiet;
    // The newest message overrides the choice above, hidden or not: a chat line goes out quietly
    // even when urgent messages are forced on.
    if (!m_vMsgs.empty()) {
        const int last = m_vMsgs.back()->m_iStringId;
        if (last == kAlertTextId)
            id = EventType::kMessageListAlert;
        else if (last == kChat)
            id = EventType::kMessageListQuiet;
    }
    return id;
}

void CTextMsgHandler::SendAllMessages(bool urgent, bool isNew, bool mode)
{
    // In a tutorial the list is still kept and aged, but no event goes out.
    if (g_pGameData && g_pGameData->IsTutorial())
        return;
    int n = 0;
    for (const auto& m : m_vMsgs) {
        if (m->m_bHidden)
            continue;
        if (n == kSendBufferSize)
            break;
        // Only the pointer is stored. Erasing a message with its own text leaves its entry here
        // stale until the buffer is filled again, so readers must not keep it.
        s_aSendBuffer[n++] = SSentMessage{TextOf(*m), m->m_iReserved};
    }
    const uint32_t id = ChooseEventId(urgent, mode);
    // The low 16 bits of the last argument hold the count and bit 16 tells of a new message: three
    // entries with a new one give 0x10003.
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(
            CEvn_Event(id, kSendBufferHandle, static_cast<uint32_t>(n & 0xFFFF) | (isNew ? 1u : 0u) << 16));
}

const SSentMessage* CTextMsgHandler::ResolveSendBuffer(uint32_t handle)
{
    return handle == kSendBufferHandle ? s_aSendBuffer : nullptr;
}

const SSentMessage* CTextMsgHandler::ResolveSendBuffer(uint32_t handle, int& count)
{
    const SSentMessage* buffer = ResolveSendBuffer(handle);
    // With the buffer found, a count of 250 becomes 200 and a negative one 0.
    count = buffer ? std::clamp(count, 0, kSendBufferSize) : 0;
    return buffer;
}

void CTextMsgHandler::Update()
{
    bool removed = false;
    for (auto it = m_vMsgs.begin(); it != m_vMsgs.end();) {
        STextMessage& m = **it;
        // Counting and removal happen in the same update, so a time-out of 60 ends at the 60th
        // update, which is 60 * 21 = 1260 timer events at most.
        if (m.m_iTimeOut > 0)
            --m.m_iTimeOut;
        if (m.m_iTimeOut == 0) {
            // The hidden flag must be read before the erase destroys m. A hidden message was not
            // in the sent list, so its end alone needs no new send.
            removed = removed || !m.m_bHidden;
            it = m_vMsgs.erase(it);
        } else {
            ++it;
        }
    }
    if (removed)
        SendAllMessages(false, false, false);
}

void CTextMsgHandler::RefreshList()
{
    bool removed = false;
    for (auto it = m_vMsgs.begin(); it != m_vMsgs.end();) {
        // Tests the warnings again under the present level mask; messages without the warning flag
        // stay whatever the mask says.
        if ((*it)->m_bWarning && !PassesClassification((*it)->m_iStringId)) {
            it = m_vMsgs.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed)
        SendAllMessages(false, false, true);
}

// The index counts visible messages from the oldest, in the order of the send buffer, so an index
// from a menu finds its entry: with the second of three hidden, index 1 is the third.
STextMessage* CTextMsgHandler::VisibleAt(int index)
{
    if (index < 0)
        return nullptr;
    for (const auto& m : m_vMsgs) {
        if (m->m_bHidden)
            continue;
        if (index-- == 0)
            return m.get();
    }
    return nullptr;
}

void CTextMsgHandler::PostJump(const STextMessage& msg)
{
    // The y coordinate goes first, in wparam, and x follows in lparam.
    if (msg.m_bJump && g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kSetViewPos, static_cast<uint32_t>(msg.m_iY),
                                              static_cast<uint32_t>(msg.m_iX)));
}

void CTextMsgHandler::ExecuteMsg(int index)
{
    if (const STextMessage* msg = VisibleAt(index))
        PostJump(*msg);
}

void CTextMsgHandler::ExecuteLastMsg()
{
    const STextMessage* last = nullptr;
    for (const auto& m : m_vMsgs)
        if (!m->m_bHidden)
            last = m.get();
    if (last)
        PostJump(*last);
}

void CTextMsgHandler::SetMaxMsgCount(int count)
{
    // The send buffer holds 200 entries.
    m_iMaxMsgs = count < 1 ? 1 : (count > kSendBufferSize ? kSendBufferSize : count);
    // A lower limit drops the oldest messages at once, without sending the shortened list.
    while (static_cast<int>(m_vMsgs.size()) > m_iMaxMsgs)
        m_vMsgs.erase(m_vMsgs.begin());
}

void CTextMsgHandler::Init()
{
    if (!g_pEvnEngine)
        return;
    // One registration per game, however many games ran before.
    g_pEvnEngine->UnRegisterHandle(&g_cTextMsgHandler);
    g_pEvnEngine->RegisterHandle(&g_cTextMsgHandler);
}

void CTextMsgHandler::Kill()
{
    m_vMsgs.clear();
    m_iUpdateTrigger = 0;
    if (g_pEvnEngine)
        g_pEvnEngine->UnRegisterHandle(&g_cTextMsgHandler);
}

bool CTextMsgHandler::OnEvent(CEvn_Event& event)
{
    switch (event.m_uiType) {
    case EventType::kTimer:
        // The counter runs to 21, starts over and lets one update through; the timer event then
        // returns false, as unhandled events do.
        if (++m_iUpdateTrigger > kUpdateEvery - 1) {
            m_iUpdateTrigger = 0;
            Update();
        }
        return false;
    case EventType::kExecuteMessage:
        ExecuteMsg(static_cast<int>(event.m_uiWParam));
        return true;
    case EventType::kResendMessages:
        SendAllMessages(false, false, true);
        return true;
    case EventType::kRefreshMessages:
        RefreshList();
        return true;
    default:
        return false;
    }
}
