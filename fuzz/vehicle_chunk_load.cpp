// The vehicles' chunk on arbitrary bytes: a clean load or
// CJ6InvalidMapException, nothing else; whatever was built is freed with
// the table.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "support/MapObjectFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    EnsureMapObjectFuzzWorld();
    CVehicleInfoMgr::SetDefaults();
    CMapObjectMgr mgr;
    g_cVehicleMgr.Clear();
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cVehicleMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    g_cVehicleMgr.Clear();
    return 0;
}
