// The military and temple buildings' role records (towers and castles too) of chunk 162 on arbitrary
// bytes: the first byte picks a role kind of the table (modulo its length),
// the rest is the stored role. It loads or raises CJ6InvalidMapException
// (or the persistence error of a foreign class); what loads keeps its
// counts within the dialog's slots and stores again as it was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "baselib/J6MemChunk.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"
#include "mapobjects/BuildingRoles/CBarrackRole.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CCastleRole.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/BuildingRoles/CLookoutTowerRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

// One row per role kind: its number and what a loaded one must hold.
struct SKind {
    int m_iKind;
    bool (*m_pfnWithinBounds)(const IBuildingRole& role);
};

bool Any(const IBuildingRole&)
{
    return true;
}

bool BarracksPiles(const IBuildingRole& role)
{
    const auto* b = dynamic_cast<const CBarrackRole*>(&role);
    return b && b->m_vPiles.size() <= static_cast<size_t>(CBarrackRole::kMaxPiles);
}

// The tower's lists never hold more than a record's places.
bool TowerLists(const IBuildingRole& role)
{
    const auto* m = dynamic_cast<const CMilitaryBuildingRole*>(&role);
    const size_t most = static_cast<size_t>(SBuildingInfosFixed::kMaxPlaces);
    return m && m->m_vPlaces.size() <= most && m->m_vThrowOut.size() <= most;
}

const SKind kKinds[] = {
    {CLookoutTowerRole::kKind, &Any},
    {CBarrackRole::kKind, &BarracksPiles},
    {CSmallTempleRole::kKind, &Any},
    {CBigTempleRole::kKind, &Any},
    {CMilitaryBuildingRole::kKind, &TowerLists},
    {CCastleRole::kKind, &TowerLists},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0xFFFFFFFFu)
        return 0;
    static const bool s_bInstalled = (InstallBuildingRoles(), true);
    (void)s_bInstalled;
    const SKind& k = kKinds[data[0] % (sizeof kKinds / sizeof kKinds[0])];
    CJ6MemChunk in;
    in.InitLoadData(data + 1, static_cast<unsigned int>(size - 1));
    std::unique_ptr<IBuildingRole> role;
    try {
        role.reset(CBuildingMgr::LoadBuildingRole(in, k.m_iKind));
    } catch (const CJ6InvalidMapException&) {
        return 0;
    } catch (const CPersistence::Error&) {  // a stored class that is not the kind's
        return 0;
    }
    if (!role || role->GetBuildingRole() != k.m_iKind || !k.m_pfnWithinBounds(*role))
        std::abort();
    const std::vector<uint8_t> once = SavedBytes([&](IJ6Chunk& c) { role->Store(c); });
    CJ6MemChunk again;
    again.InitLoadData(once.data(), static_cast<unsigned int>(once.size()));
    std::unique_ptr<IBuildingRole> reloaded(CBuildingMgr::LoadBuildingRole(again, k.m_iKind));
    if (SavedBytes([&](IJ6Chunk& c) { reloaded->Store(c); }) != once)
        std::abort();
    return 0;
}
