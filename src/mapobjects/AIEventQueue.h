#pragma once
// The AI's event queue: records in posting order and a read index. It is
// emptied only when drained completely, so its storage serves run after
// run; events appended while draining are met in the same drain.
#include <cstdint>
#include <vector>

#include "mapobjects/AIEvent.h"

class CAIEventQueue final : public IAIEventQueue {
public:
    static constexpr uint32_t kSignature = 0x221AE300u;
    static constexpr uint32_t kEndSignature = 0x221AE301u;
    static constexpr uint32_t kRecordSize = 16;

    CAIEventQueue() { m_vEvents.reserve(8); }

    void Append(const CAIEvent& event) { m_vEvents.push_back(event); }
    void Append(int type, int player, int param1, int param2) { Append(CAIEvent{type, player, param1, param2}); }

    int PeekAIEvent(CAIEvent& event, bool remove) override;
    // The next record, null when none is left (the drained queue is then
    // emptied). The record is the queue's copy, kept until the next peek,
    // so a handler that appends while it reads it reads it whole.
    const CAIEvent* PeekAIEvent(bool remove);

    // Raises CJ6InvalidMapException on a damaged record; the queue is then
    // empty.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    uint32_t ReadIndex() const { return m_uReadIndex; }
    size_t Size() const { return m_vEvents.size(); }
    void Clear();

private:
    uint32_t m_uReadIndex = 0;
    std::vector<CAIEvent> m_vEvents;
    CAIEvent m_sPeeked;
};
