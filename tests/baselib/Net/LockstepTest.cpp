// The lockstep queue driven in the in-game state's step order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "LockstepDriver.h"
#include "Utils/GameAlloc.h"
#include "baselib/EventTypes.h"
#include "baselib/Net/CommandPacket.h"
#include "baselib/Net/MsgStacks.h"
#include "support/TraceCapture.h"

namespace {

// Runs steps until the tick counter of the step about to run is `counter`,
// then runs that step with the given logic.
void StepAt(CLockstepDriver& d, uint32_t counter, const CLockstepDriver::Logic& logic)
{
    while (static_cast<uint32_t>(d.Host().GetVirtualTick()) < counter)
        d.Step();
    // Catches a target that has already passed: the loop would then do nothing and the logic would
    // run at the wrong tick.
    ASSERT_EQ(static_cast<uint32_t>(d.Host().GetVirtualTick()), counter);
    d.Step([&](CLockstepDriver& drv, int tick) {
        EXPECT_EQ(drv.counter, counter);
        logic(drv, tick);
    });
}

// Includes the step at the given counter, hence <=. Afterwards, what was due at that counter has
// been delivered.
void RunUntil(CLockstepDriver& d, uint32_t counter)
{
    while (static_cast<uint32_t>(d.Host().GetVirtualTick()) <= counter)
        d.Step();
}

// Takes the payload from GameAlloc so that GetMemoryBlockCount counts it until it is freed.
uint8_t* TrackedPayload(unsigned int size, uint8_t fill)
{
    auto* p = static_cast<uint8_t*>(GameAlloc(size, __FILE__, __LINE__));
    std::memset(p, fill, size);
    return p;
}

} // namespace

