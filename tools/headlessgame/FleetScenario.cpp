/*
 * Adds war ships and ferries on the map's lake to a catapult scenario and gives both seeded
 * orders. Orders first passes the tick on to the catapults, then on its own ticks gives one ship
 * order or one boarding order. The units to order are looked up in the running game each time, and
 * the draws start afresh from seed and tick, so the ship orders need no state carried from one
 * round to the next. The ids and start positions kept by the placing constructor serve only
 * ShipsMoved.
 */
#include "headlessgame/FleetScenario.h"

#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/WarShip.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// The generated maps' lake: around the middle, radius side / 8.
int LakeRadius(int side)
{
    // Side 256 gives 32; below side 64 the minimum of 7 holds.
    return side / 8 > 7 ? side / 8 : 7;
}

void MoveOrder(IEntity& e, int flags, int destination, int pointed = 0)
{
    e.SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, flags, destination, pointed));
}

} // namespace

// The changed seed gives the ships other draws than the catapults. The loading constructor must
// change it the same way, or a loaded game would get different orders from the run that saved it.
CFleetScenario::CFleetScenario(int catapults, int ships, uint32_t seed)
    : m_cCatapults(catapults, seed), m_uSeed(seed ^ 0x5EA5u)
{
    const int side = static_cast<int>(g_cWorld.Width());
    const int c = side / 2, r = LakeRadius(side);
    int placed = 0;
    // Scans the square around the lake in steps of 3; at side 256 that is 96 to 159 both ways. Too
    // few free spots simply give fewer ships.
    for (int y = c - r; y <= c + r && placed < ships; y += 3)
        for (int x = c - r; x <= c + r && placed < ships; x += 3) {
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(x, y, VEHICLE_FERRY) ||
                g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0)
                continue;
            // The pattern repeats after six ships: war ships for players 1 and 2, a ferry for 1,
            // war ships for 2 and 1, a ferry for 2. As placed counts successes only, skipped spots
            // do not disturb it.
            const int player = 1 + placed % 2;
            const int type = placed % 3 == 2 ? VEHICLE_FERRY : VEHICLE_WARSHIP;
            const int id = g_cVehicleMgr.AddVehicle(x, y, player, type, -1, false);
            if (CVehicle* v = dynamic_cast<CVehicle*>(CMapObjectMgr::GetEntity(id))) {
                if (type == VEHICLE_WARSHIP)
                    v->m_uAmmo = 20;
                m_vShips.push_back(static_cast<uint16_t>(id));
                m_vShipStarts.push_back(v->m_iPosition);
                ++placed;
            }
        }
}

// Places nothing and leaves the start list empty, so ShipsMoved stays 0 after a load and
// LoadedRounds counts from 0 again.
CFleetScenario::CFleetScenario(uint32_t seed) : m_cCatapults(seed), m_uSeed(seed ^ 0x5EA5u) {}

namespace {

std::vector<uint16_t> LiveFerries()
{
    return LiveEntities([](const IEntity& e) { return dynamic_cast<const CFerryShip*>(&e) != nullptr; });
}

std::vector<uint16_t> LiveShips()
{
    return LiveEntities([](const IEntity& e) {
        return dynamic_cast<const CFerryShip*>(&e) != nullptr || dynamic_cast<const CWarShip*>(&e) != nullptr;
    });
}

} // namespace

int CFleetScenario::WarShips() const
{
    // The ferries are a subset of the live ships, so the difference is the war ships and cannot
    // fall below zero.
    return static_cast<int>(LiveShips().size() - LiveFerries().size());
}

int CFleetScenario::Ferries() const
{
    return static_cast<int>(LiveFerries().size());
}

int CFleetScenario::ShipsMoved() const
{
    int n = 0;
    for (size_t i = 0; i < m_vShips.size(); ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(m_vShips[i]);
        // The two lists run in parallel, one start position per id. A ship that is gone counts as
        // moved.
        n += !e || e->m_iPosition != m_vShipStarts[i];
    }
    return n;
}

void CFleetScenario::Orders(uint32_t tick)
{
    m_cCatapults.Orders(tick);
    // Ticks 5, 15, 25 and so on.
    if (tick % 10 != 5)
        return;
    // Looks before this round's order is given and stops at the first loaded ferry: it counts
    // rounds, not ferries.
    for (uint16_t id : LiveFerries())
        if (static_cast<const CFerryShip*>(CMapObjectMgr::GetEntity(id))->m_iLoadedSize > 0) {
            ++m_iLoadedRounds;
            break;
        }
    CScenarioDraws draws(m_uSeed, tick);
    // About one round in three tries a boarding. Without a live ferry or catapult, that round
    // passes with no ship order in its place.
    if (draws.Next() % 3 == 0)
        BoardingOrder(draws);
    else
        ShipOrder(draws);
}

void CFleetScenario::ShipOrder(CScenarioDraws& draws)
{
    const std::vector<uint16_t> ships = LiveShips();
    if (ships.empty())
        return;
    const auto Next = [&draws] { return draws.Next(); };
    const int side = static_cast<int>(g_cWorld.Width());
    const int c = side / 2, r = LakeRadius(side);
    // Anywhere around the lake, shores and land beyond included: the
    // ships' route search finds the nearest water it can reach.
    const int x = c - r - 4 + static_cast<int>(Next() % static_cast<uint32_t>(2 * r + 9));
    const int y = c - r - 4 + static_cast<int>(Next() % static_cast<uint32_t>(2 * r + 9));
    // The draws go x, y, ship, kind of order; changing that order changes every run of a given
    // seed.
    const uint16_t id = ships[Next() % ships.size()];
    IEntity* e = CMapObjectMgr::GetEntity(id);
    const uint32_t what = Next() % 8;
    // One pick in eight of a ferry unloads it. A war ship drawing 0 falls through to a plain move.
    if (auto* f = dynamic_cast<CFerryShip*>(e); f && what == 0) {
        f->Unload();
        return;
    }
    if (!dynamic_cast<CVehicle*>(e))
        return;
    // Plain moves, fighting moves and patrols (flags 4 and 1).
    static const int kFlags[4] = {0, 0, 4, 1};
    // The eight values fold onto four flags: for a war ship half are plain moves, a quarter each
    // fighting moves and patrols.
    MoveOrder(*e, kFlags[what % 4], Y16X16::Pack(x, y));
}

void CFleetScenario::BoardingOrder(CScenarioDraws& draws)
{
    const std::vector<uint16_t> ferries = LiveFerries();
    const std::vector<uint16_t> catapults = CCatapultScenario::Live();
    // Also keeps the remainders below from dividing by zero.
    if (ferries.empty() || catapults.empty())
        return;
    const uint16_t ferry = ferries[draws.Next() % ferries.size()];
    const uint16_t catapult = catapults[draws.Next() % catapults.size()];
    IEntity* f = CMapObjectMgr::GetEntity(ferry);
    IEntity* k = CMapObjectMgr::GetEntity(catapult);
    if (!f || !dynamic_cast<CCatapult*>(k))
        return;
    // A move pointed at the ferry, as the player's command gives it: the
    // wheeler turns it into a boarding request.
    MoveOrder(*k, 0, f->m_iPosition, f->m_iPosition);
}
