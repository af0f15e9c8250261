// The vehicle property reader on arbitrary bytes: it reads within the data
// and writes only the 24 records (ASan watches both).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "define_store.h"
#include "mapobjects/VehicleInfoMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseDefineStore();
    CVehicleInfoMgr::SetDefaults();
    // An exact-size copy, so that a read past the end is caught.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    for (size_t i = 0; i < size; ++i)
        copy[i] = data[i];
    CVehicleInfoMgr::ReadInfo(copy.get(), size);
    return 0;
}
