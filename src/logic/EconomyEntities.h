#pragma once
// The economy's look-ups of entities by id: any animated entity, or one of
// a kind (Homlings 1, buildings 8, piles 16); null for 0, a free id or an
// entity of another kind.
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"

namespace EconomyEntities {

inline constexpr uint8_t kHomling = 1;
inline constexpr uint8_t kBuilding = 8;
inline constexpr uint8_t kPile = 16;

inline IAnimatedEntity* Animated(int id)
{
    if (id <= 0 || id >= CMapObjectMgr::kTableSize)
        return nullptr;
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->IsAnimated() ? static_cast<IAnimatedEntity*>(e) : nullptr;
}

inline IAnimatedEntity* OfKind(int id, uint8_t kind)
{
    IAnimatedEntity* e = Animated(id);
    return e && e->m_uKind == kind ? e : nullptr;
}

} // namespace EconomyEntities
