// The temples' role records of chunk 162 on arbitrary bytes: the first byte
// picks the small (even) or the big temple (odd), the rest is the stored
// role. It loads or raises CJ6InvalidMapException (or the persistence
// error of a foreign class), and what loads stores
// again as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "mapobjects/building/BuildingMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    static const bool s_bInstalled = (InstallBuildingRoles(), true);
    (void)s_bInstalled;
    const int kind = (data[0] & 1) ? CBigTempleRole::kKind : CSmallTempleRole::kKind;
    CJ6MemChunk in;
    in.InitLoadData(data + 1, static_cast<unsigned int>(size - 1));
    std::unique_ptr<IBuildingRole> role;
    try {
        role.reset(CBuildingMgr::LoadBuildingRole(in, kind));
    } catch (const CJ6InvalidMapException&) {
        return 0;
    } catch (const CPersistence::Error&) {  // a stored class that is not the kind's
        return 0;
    }
    if (!role || role->GetBuildingRole() != kind)
        std::abort();
    const std::vector<uint8_t> once = SavedBytes([&](IJ6Chunk& c) { role->Store(c); });
    CJ6MemChunk again;
    again.InitLoadData(once.data(), static_cast<unsigned int>(once.size()));
    std::unique_ptr<IBuildingRole> reloaded(CBuildingMgr::LoadBuildingRole(again, kind));
    if (SavedBytes([&](IJ6Chunk& c) { reloaded->Store(c); }) != once)
        std::abort();
    return 0;
}
