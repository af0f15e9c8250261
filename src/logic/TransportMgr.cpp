/*
 * Finds a unit or vehicle that can carry goods. GetVehicleCargoLoader asks GetNearestEntity for a
 * donkey when the vehicle is a war machine; for other kinds, or when no donkey is free, it asks
 * the economy sector for its nearest carrier. GetNearestEntity follows a player's linked list of
 * one type and keeps the closest free candidate on the same land sector.
 */
#include "logic/TransportMgr.h"

#include "Pathing/Tiles.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyEntities.h"
#include "logic/IHomlingMgr.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "world/Grid.h"
#include "world/ITiling.h"
#include "world/WorldManager.h"

namespace {

constexpr uint8_t kKindShip = 2;
constexpr uint8_t kKindWheeled = 4;

// The land sector of the tile holding (x, y), 0 for none.
int LandSectorAt(int x, int y)
{
    const unsigned short* ids = ITiling::m_pTileIds[0];
    if (!ids || !g_cWorld.IsOnMap(x, y))
        return 0;
    const unsigned int tile = ids[g_cWorld.WorldIdx(x, y)];
    return CTiles::InUse(tile) ? CTiles::m_cTiles[tile].m_uSector : 0;
}

bool FreeUnit(IAnimatedEntity& e)
{
    IHomling* h = HomlingOf(&e);
    return h && h->IsUnEmployed() && (e.m_uFlags & ENTITY_FLAG_IDLE);
}

bool FreeVehicle(IAnimatedEntity& e)
{
    auto* m = dynamic_cast<IMovingEntity*>(&e);
    return m && m->IsUnEmployed();
}

} // namespace

IEntity* CTransportMgr::GetNearestEntity(int kind, int type, int player, int x, int y)
{
    const int sector = LandSectorAt(x, y);
    int id = 0;
    if (kind == kKindHomling)
        id = g_pHomlingMgr ? g_pHomlingMgr->GetFirstHomlingId(player, type) : 0;
    else
        id = g_cVehicleMgr.FirstVehicle(player, type);
    IEntity* best = nullptr;
    // The start value is also a limit: a candidate 65535 or more away is not chosen.
    int bestDistance = 0xFFFF;
    // The list is linked through m_uClassValue2. The step limit ends the walk even if the links
    // form a circle.
    for (int steps = 0; id != 0 && steps < CMapObjectMgr::kTableSize; ++steps) {
        IAnimatedEntity* e = EconomyEntities::Animated(id);
        const bool valid = e && (kind == kKindHomling ? e->m_uKind == EconomyEntities::kHomling
                                                      : e->m_uKind == kKindShip || e->m_uKind == kKindWheeled);
        // An entity of another kind may use m_uClassValue2 for something else, so the walk stops
        // here instead of following it. The best candidate so far is still returned.
        if (!valid)
            break;
        if (LandSectorAt(e->X(), e->Y()) == sector && (kind == kKindHomling ? FreeUnit(*e) : FreeVehicle(*e))) {
            const int d = Grid::Distance(e->X() - x, e->Y() - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        id = e->m_uClassValue2;
    }
    return best;
}

IEntity* CTransportMgr::GetVehicleCargoLoader(int kind, int player, int x1, int y1, int x2, int y2, int& capacity)
{
    // A war machine without a free donkey falls through to the carrier search.
    if (kind == kKindWarMachine)
        if (IEntity* donkey = GetNearestEntity(kKindHomling, kDonkey, player, x1, y1)) {
            capacity = kDonkeyCapacity;
            return donkey;
        }
    if (!g_cWorld.IsOnMap(x1, y1) || !g_cWorld.IsOnMap(x2, y2))
        return nullptr;
    const int id = CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x1, y1));
    // Id 0 means no sector, so two places without one do not count as lying together.
    if (id == 0 || id != CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(x2, y2)))
        return nullptr;
    CEcoSector* s = g_cESMgr.GetEcoSector(id);
    const int carrier = s ? s->GetNearestHomling(EconomyTypes::kHomlingCarrier, x1, y1) : 0;
    if (carrier == 0)
        return nullptr;
    // Once out of the offer the carrier is the caller's to employ. capacity is written only when a
    // loader is returned.
    s->GetHomlingOutOfOffer(carrier);
    capacity = 1;
    return CMapObjectMgr::GetEntity(carrier);
}
