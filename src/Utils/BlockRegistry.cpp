#include "Utils/BlockRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

BlockRegistry::~BlockRegistry()
{
    std::free(m_pSlots);
}

size_t BlockRegistry::Index(uintptr_t key) const
{
    // Blocks are at least 16-byte aligned; mix the high bits down.
    uint64_t h = static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_nCapacity - 1);
}

bool BlockRegistry::Grow()
{
    size_t newCap = m_nCapacity ? m_nCapacity * 2 : 1024;
    Slot* slots = static_cast<Slot*>(std::calloc(newCap, sizeof(Slot)));
    if (!slots)
        return false;
    Slot* old = m_pSlots;
    size_t oldCap = m_nCapacity;
    m_pSlots = slots;
    m_nCapacity = newCap;
    for (size_t i = 0; i < oldCap; ++i) {
        if (old[i].key == 0)
            continue;
        size_t j = Index(old[i].key);
        while (m_pSlots[j].key != 0)
            j = (j + 1) & (m_nCapacity - 1);
        m_pSlots[j] = old[i];
    }
    std::free(old);
    return true;
}

bool BlockRegistry::Insert(uintptr_t key, const MemoryBlockInfo& info)
{
    if (key == 0)
        return false;
    if ((m_nCount + 1) * 2 > m_nCapacity && !Grow())
        return false;
    size_t i = Index(key);
    while (m_pSlots[i].key != 0) {
        if (m_pSlots[i].key == key) {
            m_pSlots[i].info = info;
            return true;
        }
        i = (i + 1) & (m_nCapacity - 1);
    }
    m_pSlots[i].key = key;
    m_pSlots[i].info = info;
    ++m_nCount;
    return true;
}

MemoryBlockInfo* BlockRegistry::Find(uintptr_t key)
{
    if (m_nCount == 0 || key == 0)
        return nullptr;
    size_t i = Index(key);
    while (m_pSlots[i].key != 0) {
        if (m_pSlots[i].key == key)
            return &m_pSlots[i].info;
        i = (i + 1) & (m_nCapacity - 1);
    }
    return nullptr;
}

bool BlockRegistry::Erase(uintptr_t key)
{
    if (m_nCount == 0 || key == 0)
        return false;
    size_t mask = m_nCapacity - 1;
    size_t i = Index(key);
    while (m_pSlots[i].key != key) {
        if (m_pSlots[i].key == 0)
            return false;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion keeps probe chains intact without tombstones.
    size_t hole = i;
    size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (m_pSlots[j].key == 0)
            break;
        size_t home = Index(m_pSlots[j].key);
        // Move j into the hole when its home does not lie in (hole, j].
        bool between = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!between) {
            m_pSlots[hole] = m_pSlots[j];
            hole = j;
        }
    }
    m_pSlots[hole].key = 0;
    --m_nCount;
    return true;
}

void BlockRegistry::Clear()
{
    if (m_pSlots)
        std::memset(m_pSlots, 0, m_nCapacity * sizeof(Slot));
    m_nCount = 0;
}

bool BlockRegistry::WalkOrdered(MemoryBlockVisitor visit, void* user) const
{
    if (m_nCount == 0)
        return true;
    const Slot** order = static_cast<const Slot**>(std::malloc(m_nCount * sizeof(Slot*)));
    if (!order)
        return false;
    size_t n = 0;
    for (size_t i = 0; i < m_nCapacity; ++i)
        if (m_pSlots[i].key != 0)
            order[n++] = &m_pSlots[i];
    std::sort(order, order + n, [](const Slot* a, const Slot* b) { return a->key < b->key; });
    // Copy out first: a visitor may allocate and so change the table.
    Slot* copy = static_cast<Slot*>(std::malloc(n * sizeof(Slot)));
    if (!copy) {
        std::free(order);
        return false;
    }
    for (size_t i = 0; i < n; ++i)
        copy[i] = *order[i];
    std::free(order);
    for (size_t i = 0; i < n; ++i)
        visit(reinterpret_cast<const void*>(copy[i].key), copy[i].info, user);
    std::free(copy);
    return true;
}
