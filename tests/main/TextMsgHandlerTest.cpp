// The in-game message list: classification against the level mask, the
// 50-message limit, duplicates, ageing with the timer, the list events the
// menus get and the jump to a message's position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "baselib/ConfigManager.h"
#include "baselib/ConfigManagerPtr.h"
#include "baselib/ConfigStaticVarInt.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "datagen/DataFolderGenerator.h"
#include "defines/J6DefineNames.h"
#include "main/CfgMgr.h"
#include "main/GameSettings.h"
#include "main/GameStateHandler.h"
#include "main/StringEngine.h"
#include "main/TextMsgHandler.h"
#include "support/TempDir.h"
#include "textsbar/TextsBarWriter.h"

namespace {

// String ids with a classification in the test configuration.
constexpr int kUnitLost = 100;       // 0x500: war, switch bit 8
constexpr int kMissingTool = 101;    // 0x50000: economy, switch bit 16
// Has no entry in the test configuration, so it is not added as a warning even when the mask has
// all bits set.
constexpr int kUnclassified = 102;

// Keeps a copy of the events it receives and, for list events, the texts as they were at that
// moment, because the send buffer belongs to the message handler and may be refilled later.
class CRecorder : public IEvn_Handle {
public:
    bool OnEvent(CEvn_Event& e) override
    {
        m_vEvents.push_back(e);
        // The event carries a handle and not a pointer; other values resolve to null and are
        // skipped. The low 16 bits of the second parameter are the message count, with the
        // new-message flag above them, hence the mask.
        if (const SSentMessage* list = CTextMsgHandler::ResolveSendBuffer(e.m_uiWParam)) {
            m_vLastTexts.clear();
            for (uint32_t i = 0; i < (e.m_uiLParam & 0xFFFF); ++i)
                m_vLastTexts.push_back(list[i].m_pText);
        }
        return false;
    }
    std::vector<CEvn_Event> m_vEvents;
    std::vector<std::string> m_vLastTexts;
};

// Builds the global engines the message handler relies on and takes them down again for each test,
// so no messages or settings carry over.
class Messages : public ::testing::Test {
protected:
    Messages()
    {
        // The result is not stored because the constructor itself sets g_pEvnEngine, which the
        // next line uses and the destructor deletes.
        new IEventEngine();
        g_pEvnEngine->RegisterHandle(&m_cRecorder);
        CGameStateHandler::InitConfigManager();
        // The values are decimal: 1280 is 0x500 and 327680 is 0x50000, the two masks noted at the
        // ids.
        const std::string cfg = std::string("[WARNINGMSG_CLASSIFICATION]\r\n{\r\n") +
                                CJ6DefineNames::GetStringIDName(kUnitLost) + " = 1280\r\n" +
                                CJ6DefineNames::GetStringIDName(kMissingTool) + " = 327680\r\n}\r\n";
        g_pCfgMgr->ParseData(cfg.c_str(), static_cast<int>(cfg.size()));
        textsbar::CTextsBarWriter texts;
        // Text 1520 comes from the data generator in all six languages, as the list event test
        // needs a text that takes a player name.
        for (int l = 0; l < 6; ++l)
            texts.SetText(l, 1520, datagen::GeneratedText(l, 1520));
        std::string error;
        texts.WriteFile(m_cDir.File("texts.bar"), &error);
        g_pStringEngine = new CStringEngine(0, m_cDir.File("texts.bar").c_str());
        // -1 sets all bits of the mask, so classified warnings pass unless a test narrows it.
        CGameSettings::m_iMsgLevelMask = -1;
        CGameSettings::m_iAlwaysUrgentMsg = 0;
        g_iDefaultMessageTimeOut.m_iValue = 60;
        CTextMsgHandler::Init();
    }
    ~Messages() override
    {
        // Kill comes first because it removes the handler from the event engine, which must still
        // exist. The engine goes last in this body, yet before the recorder, a member that is
        // destroyed after the body and is still registered until then.
        CTextMsgHandler::Kill();
        CTextMsgHandler::m_iMaxMsgs = CTextMsgHandler::kDefaultMaxMsgs;
        delete g_pStringEngine;
        g_pStringEngine = nullptr;
        CConfigManagerPtr::DeleteConfigManager();
        g_pCfgMgr = nullptr;
        CGameSettings::m_iMsgLevelMask = -1;
        delete g_pEvnEngine;
        g_pEvnEngine = nullptr;
    }
    int Count() const { return static_cast<int>(CTextMsgHandler::m_vMsgs.size()); }
    uint32_t LastEvent() const { return m_cRecorder.m_vEvents.empty() ? 0 : m_cRecorder.m_vEvents.back().m_uiType; }
    // Goes through the event engine instead of calling the handler, so the tests also cover its
    // registration.
    void Timer(int n)
    {
        for (int i = 0; i < n; ++i)
            g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kTimer, 0, 0));
    }

    TempDir m_cDir;
    CRecorder m_cRecorder;
};

} // namespace

