// The building data readers on arbitrary bytes: the first byte chooses the
// file (even: buildingInfo.bin, odd: BuildingTrigger.bin), the rest is its
// contents. Reads stay within the data and writes within the tables (ASan
// watches both); every stored record then keeps its counts within its arrays.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "define_store.h"
#include "mapobjects/building/BuildingInfoMgr.h"

namespace {

void CheckRecord(const SBuildingInfos& r)
{
    const size_t rows = r.m_uRowCount;
    const bool ok = r.m_iBuilderPlaceCount >= 0 && r.m_iBuilderPlaceCount <= SBuildingInfos::kMaxBuilderPlaces &&
                    r.m_iPileCount >= 0 && r.m_iPileCount <= SBuildingInfos::kMaxPiles &&
                    r.m_uPlaceCount <= SBuildingInfos::kMaxPlaces &&
                    r.m_uPlaceCountA + r.m_uPlaceCountB == r.m_uPlaceCount && r.m_uPlaceCountA <= 10 &&
                    r.m_uPlaceCountB <= 10 && r.m_uRadius <= 75 && r.m_iWorkingRadius >= 0 &&
                    r.m_iWorkingRadius <= 75 && r.m_vBuildingRows.size() == rows && r.m_vLevelRows.size() == rows &&
                    r.m_vBlockRows.size() == rows && r.m_vObjectRows.size() == rows &&
                    (r.m_bWaterRows == 0 || (r.m_vWaterRowsA.size() == rows && r.m_vWaterRowsB.size() == rows &&
                                             r.m_vWaterRowsC.size() == rows));
    if (!ok)
        std::abort();
    for (int i = 0; i < r.m_iPileCount; ++i)
        if (r.m_aPiles[i].m_uGood > 37)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    UseDefineStore();
    g_cBuildingInfoMgr.ClearInfo();
    // An exact-size copy, so that a read past the end is caught.
    const size_t n = size - 1;
    std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
    std::memcpy(copy.get(), data + 1, n);
    if (data[0] % 2 == 0) {
        CBuildingInfoMgr::ReadBuildingFile(copy.get(), n);
        for (const auto& race : CBuildingInfoMgr::m_vBuildingInfos)
            for (const SBuildingInfos& r : race)
                CheckRecord(r);
    } else {
        CBuildingInfoMgr::ReadTriggerFile(copy.get(), n);
    }
    return 0;
}
