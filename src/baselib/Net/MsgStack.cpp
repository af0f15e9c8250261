/*
 * Keeps one cell's commands in a list, adding at the back and handing out from the front. Copies
 * share the payload pointer, so GetMsg leaves the payload to the copy it returns, while Clear has
 * to free each one before it empties the list.
 */
#include "baselib/Net/MsgStack.h"

#include "baselib/Trace.h"

CMsgStack::~CMsgStack()
{
    Clear();
}

void CMsgStack::AddMsg(const CNet_Event& command)
{
    m_lMessages.push_back(command);
}

CNet_Event CMsgStack::GetMsg()
{
    if (m_lMessages.empty())
        return CNet_Event::Empty();
    CNet_Event c = m_lMessages.front();
    m_lMessages.pop_front();
    return c;
}

void CMsgStack::Clear()
{
    for (auto& c : m_lMessages)
        c.ReleasePayload();
    m_lMessages.clear();
}

bool CMsgStack::IsInStack(unsigned char number) const
{
    for (const auto& c : m_lMessages)
        if (c.m_ucMsgNumber == number)
            return true;
    return false;
}

// An expected count of -1 means the count is not known yet, so even an empty cell is invalid; with
// 0 expected, an empty cell is valid.
bool CMsgStack::IsValid() const
{
    if (m_iExpected == -1)
        return false;
    const int n = Size();
    if (n > m_iExpected) {
        CTrace::Print("MsgStacks: Message stack is: %d expected: %d!", n, m_iExpected);
        return false;
    }
    return n == m_iExpected;
}

void CMsgStack::Sort()
{
    // std::list::sort is a stable merge sort.
    m_lMessages.sort([](const CNet_Event& a, const CNet_Event& b) {
        return static_cast<unsigned char>(a.m_ucMsgNumber) < static_cast<unsigned char>(b.m_ucMsgNumber);
    });
}