TEST_F(Messages, ClassificationNeedsASharedBitAndTheCategorySwitch)
{
    struct SCase {
        int id;
        int mask;
        int added;
    };
    // The mask must contain the switch bit of the warning's classification; sharing another bit is
    // not enough. 0x500 has bits 8 and 10 with bit 8 as the switch, so mask 0x100 passes and 0x400
    // does not.
    const SCase cases[] = {
        {kUnitLost, -1, 1},
        {kUnitLost, ~0x100, 0},      // shares bit 10 but lacks the war switch
        {kUnitLost, 0x100, 1},       // the switch bit is one of its kinds
        {kUnitLost, 0x400, 0},       // a kind without the switch
        {kUnitLost, 0x500, 1},
        {kMissingTool, 0x50000, 1},
        {kMissingTool, 0x500, 0},
        {kUnclassified, -1, 0},
    };
    for (const SCase& c : cases) {
        // Starts each case with an empty list; otherwise the repeated kUnitLost warning would be
        // dropped as a duplicate and the count would be wrong.
        CTextMsgHandler::Kill();
        CTextMsgHandler::Init();
        CGameSettings::m_iMsgLevelMask = c.mask;
        EXPECT_EQ(CTextMsgHandler::AddWarningMsg(c.id, 1), c.added) << c.id << " mask " << c.mask;
        EXPECT_EQ(Count(), c.added);
    }
    EXPECT_EQ(CTextMsgHandler::GetSwitchMask(0x500), 0x100u);
    EXPECT_EQ(CTextMsgHandler::GetSwitchMask(0x03000000), 0x1000000u);
    EXPECT_EQ(CTextMsgHandler::GetSwitchMask(0), 0u);
}

TEST_F(Messages, TheFiftyFirstDropsTheOldest)
{
    // Ids 200 to 250 make 51 messages. With room for 50 the first one, 200, has to go, which
    // leaves 201 in front.
    for (int i = 0; i < 51; ++i)
        CTextMsgHandler::AddTextMsg(200 + i, 1, 0);
    ASSERT_EQ(Count(), 50);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iStringId, 201);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.back()->m_iStringId, 250);
}

TEST_F(Messages, DuplicatesAreDroppedUnlessUrgent)
{
    EXPECT_EQ(CTextMsgHandler::AddWarningMsg(kUnitLost, 1, 5, 6), 1);
    // The duplicate is dropped, yet the call still returns 1, so the return value does not tell
    // whether the list grew.
    EXPECT_EQ(CTextMsgHandler::AddWarningMsg(kUnitLost, 1, 5, 6), 1);
    EXPECT_EQ(Count(), 1);
    // The same warning with another second argument is a new message.
    CTextMsgHandler::AddWarningMsg(kUnitLost, 2, 5, 6);
    EXPECT_EQ(Count(), 2);
    // Both urgent messages stay, which makes four; the pair with id 301 adds one, and the two free
    // texts below are both kept, giving seven.
    CTextMsgHandler::AddTextMsg(300, 1, CTextMsgHandler::kUrgent);
    CTextMsgHandler::AddTextMsg(300, 1, CTextMsgHandler::kUrgent);
    CTextMsgHandler::AddTextMsg(301, 1, 0);
    CTextMsgHandler::AddTextMsg(301, 1, 0);
    EXPECT_EQ(Count(), 5);
    CTextMsgHandler::AddTextMsg("free", 1, 0, 0, false);
    CTextMsgHandler::AddTextMsg("free", 1, 0, 0, false);
    EXPECT_EQ(Count(), 7);
}

TEST_F(Messages, DefaultTimeOutExpiresAfterSixtyListUpdates)
{
    CTextMsgHandler::AddTextMsg(300, 1, 0);
    CTextMsgHandler::AddTextMsg("free text", 1, 0, 0, false);
    CTextMsgHandler::AddChatMsg("hello", 2);
    // The list is updated on every 21st timer event, so 20 of them change nothing and the next one
    // lowers the time-out to 59.
    Timer(20);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iTimeOut, 60);  // no update yet
    Timer(1);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iTimeOut, 59);
    // Brings the total to 59 updates, which leaves the first message at 1 and still listed. The 21
    // events further down make the sixtieth, and it is removed.
    Timer(21 * 58);
    EXPECT_EQ(Count(), 3);
    m_cRecorder.m_vEvents.clear();
    Timer(21);
    ASSERT_EQ(Count(), 2);  // free texts and chat lines never age
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iStringId, CTextMsgHandler::kOwnText);
    EXPECT_EQ(LastEvent(), EventType::kMessageListQuiet);  // sent quietly, last entry a chat line
}

