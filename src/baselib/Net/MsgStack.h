#pragma once
// One cell of the message-stack window: one player's commands for one tick,
// oldest first, with the number of commands the cell is expected to hold.
// A cell owns the payloads of the commands it holds: handing a command out
// (GetMsg) hands its payload over; dropping commands (Clear, destruction)
// frees them, since nobody will execute those commands.
#include <cstdint>
#include <list>

#include "baselib/Net/Net_Event.h"

class CMsgStack {
public:
    CMsgStack() = default;
    CMsgStack(const CMsgStack&) = delete;
    CMsgStack& operator=(const CMsgStack&) = delete;
    virtual ~CMsgStack();

    void AddMsg(const CNet_Event& command);
    // Removes and returns the oldest command; the empty command when the
    // cell holds none.
    CNet_Event GetMsg();
    // Drops every command; the expected count stays.
    void Clear();
    bool IsInStack(unsigned char number) const;
    bool IsValid() const;
    void SetExpectedSize(int count) { m_iExpected = count; }
    int GetExpectedSize() const { return m_iExpected; }
    // Stable sort by message number, smallest first.
    void Sort();

    bool IsEmpty() const { return m_lMessages.empty(); }
    int Size() const { return static_cast<int>(m_lMessages.size()); }
    const std::list<CNet_Event>& Messages() const { return m_lMessages; }
    void SetComputer(bool computer) { m_ucComputer = computer ? 1 : 0; }
    bool IsComputer() const { return m_ucComputer != 0; }

private:
    std::list<CNet_Event> m_lMessages;
    int32_t m_iExpected = -1;
    uint8_t m_ucComputer = 0;
};
