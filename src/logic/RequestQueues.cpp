#include "logic/RequestQueues.h"

#include <algorithm>

void CRequestQueues::Shift(int good, int64_t delta)
{
    for (int g = good; g < kGoods; ++g)
        m_aEnd[g] = static_cast<uint32_t>(m_aEnd[g] + delta);
}

void CRequestQueues::StartEnds()
{
    std::fill(std::begin(m_aEnd), std::end(m_aEnd), 0u);
}

void CRequestQueues::Push(int good, uint16_t id)
{
    if (m_vIds.empty())
        StartEnds();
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
    if (m_vIds.empty())
        StartEnds();
    const size_t at = m_vIds.size();
    m_vIds.resize(at + n);
    Shift(good, static_cast<int64_t>(n));
    return m_vIds.data() + at;
}
