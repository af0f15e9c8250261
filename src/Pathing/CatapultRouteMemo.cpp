#include "Pathing/CatapultRouteMemo.h"

#include <algorithm>
#include <cstddef>

#include "Pathing/AStar64.h"
#include "Pathing/AStar64Rules.h"
#include "world/WorldManager.h"

uint8_t CCatapultRouteMemo::Inputs(const SAStar64CatapultRules& rules, int index)
{
    const int id = rules.objectIds[index];
    return static_cast<uint8_t>((rules.Free(index) ? 1 : 0) | (id >= 1 && id <= 7 ? 2 : 0));
}

bool CCatapultRouteMemo::Replay(int from, int to, CDirCache& cache, int& found) const
{
    if (!m_bValid || from != m_iFrom || to != m_iTo || !g_cWorld.HasLayers() || g_cWorld.Width() != m_uWidth ||
        g_cWorld.Height() != m_uHeight)
        return false;
    const SAStar64CatapultRules rules;
    const uint8_t* kept = m_vInputs.data();
    for (int y = m_iY0; y <= m_iY1; ++y) {
        const int row = g_cWorld.WorldIdx(0, y);
        for (int x = m_iX0; x <= m_iX1; ++x)
            if (Inputs(rules, row + x) != *kept++)
                return false;
    }
    // As the search writes it: emptied, then the route's first steps from
    // the ring's start on, the rest of the ring as it was.
    cache.Reset();
    cache.m_uCount = m_cRoute.m_uCount;
    cache.m_uReadIndex = m_cRoute.m_uReadIndex;
    std::copy(m_cRoute.m_uDirections, m_cRoute.m_uDirections + m_cRoute.m_uCount, cache.m_uDirections);
    found = m_iFound;
    return true;
}

void CCatapultRouteMemo::Record(int from, int to, int found, const CDirCache& cache)
{
    m_bValid = false;
    const AStar64::SReadBox& box = AStar64::s_sReadBox;
    if (!box.complete || !g_cWorld.HasLayers())
        return;
    m_iFrom = from;
    m_iTo = to;
    m_iFound = found;
    m_cRoute = cache;
    m_uWidth = g_cWorld.Width();
    m_uHeight = g_cWorld.Height();
    if (box.x1 < box.x0) {
        m_iX0 = m_iY0 = 0;
        m_iX1 = m_iY1 = -1;
        m_vInputs.clear();
    } else {
        m_iX0 = std::max(box.x0 - 1, 0);
        m_iY0 = std::max(box.y0 - 1, 0);
        m_iX1 = std::min(box.x1 + 1, static_cast<int>(m_uWidth) - 1);
        m_iY1 = std::min(box.y1 + 1, static_cast<int>(m_uHeight) - 1);
        const SAStar64CatapultRules rules;
        m_vInputs.resize(static_cast<size_t>(m_iX1 - m_iX0 + 1) * static_cast<size_t>(m_iY1 - m_iY0 + 1));
        uint8_t* kept = m_vInputs.data();
        for (int y = m_iY0; y <= m_iY1; ++y) {
            const int row = g_cWorld.WorldIdx(0, y);
            for (int x = m_iX0; x <= m_iX1; ++x)
                *kept++ = Inputs(rules, row + x);
        }
    }
    m_bValid = true;
}
