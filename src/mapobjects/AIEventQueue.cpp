/*
 * Hands out queued notices in posting order and writes them to and from a chunk. Both peeks step
 * one read index over one vector, and the storage is emptied only once the index has reached its
 * end. Save writes the records already read as well, so Load can restore the index unchanged.
 */
#include "mapobjects/AIEventQueue.h"

#include "baselib/QWException.h"

int CAIEventQueue::PeekAIEvent(CAIEvent& event, bool remove)
{
    if (m_uReadIndex >= m_vEvents.size())
        return 0;
    event = m_vEvents[m_uReadIndex];
    // Removing the last record empties the queue at once, so the index returns to 0.
    if (remove && ++m_uReadIndex == m_vEvents.size())
        Clear();
    return 1;
}

const CAIEvent* CAIEventQueue::PeekAIEvent(bool remove)
{
    if (m_uReadIndex >= m_vEvents.size()) {
        if (m_uReadIndex != 0)
            Clear();
        return nullptr;
    }
    m_sPeeked = m_vEvents[m_uReadIndex];
    // Unlike the other overload, taking the last record leaves the vector filled until the next
    // peek finds nothing.
    if (remove)
        ++m_uReadIndex;
    return &m_sPeeked;
}

void CAIEventQueue::Clear()
{
    m_vEvents.clear();
    m_uReadIndex = 0;
}

void CAIEventQueue::Save(IJ6Chunk& chunk)
{
    chunk.SaveSignature(kSignature);
    chunk.SaveUnsigned32(kRecordSize);
    chunk.SaveUnsigned32(m_uReadIndex);
    chunk.SaveUnsigned32(static_cast<uint32_t>(m_vEvents.size()));
    for (const CAIEvent& e : m_vEvents) {
        chunk.SaveUnsigned32(static_cast<uint32_t>(e.m_iType));
        chunk.SaveUnsigned32(static_cast<uint32_t>(e.m_iPlayer));
        chunk.SaveUnsigned32(static_cast<uint32_t>(e.m_iParam1));
        chunk.SaveUnsigned32(static_cast<uint32_t>(e.m_iParam2));
    }
    chunk.SaveSignature(kEndSignature);
}

void CAIEventQueue::Load(IJ6Chunk& chunk)
{
    Clear();
    try {
        chunk.LoadSignature(kSignature);
        chunk.LoadUnsigned32(kRecordSize, kRecordSize);
        const uint32_t index = chunk.LoadUnsigned32();
        // No more records than the chunk holds, and a read index among them.
        const uint32_t n = chunk.LoadUnsigned32(0, chunk.BytesLeft() / kRecordSize);
        // An index equal to n is valid: it is a queue read to its end but not yet emptied.
        if (index > n)
            throw CJ6InvalidMapException("AI event queue: read index past its records");
        m_vEvents.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            CAIEvent e;
            e.m_iType = static_cast<int32_t>(chunk.LoadUnsigned32());
            e.m_iPlayer = static_cast<int32_t>(chunk.LoadUnsigned32());
            e.m_iParam1 = static_cast<int32_t>(chunk.LoadUnsigned32());
            e.m_iParam2 = static_cast<int32_t>(chunk.LoadUnsigned32());
            m_vEvents.push_back(e);
        }
        chunk.LoadSignature(kEndSignature);
        m_uReadIndex = index;
    } catch (...) {
        Clear();
        throw;
    }
}
