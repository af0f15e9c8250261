#include "mapobjects/WarriorEntitySpiralWalk.h"

#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/SpiralOffsets.h"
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
    while (m_iNextIndex <= last) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[m_iNextIndex++];
        const int x = m_iCenterX + o.dx, y = m_iCenterY + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int id = g_cWorld.HomlingId(x, y);
        if (id == 0)
            continue;
        m_iFoundX = x;
        m_iFoundY = y;
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || !(e->m_uFlags & ENTITY_FLAG_READY))
            continue;
        const uint32_t kind = e->m_uFlags & ENTITY_FLAG_SELECTION_KIND;
        const int owner = e->OwnerPlayer();
        if (!(m_uKindMask & (1u << kind)) || owner < 1 || !(m_uPlayerMask & (1u << (owner - 1))))
            continue;
        entity = e;
        return 1;
    }
    if (m_iNextIndex <= m_iLastIndex)
        m_iNextIndex = m_iLastIndex + 1;
    return 0;
}
