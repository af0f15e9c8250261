#pragma once
// The messages shown to the player during a game: texts and warnings of the
// logic, free texts and chat lines. Warnings pass a classification from the
// configuration and the user's level mask; duplicates are dropped; messages
// age out with the timer; the menus get the list by event. Everything is
// static; g_cTextMsgHandler is the event handle registered while a game runs.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "baselib/IEvn_Handle.h"
#include "main/MessageText.h"

struct STextMessage {
    int32_t m_iStringId = 0;  // kOwnText for a free text, 0 for a chat line
    int32_t m_iPlayer = 0;
    int32_t m_iTimeOut = -1;  // list updates left; -1 never
    int32_t m_iX = 0;
    int32_t m_iY = 0;
    int32_t m_iReserved = 0;
    uint8_t m_bJump = 0;      // has a position to jump to
    uint8_t m_bWarning = 0;   // subject to the classification
    uint8_t m_bHidden = 0;    // neither sent nor counted; nothing sets it
    bool m_bOwnText = false;
    std::string m_strOwnText;
};

// One entry of the list as the menus read it while they handle the event.
struct SSentMessage {
    const char* m_pText;
    int32_t m_iReserved;
};

class CTextMsgHandler : public IEvn_Handle {
public:
    static constexpr int kOwnText = 2162;
    static constexpr int kChat = 0;
    static constexpr int kDefaultMaxMsgs = 50;
    static constexpr int kSendBufferSize = 200;
    static constexpr int kFormattedSize = 512;
    static constexpr int kUpdateEvery = 21;  // timer events per list update
    // The handle that the list events carry in wparam.
    static constexpr uint32_t kSendBufferHandle = 1;
    // Flags of AddTextMsg(id, player, flags).
    static constexpr int kUrgent = 1;
    static constexpr int kQuiet = 2;

    // The filtered warnings.
    static int AddWarningMsg(int id, int player);
    static int AddWarningMsg(int id, int player, int x, int y);
    // A text without classification.
    static int AddTextMsg(int id, int player, int flags);
    // The text of the id filled with the arguments; classified texts must
    // pass the classification.
    static int AddTextMsg(int id, int player, int x, int y, bool classified, bool urgent,
                          std::initializer_list<CMsgArg> args);
    static int AddTextMsg(int id, int player, bool classified, bool urgent, std::initializer_list<CMsgArg> args);
    // A free text; never ages out.
    static int AddTextMsg(const char* text, int player, int x, int y, bool urgent);
    static int AddChatMsg(const char* text, int player);

    static void SendAllMessages(bool urgent, bool isNew, bool mode);
    static void Update();
    static void RefreshList();
    static void ExecuteMsg(int index);
    static void ExecuteLastMsg();
    static void SetMaxMsgCount(int count);
    static void Init();
    static void Kill();

    // The classification test of a string id.
    static bool PassesClassification(int id);
    static uint32_t GetSwitchMask(uint32_t classification);
    // The event id the list goes out with.
    static uint32_t ChooseEventId(bool urgent, bool mode);
    // The send buffer a list event's handle names, or null.
    static const SSentMessage* ResolveSendBuffer(uint32_t handle);
    // The same with the event's count cut to the buffer (0 without one): a
    // count is never taken past the buffer's end.
    static const SSentMessage* ResolveSendBuffer(uint32_t handle, int& count);

    bool OnEvent(CEvn_Event& event) override;

    static std::vector<std::unique_ptr<STextMessage>> m_vMsgs;
    static int32_t m_iMaxMsgs;
    static int32_t m_iUpdateTrigger;

private:
    static bool CheckExists(const STextMessage& msg);
    // Appends (dropping the oldest at the limit) and sends the list.
    static int Add(std::unique_ptr<STextMessage> msg, bool urgent, bool mode);
    static const char* TextOf(const STextMessage& msg);
    static STextMessage* VisibleAt(int index);
    static void PostJump(const STextMessage& msg);
    static int AddFormatted(int id, int player, int x, int y, bool classified, bool urgent,
                            std::initializer_list<CMsgArg> args);

    static SSentMessage s_aSendBuffer[kSendBufferSize];
};

extern CTextMsgHandler g_cTextMsgHandler;

class CStaticConfigVarInt;
// The time-out of new messages in list updates: MSG_DISPLAYTIMES /
// DefaultMessageTimeOut, 60 unless configured.
extern CStaticConfigVarInt g_iDefaultMessageTimeOut;
