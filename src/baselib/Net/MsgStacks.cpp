/*
 * Keeps the window as a ring of rows, so that sliding it moves an index instead of the cells. A
 * pushed command finds its row from its tick minus the valid tick and its column from its player
 * slot; PopMsg then drains row 0, and TriggerTime recycles that row as the last one. The expected
 * counts and IsMsgStackValid tell whether a tick's commands are complete. Rows are found relative
 * to the valid tick, so the caller has to raise that by one with each TriggerTime, or the queued
 * commands appear under the wrong ticks.
 */
#include "baselib/Net/MsgStacks.h"

#include "baselib/Net/CommunicationTick.h"
#include "baselib/Trace.h"

namespace {

// Worked out in 64 bits so that a large latency cannot overflow before WindowRows limits the
// result. Each unit of latency adds two rows.
int64_t RawWindowRows(int latency)
{
    return static_cast<int64_t>(COMMUNICATION_TICK_VALUE) * COMMUNICATION_TICK_VALUE + 2 * static_cast<int64_t>(latency) +
           1;
}

int WindowRows(int latency)
{
    const int64_t rows = RawWindowRows(latency);
    if (rows < 2)
        return 2;
    if (rows > CMsgStacks::kMaxRows)
        return CMsgStacks::kMaxRows;
    return static_cast<int>(rows);
}

// Adds as unsigned because signed overflow is undefined: 2147483647 wraps to -2147483648.
int32_t NextTick(int tick)
{
    return static_cast<int32_t>(static_cast<uint32_t>(tick) + 1u);
}

void DropCommand(const CNet_Event& command, const char* why)
{
    CTrace::Print("MsgStacks: %s: index#%d, Tick %d, Msg# %d!", why, static_cast<int>(command.m_ucPlayer) - 1,
                  static_cast<int>(command.m_uiTick), static_cast<int>(command.m_ucMsgNumber));
    // The copy shares the payload pointer, so releasing it frees the caller's payload too; the
    // caller must not use that payload afterwards.
    CNet_Event dropped(command);
    dropped.ReleasePayload();
}

} // namespace

// The virtual tick starts one ahead of the valid tick: a start tick of 100 gives valid 100 and
// virtual 101.
CMsgStacks::CMsgStacks(int players, int latency, int startTick)
    : m_iLatency(latency), m_iRows(WindowRows(latency)), m_iPlayers(players), m_iVirtualTick(NextTick(startTick)),
      m_iValidTick(startTick)
{
    // Asks for the raw row count again because m_iRows is already limited and would not show that
    // rows were cut.
    if (RawWindowRows(latency) > kMaxRows || players < 0 || players > kMaxPlayers) {
        m_iPlayers = players < 0 ? 0 : (players > kMaxPlayers ? kMaxPlayers : players);
        CTrace::Print("MsgStacks: Window limited to %d rows and %d players!", m_iRows, m_iPlayers);
    }
    InitStacks();
}

CMsgStacks::~CMsgStacks()
{
    for (auto& row : m_apWindow)
        for (auto& cell : row)
            cell.reset();
}

// Replacing a cell destroys the old one and frees the payloads it still held.
int CMsgStacks::InitStacks()
{
    for (int r = 0; r < m_iRows; ++r)
        for (int c = 0; c < m_iPlayers; ++c)
            m_apWindow[r][c] = std::make_unique<CMsgStack>();
    m_iFirstRow = 0;
    return 1;
}

int CMsgStacks::AddNewPlayer()
{
    if (m_iPlayers >= kMaxPlayers) {
        CTrace::Print("MsgStacks: No room for player %d!", m_iPlayers + 1);
        return 1;
    }
    // Fills the array rows directly, since every row needs the new cell wherever the window
    // starts. The player count goes up only afterwards, because columns below it are dereferenced
    // without a null check.
    for (int r = 0; r < m_iRows; ++r)
        m_apWindow[r][m_iPlayers] = std::make_unique<CMsgStack>();
    ++m_iPlayers;
    return 1;
}

// Only adds columns: going from 2 to 4 adds two, while asking for 2 when there are 4 changes
// nothing.
int CMsgStacks::SetNumberOfClients(unsigned int n)
{
    if (n > static_cast<unsigned int>(kMaxPlayers)) {
        CTrace::Print("MsgStacks: No room for %u players!", n);
        n = kMaxPlayers;
    }
    while (static_cast<unsigned int>(m_iPlayers) < n)
        AddNewPlayer();
    return 1;
}

CMsgStack* CMsgStacks::Get(unsigned int row, unsigned char column) const
{
    if (row >= static_cast<unsigned int>(m_iRows) || column >= m_iPlayers)
        return nullptr;
    return Cell(static_cast<int>(row), column);
}

void CMsgStacks::SetStackAI(unsigned int column, bool computer)
{
    if (column >= static_cast<unsigned int>(m_iPlayers))
        return;
    for (int r = 0; r < m_iRows; ++r)
        m_apWindow[r][column]->SetComputer(computer);
}

int CMsgStacks::RowOf(unsigned int tick) const
{
    // The 64-bit difference keeps an old tick negative: with valid tick 10, tick 9 gives -1
    // instead of a huge unsigned number.
    const int64_t d = static_cast<int64_t>(tick) - m_iValidTick;
    if (d < 0 || d >= m_iRows)
        return -1;
    return static_cast<int>(d);
}

