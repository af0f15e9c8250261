/*
 * Does the less frequent work of the block set: growing the region table, allocating and freeing
 * bitmaps, and listing the keys in order. An insert comes here when its region is missing or holds
 * no keys, and the region then gets a table entry and a bitmap as needed.
 */
#include "Utils/BlockRegistry.h"

#include <algorithm>
#include <cstdlib>

BlockRegistry::~BlockRegistry()
{
    for (size_t i = 0; i < m_nRegionCap; ++i)
        std::free(m_pRegions[i].m_pBits);
    std::free(m_pRegions);
}

bool BlockRegistry::GrowRegions()
{
    size_t cap = m_nRegionCap ? m_nRegionCap * 2 : 16;
    auto* regions = static_cast<SRegion*>(std::calloc(cap, sizeof(SRegion)));
    if (!regions)
        return false;
    SRegion* old = m_pRegions;
    size_t oldCap = m_nRegionCap;
    m_pRegions = regions;
    // Must be set before the loop, because Home masks with the capacity.
    m_nRegionCap = cap;
    for (size_t i = 0; i < oldCap; ++i) {
        if (!old[i].m_bUsed)
            continue;
        size_t j = Home(old[i].m_iNumber);
        while (m_pRegions[j].m_bUsed)
            j = (j + 1) & (cap - 1);
        m_pRegions[j] = old[i];
    }
    std::free(old);
    // The cached region pointed into the array just freed.
    m_pLast = nullptr;
    return true;
}

BlockRegistry::SRegion* BlockRegistry::AddRegion(uintptr_t number)
{
    // Keeps the table at most half full, so that a probe always meets a free slot and ends: with
    // 16 slots, the ninth region grows it to 32.
    if ((m_nRegions + 1) * 2 > m_nRegionCap && !GrowRegions())
        return nullptr;
    size_t i = Home(number);
    while (m_pRegions[i].m_bUsed)
        i = (i + 1) & (m_nRegionCap - 1);
    m_pRegions[i] = SRegion{number, nullptr, 0, true};
    ++m_nRegions;
    return &m_pRegions[i];
}

void BlockRegistry::ReleaseEmpty()
{
    // Emptied regions keep their bitmaps so that a block coming and going
    // in a region of its own costs nothing; past many of them (the regions
    // of large, separately mapped blocks move about) they are given back.
    // Table entries stay.
    for (size_t i = 0; i < m_nRegionCap; ++i) {
        SRegion& r = m_pRegions[i];
        if (r.m_bUsed && r.m_pBits && r.m_nCount == 0) {
            std::free(r.m_pBits);
            // The slot stays taken because a lookup stops at the first free one and would miss
            // regions placed beyond it.
            r.m_pBits = nullptr;
        }
    }
    m_nEmpty = 0;
}

bool BlockRegistry::InsertSlow(uintptr_t key)
{
    if (key == 0 || (key & kGranuleMask) != 0)
        return false;
    uintptr_t number = key >> kRegionShift;
    SRegion* r = FindRegion(number);
    if (!r && !(r = AddRegion(number)))
        return false;
    if (!r->m_pBits) {
        r->m_pBits = static_cast<uint64_t*>(std::calloc(kWordsPerRegion, sizeof(uint64_t)));
        if (!r->m_pBits)
            return false;
    } else if (r->m_nCount == 0) {
        // An emptied region that kept its bitmap was counted in m_nEmpty and now gets a key again.
        --m_nEmpty;
    }
    size_t bit = BitOf(key);
    r->m_pBits[bit >> 6] |= uint64_t{1} << (bit & 63);
    // No test for a key already present is needed: Insert passes valid keys on only when their
    // region is missing or empty.
    ++r->m_nCount;
    ++m_nCount;
    return true;
}

uintptr_t* BlockRegistry::SortedKeys(size_t& n) const
{
    n = 0;
    if (m_nCount == 0)
        return nullptr;
    auto* keys = static_cast<uintptr_t*>(std::malloc(m_nCount * sizeof(uintptr_t)));
    auto* order = static_cast<const SRegion**>(std::malloc(m_nRegions * sizeof(SRegion*)));
    if (!keys || !order) {
        std::free(keys);
        std::free(order);
        return nullptr;
    }
    size_t regions = 0;
    for (size_t i = 0; i < m_nRegionCap; ++i)
        if (m_pRegions[i].m_bUsed && m_pRegions[i].m_nCount)
            order[regions++] = &m_pRegions[i];
    std::sort(order, order + regions,
              [](const SRegion* a, const SRegion* b) { return a->m_iNumber < b->m_iNumber; });
    for (size_t r = 0; r < regions; ++r) {
        uintptr_t base = order[r]->m_iNumber << kRegionShift;
        const uint64_t* bits = order[r]->m_pBits;
        for (size_t w = 0; w < kWordsPerRegion; ++w) {
            // Each step clears the lowest set bit, so keys come out ascending. Word 2 with bit 5
            // set is bit 133, a block 133 * 8 = 1064 bytes past the region's base.
            for (uint64_t word = bits[w]; word; word &= word - 1) {
                auto bit = static_cast<size_t>(__builtin_ctzll(word));
                keys[n++] = base + (((w << 6) | bit) << kGranuleShift);
            }
        }
    }
    std::free(order);
    return keys;
}
