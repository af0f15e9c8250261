/*
 * Saves a repeated catapult search by checking whether its inputs still hold. Record copies the
 * route, the passability rectangle and, through KeepMarks, the marks around the costed elements,
 * reading them from the static results the search left in AStar64. Replay compares ends, map size,
 * marks and passability with the present world and writes the route out only if all agree. Record
 * must therefore run before another search replaces those static results.
 */
#include "Pathing/CatapultRouteMemo.h"

#include <algorithm>
#include <cstddef>

#include "Pathing/AStar64.h"
#include "Pathing/AStar64Rules.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"

namespace {

// What the rules read of an element for each kept rectangle.
struct SPassable {
    SAStar64CatapultRules rules;
    uint8_t operator()(int index) const { return rules.Free(index) ? 1 : 0; }
};

} // namespace

// Stores the values row by row with both corners included; Same walks the rectangle in the same
// order, so the two loops must stay alike.
template <class Read>
void CCatapultRouteMemo::Keep(SKept& kept, int x0, int y0, int x1, int y1, Read read)
{
    kept.x0 = x0;
    kept.y0 = y0;
    kept.x1 = x1;
    kept.y1 = y1;
    // An empty rectangle keeps its corners, so the loops in Same run over nothing and it counts as
    // unchanged.
    if (x1 < x0 || y1 < y0) {
        kept.values.clear();
        return;
    }
    kept.values.resize(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1));
    uint8_t* out = kept.values.data();
    for (int y = y0; y <= y1; ++y) {
        const int row = g_cWorld.WorldIdx(0, y);
        for (int x = x0; x <= x1; ++x)
            *out++ = read(row + x);
    }
}

template <class Read>
bool CCatapultRouteMemo::Same(const SKept& kept, Read read)
{
    const uint8_t* in = kept.values.data();
    for (int y = kept.y0; y <= kept.y1; ++y) {
        const int row = g_cWorld.WorldIdx(0, y);
        for (int x = kept.x0; x <= kept.x1; ++x)
            if (read(row + x) != *in++)
                return false;
    }
    return true;
}

bool CCatapultRouteMemo::Replay(int from, int to, CDirCache& cache, int& found) const
{
    // The kept element indices were worked out for one map size; on another they would point at
    // other elements.
    if (!m_bValid || from != m_iFrom || to != m_iTo || !g_cWorld.HasLayers() || g_cWorld.Width() != m_uWidth ||
        g_cWorld.Height() != m_uHeight)
        return false;
    // The ids move with the vehicles; the tiling seldom changes.
    const SAStar64CatapultRules rules;
    for (size_t k = 0; k < m_vMarkElements.size(); ++k)
        if (rules.Marked(static_cast<size_t>(m_vMarkElements[k])) != (m_vMarks[k] != 0))
            return false;
    if (!Same(m_sPassable, SPassable()))
        return false;
    // As the search writes it: emptied, then the route's first steps from
    // the ring's start on, the rest of the ring as it was.
    cache.Reset();
    cache.m_uCount = m_cRoute.m_uCount;
    cache.m_uReadIndex = m_cRoute.m_uReadIndex;
    // The first PushFront after a Reset wraps the index from 15 to 0, so five steps lie in slots 0
    // to 4 with the read index at 4, and copying from slot 0 takes them all.
    std::copy(m_cRoute.m_uDirections, m_cRoute.m_uDirections + m_cRoute.m_uCount, cache.m_uDirections);
    found = m_iFound;
    return true;
}

void CCatapultRouteMemo::Record(int from, int to, int found, const CDirCache& cache)
{
    // Cleared first, so that an early return leaves no older record for Replay to use.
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
    const AStar64::SReadRect& p = box.passability;
    Keep(m_sPassable, p.x0, p.y0, p.x1, p.y1, SPassable());
    // Needs m_uWidth and m_uHeight already set, as it splits element indices and clips by them.
    KeepMarks();
    m_bValid = true;
}

void CCatapultRouteMemo::KeepMarks()
{
    m_vMarkElements.clear();
    m_vMarks.clear();
    const AStar64::SReadRect& c = AStar64::s_sReadBox.costs;
    if (c.Empty())
        return;
    const int w = static_cast<int>(m_uWidth), h = static_cast<int>(m_uHeight);
    // Grown by one on each side to make room for the neighbours, then clipped to the map: columns
    // 10 to 14 become 9 to 15, a side of 7.
    const int x0 = std::max(c.x0 - 1, 0), y0 = std::max(c.y0 - 1, 0);
    const int x1 = std::min(c.x1 + 1, w - 1), y1 = std::min(c.y1 + 1, h - 1);
    const int side = x1 - x0 + 1;
    m_vSeen.assign(static_cast<size_t>(side) * static_cast<size_t>(y1 - y0 + 1), 0);
    const SAStar64CatapultRules rules;
    for (int i = 0; i < AStar64::s_iCostedCount; ++i) {
        const int e = AStar64::s_iCostedElements[i];
        // Indices run row by row: on a map 256 wide, element 1030 is column 6 of row 4.
        const int x = e % w, y = e / w;
        // The element and its neighbours, as the costs read them.
        for (int d = -1; d < 6; ++d) {
            // Round -1 stands for the element itself, rounds 0 to 5 for its six neighbours.
            const int ex = d < 0 ? x : x + g_sNeighborPoints[d].dx, ey = d < 0 ? y : y + g_sNeighborPoints[d].dy;
            if (ex < 0 || ex >= w || ey < 0 || ey >= h)
                continue;
            uint8_t& seen = m_vSeen[static_cast<size_t>(ey - y0) * static_cast<size_t>(side) + static_cast<size_t>(ex - x0)];
            if (seen)
                continue;
            seen = 1;
            const int index = g_cWorld.WorldIdx(ex, ey);
            m_vMarkElements.push_back(index);
            m_vMarks.push_back(rules.Marked(static_cast<size_t>(index)) ? 1 : 0);
        }
    }
}
