#pragma once
// The ids of the map objects that have business with a building or vehicle
// (units on their way to it, carriers bringing goods, units waiting to
// board), in the order they were attached; an id may appear twice. The
// observed object tells all of them at once about a change by posting one
// event each, and releases them when it goes away. Every observer keeps
// its back-reference in observer-target slot 0, which the list sets and
// clears; ids whose entity is gone are skipped.
//
// Record: version 1 (u32), count n (u32), n ids (u16), little-endian. The
// back-references are restored by the observers' own records.
#include <cstdint>
#include <vector>

class CEntityEvent;
class IJ6Chunk;

class CObserverList {
public:
    static constexpr uint32_t kRecordVersion = 1;

    CObserverList() = default;
    // Raises CJ6InvalidMapException on another version or a count the
    // stream cannot hold.
    explicit CObserverList(IJ6Chunk& chunk);

    void Store(IJ6Chunk& chunk) const;

    // Appends the observer and points its target slot 0 at the observed id.
    void Attach(int observed, int observer);
    // Removes the first occurrence (when present) and clears the observer's
    // target slot 0 in any case.
    void Detach(int observer);
    // A copy of the event to every observer, in list order.
    void NotifyAllObservers(const CEntityEvent& event) const;
    // Clears the target slot of every existing observer, then empties.
    void DetachAllObservers();
    // Releases and removes every existing observer that is not a pile;
    // piles and stale ids stay.
    void DetachAllNonePileObservers();

    const std::vector<uint16_t>& Ids() const { return m_vIds; }
    bool Empty() const { return m_vIds.empty(); }
    void Clear() { m_vIds.clear(); }

private:
    std::vector<uint16_t> m_vIds;
};
