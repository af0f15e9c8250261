#pragma once
// The tracked allocator's block registry: block address -> record.
//
// An open-addressed table with linear probing keeps every lookup to one or two
// cache lines with 100,000 live blocks; walks in address order sort a copy of
// the keys. Its storage comes straight from malloc, so the registry never
// records itself.
#include <cstddef>
#include <cstdint>

#include "Utils/GameAlloc.h"

class BlockRegistry {
public:
    BlockRegistry() = default;
    ~BlockRegistry();
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    // Keys are block addresses as integers: blocks are looked up after the
    // system heap has taken them back, and an integer is all that is needed.
    static uintptr_t Key(const void* block) { return reinterpret_cast<uintptr_t>(block); }

    // Stores or replaces the record of a block. False when memory ran out.
    bool Insert(uintptr_t key, const MemoryBlockInfo& info);
    MemoryBlockInfo* Find(uintptr_t key);
    bool Erase(uintptr_t key);
    size_t Size() const { return m_nCount; }
    void Clear();

    // Visits every record in ascending address order. False when the
    // temporary key list could not be allocated.
    bool WalkOrdered(MemoryBlockVisitor visit, void* user) const;

private:
    struct Slot {
        uintptr_t key;  // 0: empty
        MemoryBlockInfo info;
    };

    size_t Index(uintptr_t key) const;
    bool Grow();

    Slot* m_pSlots = nullptr;
    size_t m_nCapacity = 0;  // power of two, or 0
    size_t m_nCount = 0;
};
