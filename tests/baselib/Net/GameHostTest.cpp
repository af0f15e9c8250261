/*
 * Tests how the host collects commands, packs them and passes them on, with the tick moved by
 * hand. PushMsg files a computer player's command in the stacks at once and keeps a local one
 * pending. AllSend on an even tick packs pending commands and files them in the local player's
 * stack, and PopMsg hands them out after TriggerTime has brought their row to the front. The
 * packet tests read the raw bytes, since the layout itself is under test.
 */
#include "baselib/Net/GameHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Utils/ByteOrder.h"
#include "baselib/EventTypes.h"
#include "baselib/IEventEngine.h"
#include "baselib/IEvn_Handle.h"
#include "baselib/Net/CommandPacket.h"
#include "baselib/Net/MsgStacks.h"
#include "baselib/Net/NetGameInfoTable.h"
#include "support/TraceCapture.h"

namespace {

// Slot 3 is the local player and slot 4 a computer player. With the valid tick at 9 and the
// current tick at 10, new commands land one row ahead, in row 1.
class GameHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int s = 1; s <= 4; ++s)
            info.SetSlot(s, 0, 1);
        info.SetSlot(4, INetGameInfo::kControlComputerAlt, 1);
        info.m_iLocalPlayer = 3;
        // The engine keeps the address, so changing tick in a test changes the stamp of events
        // made afterwards.
        engine.m_pTickSource = &tick;
        host = std::make_unique<CGameHost>(false, info);
        stacks = new CMsgStacks(4, 0, 9);  // valid tick 9
        ASSERT_EQ(host->RegisterMsgStacks(stacks), 1);
    }

    CNet_Event Cmd(uint32_t type, uint32_t wparam, uint8_t player, uint8_t* payload = nullptr, uint16_t size = 0)
    {
        CNet_Event c(type, wparam, 0, player, payload, size);
        return c;
    }

    CNetGameInfoTable info;
    IEventEngine engine;
    uint32_t tick = 10;
    std::unique_ptr<CGameHost> host;
    CMsgStacks* stacks = nullptr;
};

} // namespace

TEST_F(GameHostTest, WithoutStacks)
{
    CGameHost bare(false, info);
    EXPECT_EQ(bare.StartNewCycle(true), 0);
    EXPECT_EQ(bare.GetValidTick(), 0);
    EXPECT_EQ(bare.GetVirtualTick(), 0);
    // Player 0 marks an empty result; the loops below use it as their end condition.
    EXPECT_EQ(bare.PopMsg().m_ucPlayer, 0);
    EXPECT_EQ(bare.AllSend(), 1);
}

TEST_F(GameHostTest, SecondStoreIsRefused)
{
    CMsgStacks other(2, 0, 0);
    EXPECT_EQ(host->RegisterMsgStacks(&other), 0);
    EXPECT_EQ(host->GetMsgStacks(), stacks);
}

TEST_F(GameHostTest, ComputerCommandIsFiledAtOnceLocalOneWaits)
{
    CNet_Event ai = Cmd(EventType::kCmdSetWorkingArea, 1, 4);
    EXPECT_EQ(ai.m_uiTick, 10u);
    host->PushMsg(ai);
    // Row 1 is tick 10 minus valid tick 9; column 3 is slot 4 counted from zero.
    EXPECT_EQ(stacks->Get(1, 3)->Size(), 1);
    CNet_Event local = Cmd(EventType::kCmdSetWorkingArea, 2, 3);
    host->PushMsg(local);
    EXPECT_EQ(host->GetPendingCount(), 1);
    EXPECT_TRUE(stacks->Get(1, 2)->IsEmpty());
}

TEST_F(GameHostTest, AllSendAtAnOddTickChangesNothing)
{
    CNet_Event local = Cmd(EventType::kCmdSetWorkingArea, 2, 3);
    host->PushMsg(local);
    tick = 11;
    // 960 bytes are the 8-byte header plus the 952 bytes of data a normal packet may hold.
    const std::vector<uint8_t> before(host->GetPacket().GetBytes(), host->GetPacket().GetBytes() + 960);
    EXPECT_EQ(host->AllSend(), 1);
    EXPECT_EQ(host->GetPendingCount(), 1);
    EXPECT_EQ(std::vector<uint8_t>(host->GetPacket().GetBytes(), host->GetPacket().GetBytes() + 960), before);
    // -1 means that the player has not yet announced a count for this tick. An even tick with
    // nothing to send announces 0 instead, as the next test shows.
    EXPECT_EQ(stacks->Get(1, 2)->GetExpectedSize(), -1);
    for (uint8_t b : before)
        EXPECT_EQ(b, 0);  // zeroed when the host is made
}

TEST_F(GameHostTest, AllSendWithNothingPendingAnnouncesZero)
{
    EXPECT_EQ(host->AllSend(), 1);
    EXPECT_EQ(stacks->Get(1, 2)->GetExpectedSize(), 0);
    EXPECT_EQ(host->GetPacket().GetBytes()[0], 0);  // packet left as it was
}

