/*
 * Checks the sliding window in which network commands wait for their tick. The window is a grid of
 * cells: a row stands for the valid tick plus the row index, a column for the player number minus
 * one. PushMsg files commands and PopMsg drains row 0; then TriggerTime shifts the rows and
 * SetValidTick moves the base tick, and these two calls belong together. Expected counts are kept
 * beside the commands and decide when a row is complete.
 */
#include "baselib/Net/MsgStacks.h"
#include "baselib/EventTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Utils/GameAlloc.h"
#include "support/TraceCapture.h"

namespace {

// The player is counted from 1, so player 1 lands in column 0. wparam serves the tests as a label
// that shows which command came out where.
CNet_Event Cmd(uint32_t tick, uint8_t player, uint32_t wparam = 0, uint8_t number = 0)
{
    CNet_Event c(EventType::kCmdSetWorkingArea, wparam, 0, player);
    c.m_uiTick = tick;
    c.m_ucMsgNumber = number;
    return c;
}

std::vector<uint32_t> WParams(const CMsgStack& cell)
{
    std::vector<uint32_t> v;
    for (const auto& c : cell.Messages())
        v.push_back(c.m_uiWParam);
    return v;
}

} // namespace

TEST(MsgStacksTest, WindowSizes)
{
    // The rows follow 2 * (latency + 1), so latency 3 gives 8. A latency of -4 counts as 0, 100 is
    // cut to 50 rows, and 12 players are cut to 8 columns.
    struct Case {
        int players, latency, rows, columns;
    } cases[] = {{3, 0, 2, 3}, {3, 1, 4, 3}, {8, 3, 8, 8}, {2, -4, 2, 2}, {2, 100, 50, 2}, {12, 0, 2, 8}};
    for (const auto& k : cases) {
        CMsgStacks s(k.players, k.latency, 0);
        EXPECT_EQ(s.GetNumRows(), k.rows) << k.latency;
        EXPECT_EQ(s.GetNumPlayers(), k.columns);
        EXPECT_NE(s.Get(k.rows - 1, static_cast<unsigned char>(k.columns - 1)), nullptr);
        EXPECT_EQ(s.Get(k.rows, 0), nullptr);
        EXPECT_EQ(s.Get(0, static_cast<unsigned char>(k.columns)), nullptr);
    }
    CMsgStacks s(3, 0, 0);
    EXPECT_EQ(s.GetValidTick(), 0);
    EXPECT_EQ(s.GetVirtualTick(), 1);
    EXPECT_EQ(s.Get(0, 0)->GetExpectedSize(), -1);
    EXPECT_FALSE(s.Get(0, 0)->IsComputer());
}

TEST(MsgStacksTest, FilingOutsideTheWindowDropsWithATraceLine)
{
    TraceCapture trace;
    CMsgStacks s(2, 0, 10);
    const int before = GetMemoryBlockCount();
    // With two rows starting at tick 10, only ticks 10 and 11 fit. Tick 9 is behind and gets the
    // line for old messages, 12 is one too far, and 0xFFFFFFFF counts as far ahead, not as -1.
    // Players 3 and 0 would need columns 2 and -1, which a window for two players does not have.
    struct Case {
        uint32_t tick;
        uint8_t player;
        const char* line;
    } cases[] = {
        {9, 1, "MsgStacks: Old msg discarded: index#0, Tick 9, Msg# 0!"},
        {12, 1, "MsgStacks: Msg outside the window discarded: index#0, Tick 12, Msg# 0!"},
        {0xFFFFFFFFu, 2, "MsgStacks: Msg outside the window discarded: index#1"},
        {10, 3, "MsgStacks: Msg outside the window discarded: index#2, Tick 10"},
        {10, 0, "MsgStacks: Msg outside the window discarded: index#-1, Tick 10"},
    };
    for (const auto& k : cases) {
        trace.Clear();
        CNet_Event c = Cmd(k.tick, k.player);
        c.m_pPayload = static_cast<uint8_t*>(GameAlloc(4, __FILE__, __LINE__));
        c.m_usPayloadSize = 4;
        // PushMsg answers 1 even for a dropped command, so the result does not tell whether it was
        // filed. A dropped command's payload must be freed inside the call, which the block count
        // checks.
        EXPECT_EQ(s.PushMsg(c), 1);
        EXPECT_TRUE(trace.Contains(k.line)) << k.line;
        EXPECT_EQ(GetMemoryBlockCount(), before) << k.line;
    }
    for (unsigned r = 0; r < 2; ++r)
        EXPECT_TRUE(s.IsEmpty(r));
}