// Takes over the payload whether the command is filed or dropped. With valid tick 10, a command of
// player 3 stamped 12 goes to row 2, column 2.
int CMsgStacks::PushMsg(const CNet_Event& command)
{
    const int64_t d = static_cast<int64_t>(command.m_uiTick) - m_iValidTick;
    const int col = static_cast<int>(command.m_ucPlayer) - 1;
    if (d < 0) {
        DropCommand(command, "Old msg discarded");
        return 1;
    }
    if (d >= m_iRows || col < 0 || col >= m_iPlayers) {
        DropCommand(command, "Msg outside the window discarded");
        return 1;
    }
    Cell(static_cast<int>(d), col)->AddMsg(command);
    return 1;
}

// Each call scans again from column 0, so lower slots come out first and each slot's commands
// oldest first. A command filed into row 0 during the drain is still found.
CNet_Event CMsgStacks::PopMsg()
{
    // The row and the column count taken once: every step asks, and the
    // checked builds test the object's type at every member access.
    const std::unique_ptr<CMsgStack>* row = Row(0);
    const int players = m_iPlayers;
    for (int c = 0; c < players; ++c) {
        CMsgStack& cell = *row[c];
        if (!cell.IsEmpty()) {
            CNet_Event command = cell.GetMsg();
            // The slot is set from the column, so a real command carries 1 to 8 and cannot be
            // mistaken for the empty one, whose slot is 0.
            command.m_ucPlayer = static_cast<uint8_t>(c + 1);
            return command;
        }
    }
    return CNet_Event::Empty();
}

CNet_Event CMsgStacks::GetMsgToSend()
{
    return PopMsg();
}

int CMsgStacks::TriggerTime()
{
    // Row 0's cells, emptied, become the last row: the window's first row
    // moves on instead of every cell moving up.
    const std::unique_ptr<CMsgStack>* first = Row(0);
    const int players = m_iPlayers;
    for (int c = 0; c < players; ++c) {
        // The recycled row stands for a new tick whose counts are not known yet. Commands still in
        // it are dropped and their payloads freed.
        first[c]->SetExpectedSize(-1);
        first[c]->Clear();
    }
    // With 5 rows the first row goes 3, 4, 0.
    m_iFirstRow = m_iFirstRow + 1 == m_iRows ? 0 : m_iFirstRow + 1;
    return 1;
}

bool CMsgStacks::IsEmpty(unsigned int row) const
{
    if (row >= static_cast<unsigned int>(m_iRows))
        return true;
    const std::unique_ptr<CMsgStack>* cells = Row(static_cast<int>(row));
    const int players = m_iPlayers;
    for (int c = 0; c < players; ++c)
        if (!cells[c]->IsEmpty())
            return false;
    return true;
}

void CMsgStacks::SetNumberOfExpectedMsgs(unsigned int tick, unsigned char column, unsigned char count)
{
    // The count of the valid tick or an earlier one can no longer change; IsSizeAlreadySet reports
    // those ticks as set.
    if (static_cast<int64_t>(tick) <= m_iValidTick)
        return;
    const int row = RowOf(tick);
    if (row < 0 || column >= m_iPlayers) {
        CTrace::Print("MsgStacks: Expected count outside the window ignored: index#%d, Tick %d!",
                      static_cast<int>(column), static_cast<int>(tick));
        return;
    }
    Cell(row, column)->SetExpectedSize(count);
}

bool CMsgStacks::IsSizeAlreadySet(unsigned int tick, unsigned char column) const
{
    if (static_cast<int64_t>(tick) <= m_iValidTick)
        return true;
    const int row = RowOf(tick);
    if (row < 0 || column >= m_iPlayers)
        return false;
    return Cell(row, column)->GetExpectedSize() != -1;
}

// Only adds bits to the mask, so the caller has to clear it first. Bit c stands for slot c + 1:
// slots 1 and 3 incomplete give 5. Computer columns are skipped.
bool CMsgStacks::IsMsgStackValid(unsigned int tick, unsigned int& mask) const
{
    const int row = RowOf(tick);
    bool valid = true;
    for (int c = 0; c < m_iPlayers; ++c) {
        // Outside the window nothing can be complete.
        const CMsgStack* cell = Cell(row >= 0 ? row : 0, c);
        if (cell->IsComputer())
            continue;
        if (row < 0 || !cell->IsValid()) {
            mask |= 1u << c;
            valid = false;
        }
    }
    return valid;
}

bool CMsgStacks::IsInStack(const CNet_Event& command) const
{
    const int row = RowOf(command.m_uiTick);
    const int col = static_cast<int>(command.m_ucPlayer) - 1;
    if (row < 0 || col < 0 || col >= m_iPlayers)
        return false;
    return Cell(row, col)->IsInStack(command.m_ucMsgNumber);
}

// An empty cell expecting 0 commands is valid, so the column no longer holds up IsMsgStackValid
// for the rows now in the window. A row recycled by TriggerTime goes back to -1.
void CMsgStacks::ClearAndValidate(int column)
{
    if (column < 0 || column >= m_iPlayers)
        return;
    for (int r = 0; r < m_iRows; ++r) {
        m_apWindow[r][column]->Clear();
        m_apWindow[r][column]->SetExpectedSize(0);
    }
}
