/*
 * Works out the sight radius of one entity from its kind, type, flags and owner, and registers
 * that function with the pathing services together with the highest used id. Self-revealing
 * buildings are decided first, and the rest must be ready and belong to a player in the ally mask.
 */
#include "mapobjects/FogSight.h"

#include "Pathing/PathingServices.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"

namespace {

// Type numbers are unique only within one entity kind: 48 is both kCastle and kThief, so the kind
// must be known before comparing.
enum : int {
    kShipyard = 31,
    kPort = 32,
    kLookoutTower = 45,
    kGuardTowerSmall = 46,
    kGuardTowerBig = 47,
    kCastle = 48,
    kDarkTemple = 50,
    kFortress = 51,
    kThief = 48,
};

int BuildingSight(const IEntity& e)
{
    const auto occupied = ScannerServices().TowerOccupied;
    switch (e.m_uType) {
    case kShipyard:
    case kPort: return 20;
    case kLookoutTower: return 45;
    case kGuardTowerSmall: return occupied && occupied(e) ? 35 : 0;
    case kGuardTowerBig: return occupied && occupied(e) ? 40 : 0;
    case kCastle: return occupied && occupied(e) ? 45 : 0;
    default: return 0;
    }
}

int LastUsedId()
{
    return CMapObjectMgr::m_iLastUsedId;
}

} // namespace

int FogSightOf(int id, unsigned int allyMask, int& x, int& y)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e)
        return 0;
    x = e->X();
    y = e->Y();
    // Stands before the owner test, so these two types ignore the ally mask and the ready flag.
    if (e->m_uKind == ENTITY_KIND_BUILDING && (e->m_uType == kDarkTemple || e->m_uType == kFortress))
        return (e->m_uFlags & ENTITY_FLAG_REVEALS_FOG) ? 25 : 0;
    const int owner = e->OwnerPlayer();
    // Player 1 is bit 0, so a mask of 5 admits players 1 and 3.
    if (owner < 1 || owner > 8 || !((allyMask >> (owner - 1)) & 1) || !(e->m_uFlags & ENTITY_FLAG_READY))
        return 0;
    switch (e->m_uKind) {
    case ENTITY_KIND_HOMLING:
        if ((e->m_uFlags & ENTITY_FLAG_SELECTION_KIND) == 0)
            return 0;
        return e->m_uType == kThief ? 25 : 15;
    case ENTITY_KIND_SHIP: return 25;
    case ENTITY_KIND_WHEELER: return 20;
    case ENTITY_KIND_BUILDING: return BuildingSight(*e);
    default: return 0;
    }
}

void InstallFogSight()
{
    SPathingServices& services = PathingServices();
    services.LastUsedEntityId = &LastUsedId;
    services.EntitySight = &FogSightOf;
}
