/*
 * Keeps every queue inside one array by moving ends: adding or taking ids for a good shifts the
 * end of that good and of each later one, so the ends stay ascending. They mean nothing while the
 * array is empty, so the first insertion sets them all afresh instead of shifting.
 */
#include "logic/RequestQueues.h"

#include <algorithm>

void CRequestQueues::Shift(int good, int64_t delta)
{
    for (int g = good; g < kGoods; ++g)
        m_aEnd[g] = static_cast<uint32_t>(m_aEnd[g] + delta);
}

// With good 2 and n 1 the ends become 0, 0, 1, 1 and so on to the last good.
void CRequestQueues::Start(int good, uint32_t n)
{
    // A select, not a fill: a fill becomes a string store, whose start-up
    // alone costs more than these few stores.
    for (int g = 0; g < kGoods; ++g)
        m_aEnd[g] = n & (0u - static_cast<uint32_t>(g >= good));
}

void CRequestQueues::Push(int good, uint16_t id)
{
    if (m_vIds.empty()) {
        Start(good, 1);
        m_vIds.push_back(id);
        return;
    }
    m_vIds.insert(m_vIds.begin() + m_aEnd[good], id);
    Shift(good, 1);
}

void CRequestQueues::Clear(int good)
{
    if (m_vIds.empty())
        return;
    const uint32_t begin = Begin(good);
    const uint32_t n = m_aEnd[good] - begin;
    if (n == 0)
        return;
    m_vIds.erase(m_vIds.begin() + begin, m_vIds.begin() + m_aEnd[good]);
    Shift(good, -static_cast<int64_t>(n));
}

void CRequestQueues::ClearAll()
{
    m_vIds.clear();
}

size_t CRequestQueues::Remove(uint16_t id)
{
    if (m_vIds.empty())
        return 0;
    // Compacts in place: m_aEnd[g] is overwritten only after its old value has bounded the
    // reading, and kept never passes read.
    size_t kept = 0;
    uint32_t read = 0;
    for (int g = 0; g < kGoods; ++g) {
        for (; read < m_aEnd[g]; ++read)
            if (m_vIds[read] != id)
                m_vIds[kept++] = m_vIds[read];
        m_aEnd[g] = static_cast<uint32_t>(kept);
    }
    const size_t taken = m_vIds.size() - kept;
    m_vIds.resize(kept);
    return taken;
}

uint16_t* CRequestQueues::Append(int good, size_t n)
{
    const size_t at = m_vIds.size();
    if (at == 0)
        Start(good, static_cast<uint32_t>(n));
    else
        Shift(good, static_cast<int64_t>(n));
    m_vIds.resize(at + n);
    return m_vIds.data() + at;
}