TEST(MsgStacksTest, PopDeliversByPlayerThenFilingOrder)
{
    CMsgStacks s(3, 0, 0);
    s.PushMsg(Cmd(0, 2, 20));
    s.PushMsg(Cmd(0, 1, 10));
    s.PushMsg(Cmd(0, 2, 21));
    s.PushMsg(Cmd(1, 1, 99));  // next tick: stays
    std::vector<std::pair<uint32_t, uint32_t>> got;
    for (;;) {
        CNet_Event c = s.PopMsg();
        // Player 0 marks the end: an empty row 0 gives a blank event. PopMsg does not go on to row
        // 1 by itself, so tick 1 stays until the window is shifted.
        if (c.m_ucPlayer == 0) {
            EXPECT_EQ(c.m_uiType, 0u);
            EXPECT_EQ(c.m_pPayload, nullptr);
            break;
        }
        got.emplace_back(c.m_ucPlayer, c.m_uiWParam);
    }
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 10}, {2, 20}, {2, 21}}));
    EXPECT_TRUE(s.IsEmpty(0));
    EXPECT_FALSE(s.IsEmpty(1));
    EXPECT_EQ(s.GetMsgToSend().m_ucPlayer, 0);
}

TEST(MsgStacksTest, PopSetsThePlayerFromTheColumn)
{
    CMsgStacks s(2, 0, 0);
    CNet_Event c = Cmd(0, 2);
    s.Get(0, 0)->AddMsg(c);  // filed by hand into column 0
    // The event says player 2 but lies in column 0, and the column wins: 0 + 1 = 1.
    EXPECT_EQ(s.PopMsg().m_ucPlayer, 1);
}

TEST(MsgStacksTest, TriggerTimeMovesCellsAndRecyclesRowZero)
{
    CMsgStacks s(2, 1, 0);  // 4 rows
    s.SetStackAI(1, true);
    s.PushMsg(Cmd(1, 1, 11));
    s.PushMsg(Cmd(3, 2, 32));
    s.SetNumberOfExpectedMsgs(1, 0, 1);
    CMsgStack* row1 = s.Get(1, 0);
    CMsgStack* row0 = s.Get(0, 0);
    row0->SetExpectedSize(5);
    EXPECT_EQ(s.TriggerTime(), 1);
    EXPECT_EQ(s.Get(0, 0), row1);  // moved, not copied
    EXPECT_EQ(WParams(*s.Get(0, 0)), (std::vector<uint32_t>{11}));
    EXPECT_EQ(s.Get(0, 0)->GetExpectedSize(), 1);
    EXPECT_EQ(WParams(*s.Get(2, 1)), (std::vector<uint32_t>{32}));
    EXPECT_EQ(s.Get(3, 0), row0);
    EXPECT_EQ(s.Get(3, 0)->GetExpectedSize(), -1);
    EXPECT_TRUE(s.IsEmpty(3));
    // The computer mark belongs to the column, so the recycled cell still carries it although its
    // count has been reset.
    EXPECT_TRUE(s.Get(3, 1)->IsComputer());
    // TriggerTime moves only the cells and leaves both ticks alone. Until the caller follows with
    // SetValidTick, a command for tick 1 would still go to row 1, which now holds the cells of
    // tick 2.
    EXPECT_EQ(s.GetValidTick(), 0);
    EXPECT_EQ(s.GetVirtualTick(), 1);
}

