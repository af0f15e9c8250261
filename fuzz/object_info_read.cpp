// The object data file on arbitrary bytes: reads stay within the data (an
// exact-size copy, watched by ASan), only types 1 to 290 get records, and
// every record's rings stay within the spiral table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "deco_fuzz_world.h"
#include "world/SpiralOffsets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CDecoFuzzWorld world;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    std::memcpy(copy.get(), data, size);
    g_cDecoObjMgr.ReadObjectInfos(copy.get(), size);
    static const CDecoObjMgr::SObjectInfo s_sEmpty{};
    if (std::memcmp(&g_cDecoObjMgr.Info(0), &s_sEmpty, sizeof s_sEmpty) != 0)
        std::abort();
    for (int type = 1; type < CDecoObjMgr::kTypes; ++type) {
        const CDecoObjMgr::SObjectInfo& r = g_cDecoObjMgr.Info(type);
        if (r.m_uInnerLimit > r.m_uOuterLimit || r.m_uOuterLimit > CSpiralOffsets::kMaxRing || r.m_uInfoFlag > 1)
            std::abort();
    }
    return 0;
}
