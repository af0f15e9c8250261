// The buildings' chunk 162 on arbitrary bytes: a clean load or
// CJ6InvalidMapException, then well-formed lists; whatever was built is
// freed with the table.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/BuildingFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CBuildingFuzzGame game;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cBuildingMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        return 0;
    }
    CheckBuildingInvariants();
    return 0;
}
