#pragma once
// The entities bound to a pile (carriers, donkeys, thieves, vehicles), each
// with the goods it stands for: +1 for a good it brings, -n for n goods it
// takes. A pile holds at most 8 goods, so at most 8 entities are bound at a
// time; entries 0..count-1 are packed.
//
// Record: version 1 (u32), count (u8), per entry id (u16), value (signed
// byte), target (u8).
#include <cstdint>

#include "mapobjects/ObserverTarget.h"

class CEntityEvent;
class IJ6Chunk;

class CPileObserverList {
public:
    static constexpr uint32_t kRecordVersion = 1;
    static constexpr int kMaxObservers = 8;

    struct SEntry {
        uint16_t m_uEntityId = 0;
        int8_t m_iValue = 0;
        uint8_t m_uTarget = 0;
    };

    CPileObserverList() = default;

    // Raises CJ6InvalidMapException on another version or more than 8
    // entries.
    void Load(IJ6Chunk& chunk);
    void Store(IJ6Chunk& chunk) const;

    // Appends the entity and points its target slot at the pile; false (and
    // nothing bound) when 8 are bound already.
    bool Attach(T_OBSERVER_TARGET target, int pileId, int entity, int value);
    // Removes the entity's first entry (the last entry takes its place),
    // clears its target slot and returns its value; 0 when not bound.
    int Detach(int entity);
    // Clears the target slot of every entity that still exists, then empties.
    void DetachAllObservers();
    // A copy of the event to every entity that still exists, in list order.
    void NotifyAllObservers(const CEntityEvent& event) const;
    // Index of the entity's entry, -1 when absent.
    int GetIndex(int entity) const;
    void Clear() { m_uCount = 0; }

    int Count() const { return m_uCount; }
    const SEntry& Entry(int i) const { return m_aEntries[i]; }

private:
    SEntry m_aEntries[kMaxObservers];
    uint8_t m_uCount = 0;
};