TEST_F(GameHostTest, PacketIsWrittenFieldByField)
{
    uint8_t payload[5] = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    // Each byte of these values is different, so a swapped byte order or a shifted field can't go
    // unnoticed.
    CNet_Event a = Cmd(0x01020304, 0x11121314, 3);
    a.m_uiLParam = 0x21222324;
    a.m_ucMsgNumber = 9;
    a.m_aucFlags[1] = 7;
    a.m_ucFlag = 6;
    CNet_Event b = Cmd(EventType::kCmdMorphToCarrier, 5, 3, payload, 5);
    host->PushMsg(a);
    host->PushMsg(b);
    EXPECT_EQ(host->AllSend(), 1);

    const CCommandPacket& p = host->GetPacket();
    const uint8_t* bytes = p.GetBytes();
    ASSERT_EQ(p.GetSize(), 8u + 32u + 32u + 5u);
    EXPECT_EQ(bytes[0] | (bytes[1] << 8), 1054);
    // The high four bits hold the column, slot 3 minus 1, and the low four the count: 0x22.
    EXPECT_EQ(bytes[2], (2 << 4) | 2);  // slot 3, two commands
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(ByteOrder::GetLE32(bytes + 4), 10u);
    const uint8_t* r = bytes + 8;
    EXPECT_EQ(ByteOrder::GetLE32(r + 0), 0u);
    EXPECT_EQ(ByteOrder::GetLE32(r + 4), 0x01020304u);
    EXPECT_EQ(ByteOrder::GetLE32(r + 8), 0x11121314u);
    EXPECT_EQ(ByteOrder::GetLE32(r + 12), 0x21222324u);
    EXPECT_EQ(ByteOrder::GetLE32(r + 16), 10u);
    // From here the record is zero for a command without payload: the message number 9 and the
    // flags 7 and 6 set above are not sent.
    EXPECT_EQ(ByteOrder::GetLE32(r + 20), 0u);
    EXPECT_EQ(ByteOrder::GetLE32(r + 24), 0u);
    EXPECT_EQ(r[28] | (r[29] << 8), 0);
    EXPECT_EQ(r[30], 0);
    EXPECT_EQ(r[31], 0);
    r += 32;
    EXPECT_EQ(ByteOrder::GetLE32(r + 4), 5021u);
    // The payload size is stored in the record, and the payload follows directly behind its 32
    // bytes.
    EXPECT_EQ(r[28] | (r[29] << 8), 5);
    EXPECT_EQ(std::vector<uint8_t>(r + 32, r + 37), std::vector<uint8_t>(payload, payload + 5));

    // Filed with the packet's tick, player and message number as they were.
    CMsgStack& cell = *stacks->Get(1, 2);
    ASSERT_EQ(cell.Size(), 2);
    EXPECT_EQ(cell.GetExpectedSize(), 2);
    EXPECT_EQ(cell.Messages().front().m_uiTick, 10u);
    EXPECT_EQ(cell.Messages().front().m_ucMsgNumber, 9);
    // The filed command points to the same payload; the bytes were copied into the packet only.
    EXPECT_EQ(cell.Messages().back().m_pPayload, payload);
    // Delivered before the stacks go, so that nothing frees the stack array.
    while (host->PopMsg().m_ucPlayer != 0) {
    }
    // PopMsg serves the front row alone. This moves row 1 to the front so that the second loop can
    // empty it.
    stacks->TriggerTime();
    while (host->PopMsg().m_ucPlayer != 0) {
    }
}

TEST_F(GameHostTest, FullPacketEndsAtTheDataLimit)
{
    // 3 x (32 + 280) = 936 fits; a fourth would need 1248.
    std::vector<std::unique_ptr<uint8_t[]>> payloads;
    for (int i = 0; i < 4; ++i) {
        // The test owns these payloads, so all four commands have to be drained before the vector
        // goes.
        payloads.emplace_back(new uint8_t[280]());
        CNet_Event c = Cmd(EventType::kCmdDefineGroup, static_cast<uint32_t>(i), 3, payloads.back().get(), 280);
        host->PushMsg(c);
    }
    host->AllSend();
    EXPECT_EQ(host->GetPacket().GetCount(), 3u);
    EXPECT_EQ(host->GetPacket().GetDataBytes(), 936u);
    EXPECT_EQ(host->GetPendingCount(), 1);
    EXPECT_EQ(stacks->Get(1, 2)->GetExpectedSize(), 3);
    auto drain = [&] {
        stacks->TriggerTime();
        int n = 0;
        while (host->PopMsg().m_ucPlayer != 0)
            ++n;
        return n;
    };
    EXPECT_EQ(drain(), 3);
    // Valid tick 11 with current tick 12 keeps the row distance at one. The command left over from
    // tick 10 goes out in a packet stamped 12.
    stacks->SetValidTick(11);
    tick = 12;
    host->AllSend();
    EXPECT_EQ(host->GetPendingCount(), 0);
    EXPECT_EQ(host->GetPacket().GetCount(), 1u);
    EXPECT_EQ(ByteOrder::GetLE32(host->GetPacket().GetBytes() + 4), 12u);
    EXPECT_EQ(drain(), 1);
}

TEST_F(GameHostTest, AsyncMessageWithoutTheLocalBitOnlyTraces)
{
    struct CCounter : IEvn_Handle {
        bool OnEvent(CEvn_Event&) override { return ++calls, true; }
        int calls = 0;
    } counter;
    engine.RegisterHandle(&counter);
    TraceCapture trace;
    CNet_Event c = Cmd(EventType::kCmdDestroyBuildupVehicle, 0, 1);
    // The mask has one bit per slot, starting with slot 1 at bit 0. 0x0B lacks bit 2, the local
    // slot 3, so nothing is raised here; 0x04 below is exactly that bit.
    host->PushAsyncMsg(c, 0x0B);  // slots 1, 2 and 4
    EXPECT_EQ(counter.calls, 0);
    EXPECT_TRUE(trace.Contains("GameHost: Sending Async Msg to those Players: b"));
    host->PushAsyncMsg(c, 0x04);
    EXPECT_EQ(counter.calls, 1);
    // GameInitialized raises its event immediately, which makes the second call.
    EXPECT_EQ(host->GameInitialized(), 1);
    EXPECT_EQ(counter.calls, 2);
    // The handle is a local variable and has to leave the engine before it goes out of scope.
    engine.UnRegisterHandle(&counter);
}
