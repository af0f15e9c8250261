#pragma once
// Released small blocks of the tracked allocator, kept for reuse instead of
// going back to the system heap at once: one last-in-first-out list per
// 16-byte size class, a few dozen blocks deep. Taking a block from a list
// touches only the block itself, which was released a moment ago and is
// still in the cache; the system heap's release would also visit the block's
// neighbours to merge free space, and under a scattered release pattern
// each of those visits is a cache miss.
//
// A block of class c has room for at least c * 16 bytes. The list link is
// kept in the block's first word. The lists are plain data, so the cache
// needs no construction and never records itself.
#include <cstddef>
#include <cstdint>

class FreeBlockCache {
public:
    static constexpr unsigned int kGranule = 16;
    static constexpr unsigned int kMaxRoom = 1024;  // larger blocks are never kept
    static constexpr unsigned int kClasses = kMaxRoom / kGranule + 1;
    static constexpr unsigned int kMaxPerClass = 32;

    // The class whose blocks hold n bytes (n from 1 to kMaxRoom).
    static unsigned int ClassFor(unsigned int n) { return (n + kGranule - 1) / kGranule; }
    // The class a block of the given room can serve; 0 when it cannot be kept.
    static unsigned int ClassOfRoom(unsigned int room) { return room <= kMaxRoom ? room / kGranule : 0; }
    static unsigned int RoomOf(unsigned int cls) { return cls * kGranule; }

    // A kept block of the class, or null.
    void* Take(unsigned int cls)
    {
        SList& l = m_aLists[cls];
        void* block = l.head;
        if (block) {
            l.head = *static_cast<void**>(block);
            --l.count;
            --m_nBlocks;
        }
        return block;
    }
    // Keeps the block (class from 1 to kClasses - 1); false when its list is full.
    bool Keep(void* block, unsigned int cls)
    {
        SList& l = m_aLists[cls];
        if (l.count >= kMaxPerClass)
            return false;
        *static_cast<void**>(block) = l.head;
        l.head = block;
        ++l.count;
        ++m_nBlocks;
        return true;
    }
    // Hands every kept block to release and empties the lists.
    void Drain(void (*release)(void* block))
    {
        for (SList& l : m_aLists) {
            while (void* block = l.head) {
                l.head = *static_cast<void**>(block);
                release(block);
            }
            l.count = 0;
        }
        m_nBlocks = 0;
    }
    size_t Blocks() const { return m_nBlocks; }

private:
    struct SList {
        void* head;
        uint32_t count;
    };
    SList m_aLists[kClasses];
    size_t m_nBlocks;
};
