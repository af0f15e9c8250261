#pragma once
// The decoration manager's surroundings for its fuzz targets and seed
// writers: the configuration store's define names, the map objects' 16 x 16
// world and per input a fresh entity table, empty layers and an empty
// manager. CheckDecorationInvariants names the first broken invariant.
#include <cstring>
#include <memory>

#include "baselib/ConfigManager.h"
#include "defines/DefineRegistry.h"
#include "main/CfgMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/nature/CDecoObjMgr.h"
#include "mapobjects/nature/IDecoObject.h"
#include "support/MapObjectFuzzWorld.h"

class CDecoFuzzWorld {
public:
    CDecoFuzzWorld()
    {
        static std::unique_ptr<CConfigManager> s_pStore = [] {
            auto store = std::make_unique<CConfigManager>();
            RegisterDefineArrays(*store);
            return store;
        }();
        g_pCfgMgr = s_pStore.get();
        EnsureMapObjectFuzzWorld();
        m_pObjects = std::make_unique<CMapObjectMgr>();
        g_cDecoObjMgr.Clear();
        g_cDecoObjMgr.ClearInfos();
    }
    ~CDecoFuzzWorld()
    {
        m_pObjects.reset();
        const size_t n = static_cast<size_t>(g_cWorld.Width()) * g_cWorld.Height();
        std::memset(g_cWorld.m_pPileIds->m_pData, 0, sizeof(unsigned short) * n);
        std::memset(g_cWorld.m_pFlags->m_pData, 0, n);
        std::memset(g_cWorld.m_pResources->m_pData, 0, n);
        g_cDecoObjMgr.Clear();
        g_cDecoObjMgr.ClearInfos();
    }
    CDecoFuzzWorld(const CDecoFuzzWorld&) = delete;
    CDecoFuzzWorld& operator=(const CDecoFuzzWorld&) = delete;

private:
    std::unique_ptr<CMapObjectMgr> m_pObjects;
};

// Null when every pile-layer id names a decoration (a live one standing on
// that element) and every type has at most 32 static entities, each a
// static decoration of its type; else the broken rule.
inline const char* CheckDecorationInvariants()
{
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int id = g_cWorld.RawPileId(g_cWorld.WorldIdx(x, y));
            if (!id)
                continue;
            const IDecoObject* o = CDecoObjMgr::DecoAt(id);
            if (!o)
                return "pile layer";
            if (!o->IsStatic() && (o->X() != x || o->Y() != y))
                return "live object off its element";
        }
    for (int type = 0; type < CDecoObjMgr::kTypes; ++type) {
        const CDecoObjMgr::SInstanceInfo& r = g_cDecoObjMgr.Instance(type);
        if (r.m_uMade > CDecoObjMgr::kStaticSlots)
            return "static count";
        for (int s = 0; s < CDecoObjMgr::kStaticSlots; ++s) {
            if (!r.m_aIds[s])
                continue;
            const IDecoObject* o = CDecoObjMgr::DecoAt(r.m_aIds[s]);
            if (!o || !o->IsStatic() || o->m_uType != type)
                return "static slot";
        }
    }
    return nullptr;
}
