// Seeds for vehicle_chunk_load: chunks the vehicle manager writes, with a
// ready cart on a patrol carrying goods and a cart under construction, a
// ferry with passengers, a transport ship with cargo, a war ship on patrol,
// the catapults of three races, and damaged variants.
#include <cstdint>
#include <vector>

#include "baselib/ChunkBytes.h"
#include "main/PlayerManager.h"
#include "mapobjects/Cart.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/TransportShip.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleMgr.h"
#include "support/MapObjectFuzzWorld.h"
#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    EnsureMapObjectFuzzWorld();
    CVehicleInfoMgr::SetDefaults();
    CMapObjectMgr mgr;
    // Saves everything the manager holds at the moment of the call. Vehicles are added and not
    // removed between the calls, so each later good seed also contains the earlier vehicles.
    auto save = [] { return SavedBytes([](IJ6Chunk& c) { g_cVehicleMgr.Save(c); }); };
    w.Add("empty", save());
    // AddVehicle gives the id under which GetEntity finds the vehicle; the cart's id is needed
    // again for the ferry below.
    const int a = g_cVehicleMgr.AddVehicle(4, 4, 1, VEHICLE_CART, 0, false);
    auto* cart = dynamic_cast<CCart*>(CMapObjectMgr::GetEntity(a));
    cart->AddGood(9, 13);
    cart->NewDestination(10, 10, CVehicle::ORDER_PATROL);
    cart->SetGroupFlags(6);
    g_cVehicleMgr.AddVehicle(10, 10, 2, VEHICLE_CART, 3, true);
    const std::vector<uint8_t> good = save();
    w.Add("two_carts", good);
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    w.Add("cut", cut);
    std::vector<uint8_t> count = good;
    // Two carts are in the manager here, so a 3 in this byte announces one vehicle more than the
    // records that follow.
    count[4] = 3;
    w.Add("count", count);
    std::vector<uint8_t> tail = good;
    tail[tail.size() - 1] = 7;
    w.Add("neutral_flag", tail);

    const int f = g_cVehicleMgr.AddVehicle(12, 3, 1, VEHICLE_FERRY, 0, false);
    auto* ferry = dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(f));
    // The id is that of the first cart, which is still in the manager and is saved in the same
    // chunk as the ferry.
    ferry->EmergencyReload(a);
    // Cargo and registered size are put straight into the fields, past the ferry's own methods, so
    // the two need not agree with each other.
    ferry->m_vCargo.push_back({1, 29, 1, 500, 0, 1, 0});
    ferry->m_iRegisteredSize = 6;
    const int t = g_cVehicleMgr.AddVehicle(3, 12, 2, VEHICLE_TRANSPORTSHIP, 0, false);
    auto* ship = dynamic_cast<CTransportShip*>(CMapObjectMgr::GetEntity(t));
    ship->AddGood(9, 20);
    ship->SetNeutralTraderStatus(true);
    g_cVehicleMgr.AddVehicle(12, 12, 1, VEHICLE_FERRY, 0, true);
    const int ws = g_cVehicleMgr.AddVehicle(8, 12, 1, VEHICLE_WARSHIP, 0, false);
    // A failed cast just leaves out the patrol; the seeds after it are written all the same.
    if (auto* warShip = dynamic_cast<CVehicle*>(CMapObjectMgr::GetEntity(ws)))
        warShip->NewDestination(3, 3, CVehicle::ORDER_PATROL);
    const std::vector<uint8_t> ships = save();
    w.Add("ships", ships);
    std::vector<uint8_t> shipTail = ships;
    shipTail[shipTail.size() - 1] = 0xFF;
    w.Add("ship_tail", shipTail);
    std::vector<uint8_t> shipCut(ships.begin(), ships.begin() + static_cast<long>(ships.size() * 3 / 4));
    w.Add("ship_cut", shipCut);
    // Players 2 and 3 get other races only while the catapults are added, so that the three
    // machines are made under different races.
    CPlayerManager::m_cPlayerInfos[2].m_iRace = 1;
    CPlayerManager::m_cPlayerInfos[3].m_iRace = 2;
    const int r = g_cVehicleMgr.AddVehicle(4, 10, 1, VEHICLE_WARMACHINE, 0, false);
    g_cVehicleMgr.AddVehicle(10, 4, 2, VEHICLE_WARMACHINE, 2, false);
    g_cVehicleMgr.AddVehicle(13, 13, 3, VEHICLE_WARMACHINE, 4, true);
    if (auto* roman = dynamic_cast<CCatapult*>(CMapObjectMgr::GetEntity(r))) {
        roman->m_uAmmo = 12;
        roman->m_iSupplier = 900;
        roman->NewDestination(8, 8, CVehicle::ORDER_PATROL);
    }
    // Set back before save() runs: the chunk is written while the player table no longer shows the
    // races the catapults were added under.
    CPlayerManager::m_cPlayerInfos[2].m_iRace = 0;
    CPlayerManager::m_cPlayerInfos[3].m_iRace = 0;
    const std::vector<uint8_t> catapults = save();
    w.Add("catapults", catapults);
    std::vector<uint8_t> race = catapults;
    // This offset and the one for "catapult_version" (17 bytes from the end) count backwards from
    // the end of the chunk. They fit the vehicle saved last, so adding another vehicle before
    // save() or changing the tail of the format means counting them again.
    race[race.size() - 4] = 2;
    w.Add("catapult_race_version", race);
    std::vector<uint8_t> version = catapults;
    version[version.size() - 4 - 13] = 0;
    w.Add("catapult_version", version);
    // Six bytes less also takes away the byte changed for "catapult_race_version", while the one
    // for "catapult_version" would still be there.
    w.Add("catapults_cut", std::vector<uint8_t>(catapults.begin(), catapults.end() - 6));
    // The vehicles go while mgr still exists, since mgr is destroyed when main returns.
    g_cVehicleMgr.Clear();
    return w.Finish();
}
