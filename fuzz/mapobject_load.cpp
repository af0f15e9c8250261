// The map object loaders on arbitrary bytes: chunk 170 of the manager, then
// an animated entity record with its queued events, then ticks of the wheel
// over whatever was loaded. Only CJ6InvalidMapException may come out, with
// nothing leaked.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "support/MapObjectFuzzWorld.h"

namespace {

class CFuzzEntity : public CFuzzMapObject<IAnimatedEntity> {
public:
    using CFuzzMapObject::CFuzzMapObject;
    void LogicUpdate() override
    {
        ProcessAllEvents();
        RegisterForLogicUpdate(m_uFrame);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    EnsureMapObjectFuzzWorld();
    CMapObjectMgr mgr;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        mgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    // The rest as entity records, one after another.
    try {
        for (int i = 0; i < 8 && chunk.BytesLeft() > 0; ++i)
            LoadFuzzEntityRecord<CFuzzEntity>(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    for (int t = 0; t < 40; ++t)
        mgr.LogicUpdate();
    return 0;
}
