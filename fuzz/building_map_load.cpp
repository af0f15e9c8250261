// Random map chunk 8 records on the small fuzz map: the load makes the
// buildings of the sound records and skips the others (or raises
// CJ6InvalidMapException); the lists are then well formed.
#include <cstddef>
#include <cstdint>

#include "baselib/QWException.h"
#include "support/BuildingFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBuildingFuzzGame game;
    try {
        g_cBuildingMgr.LoadBuildingRecords(data, size);
    } catch (const CJ6InvalidMapException&) {
        return 0;
    }
    CheckBuildingInvariants();
    if (g_cBuildingMgr.m_bLoadingMap)
        std::abort();
    return 0;
}
