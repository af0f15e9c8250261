/*
 * Gives the war ship the same mana-based ammunition as the Viking catapult and takes the price
 * from CVikingCatapult::ShotCost, so both always agree on it. Ships and catapults of one player
 * share one mana supply.
 */
#include "mapobjects/VikingWarShip.h"

#include "baselib/ClassRegistry.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/VikingCatapult.h"

uint32_t CVikingWarShip::m_iClassID = 0xFFFFFFFFu;

namespace {

static_assert(sizeof(CVikingWarShip) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CVikingWarShip", &CVikingWarShip::New, &CVikingWarShip::m_iClassID);

} // namespace

CVikingWarShip::CVikingWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CWarShip(x, y, player, id, vehicleType, direction, underConstruction)
{
}

CVikingWarShip::CVikingWarShip(IJ6Chunk& chunk) : CWarShip(chunk)
{
    CheckRaceVersion(chunk);
}

bool CVikingWarShip::EnoughAmmo() const
{
    const SVehicleServices& s = VehicleServices();
    // With no mana service the mana is 0, and as the cost is at least 1 the ship cannot fire.
    return (s.Mana ? s.Mana(OwnerPlayer()) : 0) >= CVikingCatapult::ShotCost();
}

int CVikingWarShip::AmmoAmount() const
{
    const SVehicleServices& s = VehicleServices();
    return (s.Mana ? s.Mana(OwnerPlayer()) : 0) / CVikingCatapult::ShotCost();
}

void CVikingWarShip::DecreaseAmmo()
{
    // The service decides how much mana is taken; only the player is passed.
    if (VehicleServices().DecreaseManaAfterWarmachineShot)
        VehicleServices().DecreaseManaAfterWarmachineShot(OwnerPlayer());
}
