// The groups' save chunk on arbitrary bytes: a clean load or
// CJ6InvalidMapException, nothing else.
#include <cstddef>
#include <cstdint>

#include "baselib/J6MemChunk.h"
#include "baselib/QWException.h"
#include "mapobjects/GroupMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    CJ6MemChunk chunk;
    chunk.InitLoadData(data, static_cast<unsigned int>(size));
    CGroupMgr groups;
    try {
        groups.Load(chunk);
    } catch (const CJ6InvalidMapException&) {
    }
    for (int p = 0; p < CGroupMgr::kPlayers; ++p)
        for (int g = 0; g < CGroupMgr::kGroups; ++g)
            if (groups.GetGroupSize(p, g) > CGroupMgr::kMembers)
                __builtin_trap();
    return 0;
}