TEST_F(Messages, EventIdFollowsUrgencyModeAndTheLastEntry)
{
    struct SCase {
        bool urgent;
        bool alwaysUrgent;
        bool mode;
        int lastId;  // -1: empty list
        uint32_t expected;
    };
    // The always-urgent setting acts like an urgent message. The last entry can override both: a
    // chat line makes the event quiet even when urgent, and id 1515 raises an alert without
    // urgency. Otherwise mode picks between the urgent and alert events, or between the plain and
    // quiet ones.
    const SCase cases[] = {
        {false, false, true, -1, EventType::kMessageList},
        {false, false, false, -1, EventType::kMessageListQuiet},
        {true, false, true, -1, EventType::kMessageListUrgent},
        {true, false, false, -1, EventType::kMessageListAlert},
        {false, true, true, 300, EventType::kMessageListUrgent},
        {false, false, true, 1515, EventType::kMessageListAlert},
        {true, false, true, 0, EventType::kMessageListQuiet},
        {false, false, true, 300, EventType::kMessageList},
    };
    for (const SCase& c : cases) {
        // Empties the list, so the message added next is the last entry that ChooseEventId looks
        // at. A lastId of 0 stands for a chat line.
        CTextMsgHandler::Kill();
        if (c.lastId == 0)
            CTextMsgHandler::AddChatMsg("chat", 1);
        else if (c.lastId > 0)
            CTextMsgHandler::AddTextMsg(c.lastId, 1, 0);
        CGameSettings::m_iAlwaysUrgentMsg = c.alwaysUrgent;
        EXPECT_EQ(CTextMsgHandler::ChooseEventId(c.urgent, c.mode), c.expected) << c.lastId;
    }
    CGameSettings::m_iAlwaysUrgentMsg = 0;
}

TEST_F(Messages, ListEventCarriesTheBufferHandleCountAndNewFlag)
{
    CTextMsgHandler::AddTextMsg("first", 1, 0, 0, false);
    CTextMsgHandler::AddTextMsg(1520, 3, false, true, {"Berta"});
    const CEvn_Event& e = m_cRecorder.m_vEvents.back();
    EXPECT_EQ(e.m_uiType, EventType::kMessageListUrgent);
    EXPECT_EQ(e.m_uiWParam, CTextMsgHandler::kSendBufferHandle);
    // Two messages in the low half and the new flag in bit 16, 0x10002 in all; the shift binds
    // tighter than the or.
    EXPECT_EQ(e.m_uiLParam, 2u | 1u << 16);
    ASSERT_EQ(m_cRecorder.m_vLastTexts.size(), 2u);
    EXPECT_EQ(m_cRecorder.m_vLastTexts[0], "first");
    EXPECT_EQ(m_cRecorder.m_vLastTexts[1], textsbar::SyntheticText(0, 1520) + " Berta");
    EXPECT_EQ(CTextMsgHandler::ResolveSendBuffer(2), nullptr);
}

TEST_F(Messages, ChosenMessageWithAPositionMovesTheView)
{
    CTextMsgHandler::AddWarningMsg(kUnitLost, 1, 12, 34);
    CTextMsgHandler::AddTextMsg(300, 1, 0);
    m_cRecorder.m_vEvents.clear();
    struct SCase {
        uint32_t index;
        bool jumps;
    };
    // Entry 0 has a position and entry 1 has none. Index 2 is one past the end and 0xFFFFFFFF far
    // beyond it; both must be ignored without a jump, though the event still returns 1.
    for (const SCase c : {SCase{0, true}, SCase{1, false}, SCase{2, false}, SCase{0xFFFFFFFF, false}}) {
        m_cRecorder.m_vEvents.clear();
        EXPECT_EQ(g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kExecuteMessage, c.index, 0)), 1);
        bool jumped = false;
        for (const CEvn_Event& e : m_cRecorder.m_vEvents)
            if (e.m_uiType == EventType::kSetViewPos) {
                jumped = true;
                // The coordinates travel in reverse order: the message was added with 12, 34, and
                // the view event has 34 in its first parameter.
                EXPECT_EQ(e.m_uiWParam, 34u);
                EXPECT_EQ(e.m_uiLParam, 12u);
            }
        EXPECT_EQ(jumped, c.jumps) << c.index;
    }
}

TEST_F(Messages, RefreshRemovesWarningsTheMaskNowHides)
{
    CTextMsgHandler::AddWarningMsg(kUnitLost, 1);
    CTextMsgHandler::AddWarningMsg(kMissingTool, 1);
    CTextMsgHandler::AddTextMsg(300, 1, 0);
    // 0x50000 shares no bit with 0x500, so the lost unit goes and the missing tool stays. Message
    // 300 was not added as a warning and stays whatever the mask.
    CGameSettings::m_iMsgLevelMask = 0x50000;
    g_pEvnEngine->SendAMessage(CEvn_Event(EventType::kRefreshMessages, 0, 0));
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(CTextMsgHandler::m_vMsgs.front()->m_iStringId, kMissingTool);
}

TEST_F(Messages, EveryGameRegistersTheHandleOnce)
{
    // The fixture has already called Init, so these are the second and third calls. They must not
    // register the handle again, and a single Kill must remove it.
    CTextMsgHandler::Init();
    CTextMsgHandler::Init();
    EXPECT_EQ(g_pEvnEngine->GetRegistrationCount(&g_cTextMsgHandler), 1);
    CTextMsgHandler::Kill();
    EXPECT_EQ(g_pEvnEngine->GetRegistrationCount(&g_cTextMsgHandler), 0);
}
