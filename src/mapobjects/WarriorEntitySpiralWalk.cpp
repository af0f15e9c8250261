#include "mapobjects/WarriorEntitySpiralWalk.h"

#include <algorithm>

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/SpiralOffsets.h"
#include "world/TMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace {

constexpr int kFetchAhead = 64;

} // namespace

void CWarriorEntitySpiralWalk::Init(int x, int y, int ring, uint32_t playerMask, uint32_t kindMask)
{
    if (ring < 0)
        ring = 0;
    if (ring > CSpiralOffsets::kMaxRing)
        ring = CSpiralOffsets::kMaxRing;
    m_iNextIndex = 0;
    m_iCenterX = x;
    m_iCenterY = y;
    m_iLastIndex = CSpiralOffsets::Last(ring);
    m_iFoundX = m_iFoundY = 0;
    m_uPlayerMask = playerMask;
    m_uKindMask = kindMask;
    FetchRows(ring);
}

// Asks for the layer rows of the area at once, so that their loads overlap
// instead of stalling the walk one by one.
void CWarriorEntitySpiralWalk::FetchRows(int ring) const
{
    const uint16_t* layer = g_cWorld.m_pMapObjectIds ? g_cWorld.m_pMapObjectIds->m_pData : nullptr;
    if (!layer)
        return;
    const int d = CSpiralOffsets::m_uMaxDists[static_cast<size_t>(ring)];
    const int x0 = std::max(m_iCenterX - d, 0), x1 = std::min(m_iCenterX + d, static_cast<int>(g_cWorld.m_uWidth) - 1);
    const int y0 = std::max(m_iCenterY - d, 0), y1 = std::min(m_iCenterY + d, static_cast<int>(g_cWorld.m_uHeight) - 1);
    for (int y = y0; y <= y1 && x0 <= x1; ++y) {
        const uint16_t* row = layer + static_cast<size_t>(y) * g_cWorld.m_uWidth;
        for (int x = x0; x <= x1; x += 32)
            __builtin_prefetch(row + x);
        __builtin_prefetch(row + x1);
    }
}

int CWarriorEntitySpiralWalk::NextEntity(IEntity*& entity)
{
    // The last index is taken as the caller filled it, but never past the
    // offsets of the table.
    const int last = m_iLastIndex < CSpiralOffsets::kOffsetCount ? m_iLastIndex : CSpiralOffsets::kOffsetCount - 1;
    // The layer and the entity table are read directly: a spell walks
    // thousands of elements, and the world's kind query goes through a
    // service hook for every occupied one.
    const unsigned int width = g_cWorld.m_uWidth, height = g_cWorld.m_uHeight;
    const uint16_t* layer = g_cWorld.m_pMapObjectIds ? g_cWorld.m_pMapObjectIds->m_pData : nullptr;
    const auto idAt = [&](int index) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(index)];
        const int x = m_iCenterX + o.dx, y = m_iCenterY + o.dy;
        if (static_cast<unsigned int>(x) >= width || static_cast<unsigned int>(y) >= height)
            return 0;
        return static_cast<int>(layer[static_cast<size_t>(x) + static_cast<size_t>(y) * width]);
    };
    int i = m_iNextIndex;
    while (layer && i <= last) {
        // The unit some elements ahead is asked for now, so that its load
        // overlaps the work until then.
        if (i + kFetchAhead <= last)
            if (const IEntity* e = CMapObjectMgr::GetEntity(idAt(i + kFetchAhead))) {
                __builtin_prefetch(&e->m_uKind);
                __builtin_prefetch(&e->m_uOwner);
            }
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i++)];
        const int x = m_iCenterX + o.dx, y = m_iCenterY + o.dy;
        if (static_cast<unsigned int>(x) >= width || static_cast<unsigned int>(y) >= height)
            continue;
        const int id = layer[static_cast<size_t>(x) + static_cast<size_t>(y) * width];
        if (id == 0)
            continue;
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || e->m_uKind != ENTITY_KIND_HOMLING)
            continue;
        m_iFoundX = x;
        m_iFoundY = y;
        if (!(e->m_uFlags & ENTITY_FLAG_READY))
            continue;
        const uint32_t kind = e->m_uFlags & ENTITY_FLAG_SELECTION_KIND;
        const int owner = e->OwnerPlayer();
        if (!(m_uKindMask & (1u << kind)) || owner < 1 || !(m_uPlayerMask & (1u << (owner - 1))))
            continue;
        m_iNextIndex = i;
        entity = e;
        return 1;
    }
    m_iNextIndex = i;
    if (m_iNextIndex <= m_iLastIndex)
        m_iNextIndex = m_iLastIndex + 1;
    return 0;
}