TEST(LockstepTest, FirstStepOfAGameAtTickZeroRunsNoLogic)
{
    CLockstepDriver d;
    EXPECT_EQ(d.Host().GetValidTick(), 0);
    EXPECT_EQ(d.Host().GetVirtualTick(), 1);
    EXPECT_EQ(d.counter, 1u);
    bool ran = false;
    // Step one moves the virtual tick from 1 to 2 while the valid tick stays 0. From then on the
    // virtual tick runs two ahead, and that gap is the delay between sending a command and its
    // delivery.
    EXPECT_FALSE(d.Step([&](CLockstepDriver&, int) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(d.Host().GetValidTick(), 0);
    EXPECT_EQ(d.Host().GetVirtualTick(), 2);
    EXPECT_EQ(d.gameInitializedEvents, 1);
    EXPECT_TRUE(d.Step());
    EXPECT_EQ(d.lastLogicTick, 1);
    // The event belongs to the first step and is not repeated by later ones.
    EXPECT_EQ(d.gameInitializedEvents, 1);
}

TEST(LockstepTest, LoadedGameStartsAtItsTick)
{
    CLockstepDriver d(2, 100);
    // As at tick zero, the first step runs no logic: counter 101 is idle, and counter 102 runs
    // logic tick 101.
    EXPECT_FALSE(d.Step());
    EXPECT_TRUE(d.Step());
    EXPECT_EQ(d.lastLogicTick, 101);
    EXPECT_EQ(d.counter, 102u);
}

TEST(LockstepTest, CommandStampedAtFourArrivesAtSix)
{
    CLockstepDriver d;
    // Makes slot 2 a computer player, so its command skips the pending queue that the local one
    // goes through.
    d.info.SetSlot(2, INetGameInfo::kControlComputer, 1);
    StepAt(d, 4, [](CLockstepDriver& drv, int) {
        drv.SendLocal(EventType::kCmdSetWorkingArea, 1);
        drv.SendAs(2, EventType::kCmdCrushBuilding, 2);  // computer slot: filed at once with tick 4
    });
    RunUntil(d, 5);
    EXPECT_TRUE(d.delivered.empty());
    RunUntil(d, 6);
    ASSERT_EQ(d.delivered.size(), 2u);
    for (const auto& c : d.delivered) {
        EXPECT_EQ(c.counter, 6u);
        EXPECT_EQ(c.tick, 4u);
    }
    // Both commands carry the same tick, so the slot number decides: 1 before 2.
    EXPECT_EQ(d.delivered[0].player, 1u);
    EXPECT_EQ(d.delivered[1].player, 2u);
}

TEST(LockstepTest, OddTickCommandWaitsForTheNextEvenTick)
{
    CLockstepDriver d;
    // AllSend does nothing at 5, so the command stays pending. Step 6 packs it and stamps it 6,
    // and two ticks later, at 8, it is delivered.
    StepAt(d, 5, [](CLockstepDriver& drv, int) { drv.SendLocal(EventType::kCmdSwitchBuilding); });
    EXPECT_EQ(d.Host().GetPendingCount(), 1);
    RunUntil(d, 7);
    EXPECT_TRUE(d.delivered.empty());
    RunUntil(d, 8);
    ASSERT_EQ(d.delivered.size(), 1u);
    EXPECT_EQ(d.delivered[0].counter, 8u);
    EXPECT_EQ(d.delivered[0].tick, 6u);
}

TEST(LockstepTest, TwentyPendingCommandsGoOutAsFifteenThenFive)
{
    CLockstepDriver d;
    StepAt(d, 4, [](CLockstepDriver& drv, int) {
        for (uint32_t i = 0; i < 20; ++i)
            drv.SendLocal(EventType::kCmdCatapultLoad, i);
    });
    // The count limits this packet, not the size: 15 commands take 15 x 32 = 480 bytes of 952, but
    // the count has just four bits in the header.
    EXPECT_EQ(d.Host().GetPendingCount(), 5);
    const CCommandPacket& p = d.Host().GetPacket();
    EXPECT_EQ(p.GetCount(), 15u);
    EXPECT_EQ(p.GetBytes()[2], 0x0F);  // local slot 1: column 0 in the high bits
    EXPECT_EQ(d.Host().GetMsgStacks()->Get(1, 0)->GetExpectedSize(), 15);
    RunUntil(d, 8);
    ASSERT_EQ(d.delivered.size(), 20u);
    for (uint32_t i = 0; i < 20; ++i) {
        EXPECT_EQ(d.delivered[i].wparam, i);
        // The first 15 leave at tick 4 and arrive at 6; the other five wait for the next even
        // tick, 6, and arrive at 8.
        EXPECT_EQ(d.delivered[i].tick, i < 15 ? 4u : 6u);
        EXPECT_EQ(d.delivered[i].counter, i < 15 ? 6u : 8u);
    }
}

TEST(LockstepTest, CommandsOfOneTickArriveBySlotThenFilingOrder)
{
    CLockstepDriver d(4);
    d.info.SetSlot(3, INetGameInfo::kControlComputer, 1);
    d.info.SetSlot(2, INetGameInfo::kControlComputerAlt, 1);
    // Sent as 30, 10, 31, 20, 11. Delivery sorts by slot and keeps the sending order within a
    // slot, so the result doesn't depend on how the players' commands were interleaved.
    StepAt(d, 4, [](CLockstepDriver& drv, int) {
        drv.SendAs(3, EventType::kCmdSetWorkingArea, 30);
        drv.SendLocal(EventType::kCmdSetWorkingArea, 10);
        drv.SendAs(3, EventType::kCmdSetWorkingArea, 31);
        drv.SendAs(2, EventType::kCmdSetWorkingArea, 20);
        drv.SendLocal(EventType::kCmdSetWorkingArea, 11);
    });
    RunUntil(d, 6);
    std::vector<uint32_t> order;
    for (const auto& c : d.delivered)
        order.push_back(c.wparam);
    EXPECT_EQ(order, (std::vector<uint32_t>{10, 11, 20, 30, 31}));
}

TEST(LockstepTest, EventFourThousandTwoPassesTheInGameTest)
{
    CLockstepDriver d(3);
    d.info.SetSlot(2, INetGameInfo::kControlComputer, 0);  // dropped out
    // Takes the local player out of the game as well, so the test covers both the direct and the
    // pending route.
    d.info.SetInGame(1, 0);
    StepAt(d, 4, [](CLockstepDriver& drv, int) {
        drv.SendAs(2, EventType::kCmdSetWorkingArea, 1);
        drv.SendAs(2, EventType::kAlwaysQueued, 2);
        drv.SendLocal(EventType::kCmdSetWorkingArea, 3);
        drv.SendLocal(EventType::kAlwaysQueued, 4);
    });
    RunUntil(d, 6);
    ASSERT_EQ(d.delivered.size(), 2u);
    // Value 4 comes before 2 although it was sent later, because slot 1 is delivered before slot
    // 2.
    EXPECT_EQ(d.delivered[0].wparam, 4u);
    EXPECT_EQ(d.delivered[0].player, 1u);
    EXPECT_EQ(d.delivered[1].wparam, 2u);
    EXPECT_EQ(d.delivered[1].player, 2u);
}

TEST(LockstepTest, OversizePayloadDoesNotBlockLaterCommands)
{
    CLockstepDriver d;
    // Not freed in this test: the recorder copies a delivered payload and then deletes it.
    uint8_t* big = new uint8_t[1000];
    std::memset(big, 0x5A, 1000);
    uint8_t* fits = new uint8_t[920];  // 32 + 920 = 952 exactly
    std::memset(fits, 0x11, 920);
    // Three packets result, on three even ticks: the oversize command at 4, the small one at 6 and
    // the 920-byte one at 8. They arrive at 6, 8 and 10.
    StepAt(d, 4, [&](CLockstepDriver& drv, int) {
        drv.SendLocal(EventType::kCmdDefineGroup, 1, 0, big, 1000);
        drv.SendLocal(EventType::kCmdSetWorkingArea, 2);
        drv.SendLocal(EventType::kCmdDefineGroup, 3, 0, fits, 920);
    });
    // The oversize command went alone, in a packet of its own.
    EXPECT_EQ(d.Host().GetPacket().GetCount(), 1u);
    EXPECT_EQ(d.Host().GetPacket().GetSize(), 8u + 32u + 1000u);
    RunUntil(d, 10);
    ASSERT_EQ(d.delivered.size(), 3u);
    EXPECT_EQ(d.delivered[0].wparam, 1u);
    EXPECT_EQ(d.delivered[0].payload, std::vector<uint8_t>(1000, 0x5A));
    EXPECT_EQ(d.delivered[0].counter, 6u);
    // 5001 and the 920-byte command do not share a packet: 32 + 32 + 920 > 952.
    EXPECT_EQ(d.delivered[1].wparam, 2u);
    EXPECT_EQ(d.delivered[1].counter, 8u);
    EXPECT_EQ(d.delivered[2].wparam, 3u);
    EXPECT_EQ(d.delivered[2].counter, 10u);
    EXPECT_EQ(d.delivered[2].payload, std::vector<uint8_t>(920, 0x11));
}

TEST(LockstepTest, OversizeBehindOthersWaitsOnlyUntilItLeads)
{
    CLockstepDriver d;
    uint8_t* big = new uint8_t[2000]();
    // The first packet ends in front of the oversize command, which then leads the queue and goes
    // out alone at tick 6. The small third command would have fitted earlier but must not
    // overtake, so it leaves at 8.
    StepAt(d, 4, [&](CLockstepDriver& drv, int) {
        drv.SendLocal(EventType::kCmdSetWorkingArea, 1);
        drv.SendLocal(EventType::kCmdDefineGroup, 2, 0, big, 2000);
        drv.SendLocal(EventType::kCmdSetWorkingArea, 3);
    });
    RunUntil(d, 10);
    ASSERT_EQ(d.delivered.size(), 3u);
    EXPECT_EQ(d.delivered[0].counter, 6u);
    EXPECT_EQ(d.delivered[1].counter, 8u);
    EXPECT_EQ(d.delivered[1].payload.size(), 2000u);
    EXPECT_EQ(d.delivered[2].counter, 10u);
}

TEST(LockstepTest, DroppedCommandsFreeTheirPayload)
{
    // Taken before the driver exists, so the last check also covers what the driver's destructor
    // frees.
    const int before = GetMemoryBlockCount();
    TraceCapture trace;
    {
        CLockstepDriver d(4);
        d.info.SetSlot(2, INetGameInfo::kControlComputer, 0);
        d.info.SetSlot(3, INetGameInfo::kControlComputer, 1);
        // In the game according to the slot table, but the driver was made for four players, so
        // index 5 has no stack.
        d.info.SetSlot(6, INetGameInfo::kControlComputer, 1);  // beyond the 4 columns
        StepAt(d, 4, [&](CLockstepDriver& drv, int valid) {
            drv.SendAs(2, EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 1), 8);  // slot out of the game
            drv.SendAs(0, EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 2), 8);  // no such slot
            drv.SendAs(9, EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 3), 8);
            drv.SendAs(6, EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 4), 8);  // no such column
            // Slot 3 is a computer player, so the command goes straight to the stacks with the
            // tick set by hand. A local command would get its packet's tick instead.
            CEvn_Logic old(EventType::kCmdSendTo, 0, 0, 3, TrackedPayload(8, 5), 8);
            // In this step the valid tick is 3: tick 2 is already over, and tick 5 lies beyond the
            // two rows for ticks 3 and 4.
            old.m_uiTick = static_cast<uint32_t>(valid - 1);
            drv.net->SendNetMessage(old);
            CEvn_Logic far(EventType::kCmdSendTo, 0, 0, 3, TrackedPayload(8, 6), 8);
            far.m_uiTick = static_cast<uint32_t>(valid + 2);
            drv.net->SendNetMessage(far);
            // Not for this device.
            drv.net->SendAsyncNetMessage(CEvn_Logic(EventType::kCmdSendTo, 0, 0, 3, TrackedPayload(8, 7), 8), 0x04);
        });
        // All seven payloads are gone already at the end of the step, not just when the game ends.
        EXPECT_EQ(GetMemoryBlockCount(), before);
        EXPECT_TRUE(trace.Contains("MsgStacks: Old msg discarded: index#2, Tick 2, Msg# 0!"));
        EXPECT_TRUE(trace.Contains("MsgStacks: Msg outside the window discarded: index#2, Tick 5"));
        EXPECT_TRUE(trace.Contains("MsgStacks: Msg outside the window discarded: index#5"));
        EXPECT_TRUE(trace.Contains("NetworkEngine: Msg of unknown player 9 discarded!"));
        EXPECT_TRUE(trace.Contains("GameHost: Sending Async Msg to those Players: 4"));

        // Still queued when the game ends: a pending and a filed command.
        d.Step([&](CLockstepDriver& drv, int) {
            // Filed directly for a tick that is not reached before the driver goes, so the stacks
            // have to free it.
            drv.SendAs(3, EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 8), 8);
            drv.SendLocal(EventType::kCmdSendTo, 0, 0, TrackedPayload(8, 9), 8);  // odd tick: stays pending
        });
        EXPECT_EQ(d.Host().GetPendingCount(), 1);
        EXPECT_EQ(GetMemoryBlockCount(), before + 2);
    }
    // Both leftovers were freed when the driver was destroyed, one from the stacks and one from
    // the pending queue.
    EXPECT_EQ(GetMemoryBlockCount(), before);
}

