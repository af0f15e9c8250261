#pragma once
// One slot of the manager's wheels: a queue of 16-bit ids pushed and popped
// at the front. The ids lie in one array with the front at its end, so that
// both ends of the queue's use are a store or a load next to the last one,
// the array keeps its room from tick to tick (no allocation once the game
// has run a while), and the tick can look ahead for ids it will reach.
//
// An entry is the id alone: the updates of a tick book into the 31 other
// slots at random, and each cache line those stores spread over is a miss
// the tick waits for, so the fewer bytes an entry has, the fewer misses.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class CWheelSlot {
public:
    size_t size() const { return m_uCount; }
    bool empty() const { return m_uCount == 0; }
    void clear() { m_uCount = 0; }

    void push_front(uint16_t id)
    {
        if (!HasRoom()) [[unlikely]]
            Grow();
        PushFrontInRoom(id);
    }
    bool HasRoom() const { return m_uCount < m_uRoom; }
    // Only while HasRoom().
    void PushFrontInRoom(uint16_t id) { m_vIds[m_uCount++] = id; }
    // The slot must not be empty.
    uint16_t pop_front() { return m_vIds[--m_uCount]; }
    // The id k places behind the front, or the back id when the slot holds
    // no more than k (the slot must not be empty).
    uint16_t FromFrontOrBack(size_t k) const { return m_vIds[m_uCount > k ? m_uCount - 1 - k : 0]; }
    // Removes the first occurrence from the front; false when absent.
    bool RemoveFirst(uint16_t id);
    // The ids given front to back replace the slot's.
    void Assign(const std::vector<uint16_t>& frontToBack);

    // Ids front to back.
    auto begin() const { return std::make_reverse_iterator(m_vIds.begin() + static_cast<std::ptrdiff_t>(m_uCount)); }
    auto end() const { return m_vIds.rend(); }

private:
    [[gnu::noinline]] void Grow();

    // Back to front in [0, m_uCount); the rest is room. m_uRoom is the
    // array's size, kept at hand for the pushes.
    std::vector<uint16_t> m_vIds;
    size_t m_uCount = 0;
    size_t m_uRoom = 0;
};