TEST(MsgStacksTest, CellValidity)
{
    TraceCapture trace;
    CMsgStack cell;
    EXPECT_FALSE(cell.IsValid());  // not set
    cell.SetExpectedSize(2);
    cell.AddMsg(Cmd(0, 1));
    EXPECT_FALSE(cell.IsValid());
    EXPECT_TRUE(trace.Lines().empty());
    cell.AddMsg(Cmd(0, 1));
    EXPECT_TRUE(cell.IsValid());
    cell.AddMsg(Cmd(0, 1));
    EXPECT_FALSE(cell.IsValid());
    EXPECT_TRUE(trace.Contains("MsgStacks: Message stack is: 3 expected: 2!"));
    cell.Clear();
    // Clear drops the commands but keeps the expected count, unlike the recycling in TriggerTime,
    // which sets it back to -1.
    EXPECT_EQ(cell.GetExpectedSize(), 2);
    EXPECT_TRUE(cell.IsEmpty());
}

TEST(MsgStacksTest, RowCompletenessSkipsComputerColumns)
{
    CMsgStacks s(3, 0, 0);
    s.SetStackAI(2, true);
    // The mask starts with a foreign bit to show that IsMsgStackValid adds bits to what is there.
    // A caller who wants a fresh answer has to zero it first.
    unsigned int mask = 0x80;
    s.SetNumberOfExpectedMsgs(1, 0, 0);
    s.SetNumberOfExpectedMsgs(1, 1, 1);
    s.PushMsg(Cmd(1, 2));
    EXPECT_TRUE(s.IsMsgStackValid(1, mask));  // column 2 is the computer's
    EXPECT_EQ(mask, 0x80u);
    s.SetNumberOfExpectedMsgs(1, 1, 2);
    EXPECT_FALSE(s.IsMsgStackValid(1, mask));
    EXPECT_EQ(mask, 0x82u);
    mask = 0;
    EXPECT_FALSE(s.IsMsgStackValid(7, mask));  // outside the window
    // With no such row, both human columns count as missing: bits 0 and 1 give 0x3, and bit 2 of
    // the computer stays out.
    EXPECT_EQ(mask, 0x3u);
}

TEST(MsgStacksTest, ExpectedCounts)
{
    TraceCapture trace;
    CMsgStacks s(2, 0, 5);
    s.SetNumberOfExpectedMsgs(5, 0, 3);  // the valid tick: no change
    EXPECT_EQ(s.Get(0, 0)->GetExpectedSize(), -1);
    // True for the valid tick although its cell still holds -1, so a true answer does not prove
    // that a count is stored.
    EXPECT_TRUE(s.IsSizeAlreadySet(5, 0));
    EXPECT_FALSE(s.IsSizeAlreadySet(6, 0));
    s.SetNumberOfExpectedMsgs(6, 0, 3);
    EXPECT_TRUE(s.IsSizeAlreadySet(6, 0));
    EXPECT_EQ(s.Get(1, 0)->GetExpectedSize(), 3);
    // Far ticks and unknown columns are refused, never written.
    s.SetNumberOfExpectedMsgs(60, 0, 1);
    s.SetNumberOfExpectedMsgs(6, 8, 1);
    EXPECT_TRUE(trace.Contains("MsgStacks: Expected count outside the window ignored"));
    EXPECT_FALSE(s.IsSizeAlreadySet(60, 0));
    EXPECT_FALSE(s.IsSizeAlreadySet(6, 200));
}

TEST(MsgStacksTest, ColumnsCanBeAddedUpToEight)
{
    TraceCapture trace;
    CMsgStacks s(2, 0, 0);
    EXPECT_EQ(s.AddNewPlayer(), 1);
    EXPECT_EQ(s.GetNumPlayers(), 3);
    for (unsigned r = 0; r < 2; ++r) {
        ASSERT_NE(s.Get(r, 2), nullptr);
        EXPECT_TRUE(s.Get(r, 2)->IsEmpty());
    }
    // Asking for 2 leaves the three columns standing, so the number is not lowered here, while 20
    // stops at eight.
    s.SetNumberOfClients(2);
    EXPECT_EQ(s.GetNumPlayers(), 3);
    s.SetNumberOfClients(20);
    EXPECT_EQ(s.GetNumPlayers(), 8);
    s.AddNewPlayer();
    EXPECT_EQ(s.GetNumPlayers(), 8);
    EXPECT_TRUE(trace.Contains("MsgStacks: No room for player 9!"));
}

