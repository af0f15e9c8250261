#pragma once
// The six objects that hold ids 1 to 6, so that no real map object ever has
// them: the values 1 to 6 in the map-object layer are the marks wheeled
// vehicles write on their neighbours. Kind 0, type 62; never placed on the
// map, never booked, never saved.
#include "mapobjects/IEntity.h"

class CPlaceholderEntity final : public IEntity {
public:
    static constexpr int kType = 62;

    explicit CPlaceholderEntity(int id) : IEntity(id) { m_uType = kType; }
    SGfxObjectInfo* GetGfxInfos() override;
};
