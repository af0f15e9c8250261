#pragma once
// A short list of goal entities (military buildings) sorted by value,
// largest first: entries 1 to count (at most 31) behind a sentinel of the
// largest value. An entry whose entity no longer has its unique id (dead,
// or its slot reused) is stale and is removed at most once per AI tick.
#include <cstdint>

#include "baselib/IJ6Chunk.h"

class CAIGoalCache : public IJ6ChunkObject {
public:
    static constexpr int kCapacity = 32;
    static constexpr int kMaxCount = 31;
    static constexpr int kEntrySize = 12;
    static constexpr uint32_t kVersion = 1;

    struct SEntry {
        int32_t m_iId;
        int32_t m_iUniqueId;
        int32_t m_iValue;
    };

    CAIGoalCache() { Init(); }

    void Init();
    // Moves a present id to its new place; an entity without a unique id
    // is not taken (and leaves no older entry behind). A full cache drops
    // its last entry first, whatever the newcomer's value.
    void Insert(int id, int value);
    void DeleteInvalidGoals();
    void DeleteInvalidGoalsIfNecessary();
    // The 1-based index of the id, 0 when absent.
    int Search(int id) const;
    void Delete(int id);
    void DeleteIdx(int index);

    // Version, capacity, entry size, count, the 32 entries with the
    // sentinel; the cleanup tick stays. Raises CJ6InvalidMapException on a
    // damaged record (the cache is then unchanged).
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    int Count() const { return m_iCount; }
    // Entry 1 to Count().
    const SEntry& Entry(int index) const { return m_aEntries[index]; }
    uint32_t CleanupTick() const { return m_uCleanupTick; }

private:
    int32_t m_iCount = 0;
    SEntry m_aEntries[kCapacity] = {};
    uint32_t m_uCleanupTick = 0;
};
