// Moving-entity records on arbitrary bytes: the entity, animated and
// moving parts and the embedded walking record load, or
// CJ6InvalidMapException comes out with nothing registered or leaked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/ClassRegistry.h"
#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "world/WorldManager.h"

namespace {

class CFuzzMover : public IMovingEntity {
public:
    explicit CFuzzMover(IJ6Chunk& chunk) : IMovingEntity(chunk) {}
    SGfxObjectInfo* GetGfxInfos() override { return &m_sGfx; }
    void LogicUpdate() override {}
    SGfxObjectInfo m_sGfx;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    RegisterClasses();
    if (!g_cWorld.HasLayers()) {
        g_cWorld.m_uWidth = g_cWorld.m_uHeight = 16;
        g_cWorld.Construct();
    }
    CMapObjectMgr mgr;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        chunk.LoadUnsigned32();  // the class id
        CFuzzMover* m = new CFuzzMover(chunk);
        if (CMapObjectMgr::GetEntity(m->m_uId) != m)
            std::abort();
    } catch (const CJ6InvalidMapException&) {
    }
    return 0;
}
