#pragma once
// The set of tracked blocks, keyed by the address handed to the caller.
//
// The record of a block (file, line, size, counter) sits in a header just
// before the block, on the cache line the system heap touches anyway; the
// registry only answers "is this block tracked?". It is a bitmap of the
// address space, one bit per 8-byte granule, in regions of 256 MiB that
// exist only where tracked blocks live (the main heap is one region). The
// bit of a block lies in a cache line shared with its neighbours' bits (one
// line covers 4 KiB of heap), so the part of the bitmap in use for a 20 MiB
// heap is a few hundred KiB and stays in the processor's cache: a lookup
// costs about as much as a cached load. A region's bitmap (4 MiB) comes from
// calloc, whose large blocks are mapped zero pages: only the pages that hold
// bits of live blocks take memory. Walks in address order scan the bitmaps
// of the regions in address order.
//
// All storage comes straight from calloc, so the registry never records
// itself.
#include <cstddef>
#include <cstdint>

class BlockRegistry {
public:
    BlockRegistry() = default;
    ~BlockRegistry();
    BlockRegistry(const BlockRegistry&) = delete;
    BlockRegistry& operator=(const BlockRegistry&) = delete;

    static uintptr_t Key(const void* block) { return reinterpret_cast<uintptr_t>(block); }

    // Adds a key (no-op when present). False when memory ran out or the key
    // is not 8-byte aligned; the registry is then unchanged.
    bool Insert(uintptr_t key)
    {
        SRegion* r = FindRegion(key >> kRegionShift);
        if (!r || r->m_nCount == 0 || key == 0 || (key & kGranuleMask) != 0)
            return InsertSlow(key);
        size_t bit = BitOf(key);
        uint64_t mask = uint64_t{1} << (bit & 63);
        uint64_t& word = r->m_pBits[bit >> 6];
        if (!(word & mask)) {
            word |= mask;
            ++r->m_nCount;
            ++m_nCount;
        }
        return true;
    }
    bool Contains(uintptr_t key) const
    {
        const SRegion* r = FindRegion(key >> kRegionShift);
        if (!r || !r->m_pBits || (key & kGranuleMask) != 0)
            return false;
        size_t bit = BitOf(key);
        return (r->m_pBits[bit >> 6] >> (bit & 63)) & 1u;
    }
    // True when the key was present.
    bool Erase(uintptr_t key)
    {
        SRegion* r = FindRegion(key >> kRegionShift);
        if (!r || !r->m_pBits || (key & kGranuleMask) != 0)
            return false;
        size_t bit = BitOf(key);
        uint64_t mask = uint64_t{1} << (bit & 63);
        uint64_t& word = r->m_pBits[bit >> 6];
        if (!(word & mask))
            return false;
        word &= ~mask;
        --m_nCount;
        if (--r->m_nCount == 0 && ++m_nEmpty > kMaxEmpty)
            ReleaseEmpty();
        return true;
    }
    size_t Size() const { return m_nCount; }

    // The keys in ascending order, in an array from malloc that the caller
    // frees; null (with n = 0) when empty or out of memory.
    uintptr_t* SortedKeys(size_t& n) const;

private:
    static constexpr unsigned kRegionShift = 28;  // 256 MiB per region
    static constexpr unsigned kGranuleShift = 3;  // 8 bytes per bit
    static constexpr uintptr_t kGranuleMask = (uintptr_t{1} << kGranuleShift) - 1;
    static constexpr size_t kWordsPerRegion = (size_t{1} << (kRegionShift - kGranuleShift)) / 64;

    struct SRegion {
        uintptr_t m_iNumber;  // address >> kRegionShift
        uint64_t* m_pBits;    // null while the region holds no block
        size_t m_nCount;      // keys in the region
        bool m_bUsed;         // slot of the region table taken
    };

    static size_t BitOf(uintptr_t key)
    {
        return (key & ((uintptr_t{1} << kRegionShift) - 1)) >> kGranuleShift;
    }
    size_t Home(uintptr_t number) const
    {
        return static_cast<size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & (m_nRegionCap - 1);
    }
    const SRegion* FindRegion(uintptr_t number) const
    {
        if (m_pLast && m_pLast->m_iNumber == number)
            return m_pLast;
        if (m_nRegionCap == 0)
            return nullptr;
        for (size_t i = Home(number);; i = (i + 1) & (m_nRegionCap - 1)) {
            const SRegion& r = m_pRegions[i];
            if (!r.m_bUsed)
                return nullptr;
            if (r.m_iNumber == number) {
                m_pLast = &r;
                return &r;
            }
        }
    }
    SRegion* FindRegion(uintptr_t number)
    {
        return const_cast<SRegion*>(static_cast<const BlockRegistry*>(this)->FindRegion(number));
    }
    bool InsertSlow(uintptr_t key);
    SRegion* AddRegion(uintptr_t number);
    void ReleaseEmpty();

    // Emptied regions keeping their bitmaps. Some heaps spread their blocks
    // over dozens of regions (one per size class, as the sanitizer's does),
    // each of which may empty and fill again many times a second; giving
    // their bitmaps back too early would fetch a fresh one every time.
    static constexpr size_t kMaxEmpty = 128;
    bool GrowRegions();

    SRegion* m_pRegions = nullptr;  // open-addressed by region number; entries stay
    size_t m_nRegionCap = 0;        // power of two, or 0
    size_t m_nRegions = 0;
    mutable const SRegion* m_pLast = nullptr;  // the region of the last lookup
    size_t m_nCount = 0;
    size_t m_nEmpty = 0;  // regions with a bitmap and no key
};