TEST(MsgStacksTest, SortByMessageNumberIsStable)
{
    CMsgStack cell;
    // Sorted by number this gives 0, 1, 3, 3, 200, with the labels 3, 1, 0, 2, 4. The two 3s keep
    // their filing order, and 200 comes last only if the byte is compared unsigned.
    const uint8_t numbers[] = {3, 1, 3, 0, 200};
    for (uint32_t i = 0; i < 5; ++i)
        cell.AddMsg(Cmd(0, 1, i, numbers[i]));
    cell.Sort();
    EXPECT_EQ(WParams(cell), (std::vector<uint32_t>{3, 1, 0, 2, 4}));
    EXPECT_TRUE(cell.IsInStack(200));
    EXPECT_FALSE(cell.IsInStack(2));
}

TEST(MsgStacksTest, IsInStackAndClearAndValidate)
{
    CMsgStacks s(2, 0, 0);
    const int before = GetMemoryBlockCount();
    CNet_Event c = Cmd(1, 2, 0, 7);
    c.m_pPayload = static_cast<uint8_t*>(GameAlloc(3, __FILE__, __LINE__));
    c.m_usPayloadSize = 3;
    s.PushMsg(c);
    EXPECT_TRUE(s.IsInStack(Cmd(1, 2, 0, 7)));
    EXPECT_FALSE(s.IsInStack(Cmd(1, 2, 0, 8)));
    EXPECT_FALSE(s.IsInStack(Cmd(9, 2, 0, 7)));
    EXPECT_FALSE(s.IsInStack(Cmd(1, 5, 0, 7)));
    // The argument is a column, not a tick: the cells of player 2 are emptied in both rows and
    // then expect 0, so they count as complete. Column 9 does not exist and is ignored.
    s.ClearAndValidate(1);
    s.ClearAndValidate(9);
    EXPECT_EQ(GetMemoryBlockCount(), before);  // dropped with its payload
    unsigned int mask = 0;
    for (unsigned r = 0; r < 2; ++r)
        EXPECT_EQ(s.Get(r, 1)->GetExpectedSize(), 0);
    // Column 0 needs its own count, since -1 would keep the row incomplete even with nothing
    // missing.
    s.SetNumberOfExpectedMsgs(1, 0, 0);
    EXPECT_TRUE(s.IsMsgStackValid(1, mask));
}

TEST(MsgStacksTest, InitStacksGivesFreshCells)
{
    CMsgStacks s(2, 0, 0);
    s.Get(0, 0)->SetExpectedSize(4);
    s.PushMsg(Cmd(0, 1));
    EXPECT_EQ(s.InitStacks(), 1);
    EXPECT_TRUE(s.IsEmpty(0));
    EXPECT_EQ(s.Get(0, 0)->GetExpectedSize(), -1);
}

