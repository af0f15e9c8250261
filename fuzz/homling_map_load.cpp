// The map's unit chunk on arbitrary bytes: every record is placed or skipped,
// nothing else, and the books stay true.
#include <cstddef>
#include <cstdint>

#include "baselib/QWException.h"
#include "support/HomlingFuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    HomlingFuzz::EnsureWorld();
    HomlingFuzz::RemoveUnits();
    try {
        g_cHomlingMgr.AddMapHomlings(data, size);
    } catch (const CJ6InvalidMapException&) {
    }
    HomlingFuzz::CheckBooks();
    HomlingFuzz::RemoveUnits();
    return 0;
}
