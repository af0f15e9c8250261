/*
 * Connects guard towers and the castle to the rest of the game. It registers their role kinds with
 * the building manager and fills the hooks through which the world, the scanners and the map start
 * ask about manned towers. Each hook looks its building up anew and answers from the military
 * role, so no state is kept here between calls. A start soldier is created on the land near a
 * tower's ensign, then taken off it again before he enters.
 */
#include "mapobjects/BuildingRoles/MilitaryRolesInstall.h"

#include "logic/IHomlingMgr.h"
#include "mapobjects/BuildingRoles/CCastleRole.h"
#include "mapobjects/BuildingRoles/CMilitaryBuildingRole.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/WarMap.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/WorldServices.h"

namespace {

constexpr int kFirstSoldierType = 29;
constexpr int kStartRings = 15;
constexpr uint8_t kBlocked = 0x01;

CMilitaryBuildingRole* MilitaryOf(const CBuilding* b)
{
    // The cast gives null for a building with another kind of role, so callers need just one null
    // test for "no building" and "not military".
    return b ? dynamic_cast<CMilitaryBuildingRole*>(b->Role()) : nullptr;
}

CMilitaryBuildingRole* MilitaryOf(const IEntity& e)
{
    return e.m_uKind == CBuilding::kKind ? MilitaryOf(CBuildingMgr::GetBuilding(e.m_uId)) : nullptr;
}

// The four outputs are written only when the answer is true; on false the caller's variables keep
// their old values.
bool MannedMilitaryBuilding(unsigned int id, int& type, int& owner, int& x, int& y)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(static_cast<int>(id));
    const CMilitaryBuildingRole* role = MilitaryOf(b);
    if (!role || b->IsKilled() || !role->m_bWorkerInside)
        return false;
    type = b->m_uType;
    owner = b->Player();
    x = b->X();
    y = b->Y();
    return true;
}

} // namespace

void AddSoldierToStartTower(int tower, int j)
{
    CBuilding* b = CBuildingMgr::GetBuilding(tower);
    CMilitaryBuildingRole* role = MilitaryOf(b);
    if (!role || !g_pHomlingMgr || !g_cWorld.HasLayers())
        return;
    const int type = kFirstSoldierType + j;
    // A nonzero answer ends the call here, before a unit exists that would have to be removed
    // again.
    if (!role->IncWishAndOrder(g_pHomlingMgr->HomlingWarriorType(type), true))
        return;
    // The ensign position is packed with x in the low 16 bits and y in the high 16; the unsigned
    // cast keeps the shift from dragging a sign bit into y.
    const int ex = b->m_iEnsignPos & 0xFFFF, ey = static_cast<int>(static_cast<uint32_t>(b->m_iEnsignPos) >> 16);
    const int last = CSpiralOffsets::Last(kStartRings);
    for (int k = 0; k <= last; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(k)];
        const int x = ex + o.dx, y = ey + o.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int index = g_cWorld.WorldIdx(x, y);
        // The unit needs an element that is neither blocked nor holds another object; without one
        // in the 15 rings no soldier is made.
        if ((g_cWorld.Flags(index) & kBlocked) || g_cWorld.MapObjectId(index) != 0)
            continue;
        const int id = g_pHomlingMgr->AddHomling(x, y, b->Player(), type, 0);
        auto* unit = id > 0 ? dynamic_cast<IAnimatedEntity*>(CMapObjectMgr::GetEntity(id)) : nullptr;
        if (!unit)
            return;
        role->IncWishAndOrder(g_pHomlingMgr->HomlingWarriorType(unit->m_uType), false);
        // From here the unit leaves the land: no box selection, no updates of its own, no war map
        // entry.
        unit->m_uFlags &= ~ENTITY_FLAG_BOX_SELECTABLE;
        unit->UnRegisterFromLogicUpdate();
        CWarMap::RemoveEntity(*unit);
        unit->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        const int at = unit->X(), atY = unit->Y();
        // The element is cleared only while it still names this unit, so another object's entry is
        // not wiped.
        if (g_cWorld.IsOnMap(at, atY) && g_cWorld.MapObjectId(g_cWorld.WorldIdx(at, atY)) == id)
            g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(at, atY), 0);
        b->Attach(id);
        role->HomlingEnter(b, id);
        return;
    }
}

void InstallMilitaryRoleKinds()
{
    CBuildingMgr::SetRoleKind(CMilitaryBuildingRole::kKind,
                              {&CMilitaryBuildingRole::Create, &CMilitaryBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CCastleRole::kKind, {&CCastleRole::Create, &CCastleRole::m_iCastleClassID});
}

void InstallMilitaryRoles()
{
    CBuildingMgr::s_pStartSoldier = &AddSoldierToStartTower;
    WorldServices().MannedMilitaryBuilding = &MannedMilitaryBuilding;
    SScannerServices& scanner = ScannerServices();
    scanner.BuildingDoorPosition = [](const IEntity& e) {
        const CBuilding* b = e.m_uKind == CBuilding::kKind ? CBuildingMgr::GetBuilding(e.m_uId) : nullptr;
        // Anything that is not a building in the manager answers with its own position instead of
        // a door.
        return b ? b->m_iDoorPos : e.m_iPosition;
    };
    scanner.TowerSoldiers = [](const IEntity& e, uint16_t* ids, int max) {
        const CMilitaryBuildingRole* role = MilitaryOf(e);
        return role ? role->Soldiers(ids, max) : 0;
    };
    scanner.TowerOccupied = [](const IEntity& e) {
        const CMilitaryBuildingRole* role = MilitaryOf(e);
        return role != nullptr && role->m_bWorkerInside != 0;
    };
}