TEST(LockstepTest, AsyncCommandForTheLocalPlayerIsDeliveredAtOnce)
{
    CLockstepDriver d;
    d.delivering = true;  // let the recorder take it outside delivery
    uint8_t* p = new uint8_t[2]{4, 5};
    // Events take their tick from this counter, hence the stamp of 3 below.
    d.counter = 3;
    // The mask names the receivers and is independent of the command's player: 0x01 is the local
    // slot 1, while the command belongs to player 2.
    d.net->SendAsyncNetMessage(CEvn_Logic(EventType::kCmdDestroyBuildupVehicle, 7, 8, 2, p, 2), 0x01);
    ASSERT_EQ(d.delivered.size(), 1u);
    EXPECT_EQ(d.delivered[0].tick, 3u);
    EXPECT_EQ(d.delivered[0].player, 2u);
    EXPECT_EQ(d.delivered[0].payload, (std::vector<uint8_t>{4, 5}));
}

TEST(LockstepTest, LeftoverInRowZeroReportsAndSkipsTheLogic)
{
    CLockstepDriver d;
    RunUntil(d, 4);
    // Filed for the valid tick after delivery: row 0 is not drained.
    CNet_Event late(EventType::kCmdSetWorkingArea, 1, 0, 1);
    // After step 4 the valid tick is 3, so this command lands in row 0, the row that has to be
    // empty before a new cycle may start.
    late.m_uiTick = static_cast<uint32_t>(d.Host().GetValidTick());
    d.Host().GetMsgStacks()->PushMsg(late);
    testing::internal::CaptureStdout();
    // Passing false asks whether the cycle can start. With row 0 occupied the answer is 0, and the
    // error goes to standard output.
    EXPECT_EQ(d.Host().StartNewCycle(false), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Internal Error (N0) occured! Aborting..."), std::string::npos) << out;
    // The next step delivers it first and goes on.
    const int valid = d.Host().GetValidTick();
    // Step delivers before it asks for a new cycle, so row 0 is empty by then and the valid tick
    // moves on by one.
    EXPECT_TRUE(d.Step());
    ASSERT_EQ(d.delivered.size(), 1u);
    EXPECT_EQ(d.Host().GetValidTick(), valid + 1);
}

// Scripted game: the local player and two computer players send commands,
// some with payloads, some between steps. The log of delivered commands is
// the game as the logic sees it.
namespace {

// Result of one scripted game: the delivered commands as plain bytes, and the number sent, to
// check that none was lost.
struct SRun {
    std::vector<uint8_t> log;
    int sent = 0;
};

// Appends the low byte first: 0x01020304 becomes 04 03 02 01. Writing field by field keeps struct
// padding out of the comparison.
void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

SRun ScriptedRun()
{
    SRun run;
    CLockstepDriver d(3);
    d.info.SetSlot(2, INetGameInfo::kControlComputer, 1);
    d.info.SetSlot(3, INetGameInfo::kControlComputerAlt, 1);
    // The generator is local and starts from a fixed seed, so each run sends the same script. It
    // returns 15 of the upper bits, 0 to 32767, because the low bits of such a generator repeat
    // after short periods.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    // Gives about one command in four a payload of 1 to 300 bytes. The size comes back through the
    // reference and is 0 together with a null pointer.
    auto payload = [&](uint16_t& size) -> uint8_t* {
        size = 0;
        if (next() % 4 != 0)
            return nullptr;
        size = static_cast<uint16_t>(1 + next() % 300);
        auto* p = new uint8_t[size];
        for (uint16_t i = 0; i < size; ++i)
            p[i] = static_cast<uint8_t>(next());
        return p;
    };
    for (int step = 0; step < 1000; ++step) {
        d.Step([&](CLockstepDriver& drv, int) {
            for (int player = 1; player <= 3; ++player) {
                const int n = static_cast<int>(next() % 3);
                for (int k = 0; k < n; ++k) {
                    uint16_t size;
                    uint8_t* p = payload(size);
                    drv.SendAs(player, EventType::kLogicCommandFirst + next() % 50, next(), next(), p, size);
                    ++run.sent;
                }
            }
        });
        if (next() % 5 == 0) {
            // Between steps the computer plans too.
            d.SendAs(2 + static_cast<int>(next() % 2), EventType::kLogicCommandFirst + next() % 50, next(), next());
            ++run.sent;
        }
    }
    // Ten more steps without new commands let pending packets go out and arrive; the count check
    // below fails if any command is left.
    RunUntil(d, d.counter + 10);  // drain what was sent in the last steps
    uint32_t lastCounter = 0, lastPlayer = 0;
    for (const auto& c : d.delivered) {
        // Holds for commands that had to wait as well, since they carry the tick of the packet
        // that took them.
        EXPECT_EQ(c.tick + 2, c.counter);
        if (c.counter == lastCounter) {
            // Within one step the player numbers must not fall, which is the slot order of
            // delivery.
            EXPECT_GE(c.player, lastPlayer);
        }
        lastCounter = c.counter;
        lastPlayer = c.player;
        Put32(run.log, c.tick);
        Put32(run.log, c.player);
        Put32(run.log, c.type);
        Put32(run.log, c.wparam);
        Put32(run.log, c.lparam);
        // The size goes in front of the payload, so two different sequences of commands can't give
        // the same bytes.
        Put32(run.log, static_cast<uint32_t>(c.payload.size()));
        run.log.insert(run.log.end(), c.payload.begin(), c.payload.end());
    }
    EXPECT_EQ(static_cast<int>(d.delivered.size()), run.sent);
    return run;
}

} // namespace

TEST(LockstepTest, ScriptedThousandStepRunIsDeterministic)
{
    const SRun a = ScriptedRun();
    const SRun b = ScriptedRun();
    // Two empty logs would be equal too. With 0 to 2 commands per player and step, about 3000 are
    // expected, so 1000 is a safe lower bound.
    EXPECT_GT(a.sent, 1000);
    EXPECT_EQ(a.log.size(), b.log.size());
    // Compared inside EXPECT_TRUE, so a mismatch doesn't print the contents of both logs.
    EXPECT_TRUE(a.log == b.log);
}