TEST(MsgStacksTest, RowsKeepTheirTicksWhileTheWindowSlidesOnAndWraps)
{
    // Each step files a command for every row offset in `offsets` (bit r:
    // valid tick + r) from every player in `players`, and an expected count
    // for the last row; then row 0 is delivered and the window slides on.
    // The window must show, row by row, what a plain per-tick model holds.
    struct Case {
        int latency, columns;
        uint32_t offsets, players;
        // More than twice the rows in each case, so the cells go round the window more than twice:
        // latency 3 has 8 rows and runs 19 or 17 steps.
        int steps;
    } cases[] = {
        {0, 3, 0x3, 0x7, 7},    {0, 2, 0x2, 0x1, 5},    {1, 3, 0xF, 0x5, 11},  {1, 2, 0x8, 0x3, 9},
        {3, 8, 0xA5, 0xFF, 19}, {3, 4, 0x81, 0x9, 17}, {2, 1, 0x3F, 0x1, 13},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "latency " << k.latency << " offsets " << k.offsets);
        CMsgStacks s(k.columns, k.latency, 40);
        const int rows = s.GetNumRows();
        std::map<uint32_t, std::vector<std::vector<uint32_t>>> model;  // tick -> column -> wparams
        std::map<uint32_t, int> expected;                               // tick -> count of column 0
        auto at = [&](uint32_t tick) -> std::vector<std::vector<uint32_t>>& {
            auto& cells = model[tick];
            cells.resize(static_cast<size_t>(k.columns));
            return cells;
        };
        // Labels are not reused within a case. The message number is only the low byte of the
        // label and can wrap: the first latency 3 case files 4 * 8 * 19 = 608 commands. The order
        // must therefore come from filing, not from that number.
        uint32_t next = 1;
        for (int step = 0; step < k.steps; ++step) {
            const auto valid = static_cast<uint32_t>(s.GetValidTick());
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < k.columns; ++c)
                    if ((k.offsets >> r & 1) && (k.players >> c & 1)) {
                        s.PushMsg(Cmd(valid + static_cast<uint32_t>(r), static_cast<uint8_t>(c + 1), next,
                                      static_cast<uint8_t>(next)));
                        at(valid + static_cast<uint32_t>(r))[static_cast<size_t>(c)].push_back(next++);
                    }
            // There are at least two rows, so this is not the valid tick, whose count could not be
            // set.
            const uint32_t last = valid + static_cast<uint32_t>(rows - 1);
            s.SetNumberOfExpectedMsgs(last, 0, static_cast<uint8_t>(step));
            expected[last] = step;
            for (int r = 0; r < rows; ++r) {
                const uint32_t tick = valid + static_cast<uint32_t>(r);
                bool empty = true;
                for (int c = 0; c < k.columns; ++c) {
                    const CMsgStack* cell = s.Get(static_cast<unsigned int>(r), static_cast<unsigned char>(c));
                    ASSERT_NE(cell, nullptr);
                    EXPECT_EQ(WParams(*cell), at(tick)[static_cast<size_t>(c)]) << "step " << step << " row " << r;
                    empty = empty && at(tick)[static_cast<size_t>(c)].empty();
                }
                EXPECT_EQ(s.IsEmpty(static_cast<unsigned int>(r)), empty) << "step " << step << " row " << r;
                const auto count = expected.find(tick);
                // Ticks without a count must still show -1: with 4 rows, step 0 sets tick 43 only
                // and leaves 40 to 42 unset.
                EXPECT_EQ(s.Get(static_cast<unsigned int>(r), 0)->GetExpectedSize(),
                          count == expected.end() ? -1 : count->second)
                    << "step " << step << " row " << r;
            }
            // Row 0 goes out player by player, oldest first.
            for (int c = 0; c < k.columns; ++c)
                for (uint32_t w : at(valid)[static_cast<size_t>(c)]) {
                    const CNet_Event out = s.PopMsg();
                    EXPECT_EQ(out.m_uiWParam, w);
                    EXPECT_EQ(out.m_ucPlayer, c + 1);
                }
            EXPECT_EQ(s.PopMsg().m_ucPlayer, 0);
            model.erase(valid);
            expected.erase(valid);
            EXPECT_EQ(s.TriggerTime(), 1);
            // Comes straight after the shift, so that row 0 and the base tick agree again before
            // the next step files anything.
            s.SetValidTick(static_cast<int>(valid + 1));
            // The row that came in at the end is a clean one.
            const CMsgStack* fresh = s.Get(static_cast<unsigned int>(rows - 1), 0);
            EXPECT_TRUE(fresh->IsEmpty());
            EXPECT_EQ(fresh->GetExpectedSize(), -1);
        }
    }
}
