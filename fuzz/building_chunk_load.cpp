// The buildings' chunk 162 on arbitrary bytes: a clean load or
// CJ6InvalidMapException, then well-formed lists and dark roles within
// their rules; whatever was built is freed with the table.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "support/BuildingFuzzWorld.h"
#include "support/DarkRolesFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    static const bool s_bDark = (EnsureDarkRoles(), true);
    (void)s_bDark;
    CBuildingFuzzGame game;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    try {
        g_cBuildingMgr.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
        return 0;
    }
    CheckBuildingInvariants();
    CheckDarkRoleInvariants();
    return 0;
}
