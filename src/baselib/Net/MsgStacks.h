#pragma once
// The store of queued logic commands: a window of tick rows by player
// columns. Row r holds the commands stamped with tick valid tick + r, column
// c those of player slot c + 1. Each logic step the commands of row 0 are
// taken out player by player and the window slides on by one row.
//
// Everything outside the window (an old tick, a tick beyond the last row, a
// player outside the columns in use) is dropped with a trace line and its
// payload freed; nothing is written outside the window.
#include <cstdint>
#include <memory>

#include "baselib/Net/MsgStack.h"
#include "baselib/Net/Net_Event.h"

class CMsgStacks {
public:
    static constexpr int kMaxRows = 50;
    static constexpr int kMaxPlayers = 8;

    CMsgStacks(int players, int latency, int startTick);
    virtual ~CMsgStacks();
    CMsgStacks(const CMsgStacks&) = delete;
    CMsgStacks& operator=(const CMsgStacks&) = delete;

    // Gives every cell of the window in use a new empty CMsgStack.
    int InitStacks();
    // Adds one player column (refused with a trace line at 8 columns).
    int AddNewPlayer();
    int SetNumberOfClients(unsigned int n);
    int GetNumPlayers() const { return m_iPlayers; }
    int GetNumRows() const { return m_iRows; }
    int GetLatency() const { return m_iLatency; }
    // The cell, or null outside the window in use.
    CMsgStack* Get(unsigned int row, unsigned char column) const;
    void SetStackAI(unsigned int column, bool computer);

    int PushMsg(const CNet_Event& command);
    CNet_Event PopMsg();
    CNet_Event GetMsgToSend();
    // Slides the window by one row; the tick counters are left to the caller.
    int TriggerTime();
    bool IsEmpty(unsigned int row) const;

    void SetNumberOfExpectedMsgs(unsigned int tick, unsigned char column, unsigned char count);
    bool IsSizeAlreadySet(unsigned int tick, unsigned char column) const;
    bool IsMsgStackValid(unsigned int tick, unsigned int& mask) const;
    bool IsInStack(const CNet_Event& command) const;
    void ClearAndValidate(int column);

    int GetValidTick() const { return m_iValidTick; }
    int GetVirtualTick() const { return m_iVirtualTick; }
    void SetValidTick(int tick) { m_iValidTick = tick; }
    void SetVirtualTick(int tick) { m_iVirtualTick = tick; }

private:
    // Row of the tick within the window, or -1 when it lies outside.
    int RowOf(unsigned int tick) const;
    // The cells of window row `row` (0 is the valid tick's), by column.
    const std::unique_ptr<CMsgStack>* Row(int row) const
    {
        const int at = row + m_iFirstRow;
        return m_apWindow[at < m_iRows ? at : at - m_iRows];
    }
    CMsgStack* Cell(int row, int column) const { return Row(row)[column].get(); }

    int32_t m_iLatency;
    int32_t m_iRows;
    int32_t m_iPlayers;
    std::unique_ptr<CMsgStack> m_apWindow[kMaxRows][kMaxPlayers];
    int32_t m_iVirtualTick;
    int32_t m_iValidTick;
    // Row r of the window lies at m_apWindow[(m_iFirstRow + r) % m_iRows].
    int32_t m_iFirstRow = 0;
};
