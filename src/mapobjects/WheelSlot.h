#pragma once
// One slot of the manager's wheels: a queue of 16-bit ids pushed and popped
// at the front. The ids lie in one array with the front at its end, so that
// both ends of the queue's use are a store or a load next to the last one,
// the array keeps its room from tick to tick (no allocation once the game
// has run a while), and the tick can look ahead for ids it will reach.
//
// Beside each id the slot keeps the address of the entity it was booked for,
// as a hint only: the tick fetches entities from it well ahead without first
// waiting for their table entries, and still takes the entity to update from
// the table. A hint may be null or stale; it is never dereferenced.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class CWheelSlot {
public:
    size_t size() const { return m_uCount; }
    bool empty() const { return m_uCount == 0; }
    void clear() { m_uCount = 0; }

    void push_front(uint16_t id, const void* hint = nullptr)
    {
        if (!HasRoom()) [[unlikely]]
            Grow();
        PushFrontInRoom(id, hint);
    }
    bool HasRoom() const { return m_uCount < m_uRoom; }
    // Only while HasRoom().
    void PushFrontInRoom(uint16_t id, const void* hint)
    {
        const size_t n = m_uCount;
        m_vHints[n] = hint;
        m_vIds[n] = id;
        m_uCount = n + 1;
    }
    // The slot must not be empty.
    uint16_t pop_front() { return m_vIds[--m_uCount]; }
    // The id k places behind the front, or the back id when the slot holds
    // no more than k (the slot must not be empty).
    uint16_t FromFrontOrBack(size_t k) const { return m_vIds[Behind(k)]; }
    // The same for the hint.
    const void* HintFromFrontOrBack(size_t k) const { return m_vHints[Behind(k)]; }
    // Removes the first occurrence from the front; false when absent.
    bool RemoveFirst(uint16_t id);
    // The ids given front to back replace the slot's, without hints.
    void Assign(const std::vector<uint16_t>& frontToBack);

    // Ids front to back.
    auto begin() const { return std::make_reverse_iterator(m_vIds.begin() + static_cast<std::ptrdiff_t>(m_uCount)); }
    auto end() const { return m_vIds.rend(); }

private:
    size_t Behind(size_t k) const { return m_uCount > k ? m_uCount - 1 - k : 0; }
    [[gnu::noinline]] void Grow();

    // Back to front in [0, m_uCount); the rest is room. Both arrays have the
    // size m_uRoom, kept at hand for the pushes.
    std::vector<uint16_t> m_vIds;
    std::vector<const void*> m_vHints;
    size_t m_uCount = 0;
    size_t m_uRoom = 0;
};
