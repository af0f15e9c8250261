#pragma once
// What the map object fuzz targets and their seed writers share: the class
// registry and a 16 x 16 world to place entities in, an entity of any base
// class that only draws nothing, and an entity record read as saved (its
// class id, then the record).
#include <cstdint>

#include "baselib/ClassRegistry.h"
#include "baselib/IJ6Chunk.h"
#include "mapobjects/GfxObjectInfo.h"
#include "world/WorldManager.h"

inline void EnsureMapObjectFuzzWorld()
{
    RegisterClasses();
    if (!g_cWorld.HasLayers()) {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 16;
        g_cWorld.Construct();
    }
}

template <class Base>
class CFuzzMapObject : public Base {
public:
    using Base::Base;
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

// The table owns the entity; CJ6InvalidMapException on a damaged record.
template <class Entity>
Entity* LoadFuzzEntityRecord(IJ6Chunk& chunk)
{
    chunk.LoadUnsigned32();  // the class id
    return new Entity(chunk);
}
