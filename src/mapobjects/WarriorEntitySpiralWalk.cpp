#include "mapobjects/WarriorEntitySpiralWalk.h"

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/SpiralOffsets.h"
#include "world/TMap.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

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
    int i = m_iNextIndex;
    while (layer && i <= last) {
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
