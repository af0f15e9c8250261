// Moving-entity records on arbitrary bytes: the entity, animated and
// moving parts and the embedded walking record load, or
// CJ6InvalidMapException comes out with nothing registered or leaked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/MapObjectFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    EnsureMapObjectFuzzWorld();
    CMapObjectMgr mgr;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        auto* m = LoadFuzzEntityRecord<CFuzzMapObject<IMovingEntity>>(chunk);
        if (CMapObjectMgr::GetEntity(m->m_uId) != m)
            std::abort();
    } catch (const CJ6InvalidMapException&) {
    }
    return 0;
}
