/*
 * Makes a catapult whose ammunition is its player's mana: the overrides turn mana into shots at
 * ShotCost, and nothing is stored in the vehicle. Vehicles of one player therefore draw on the
 * same supply.
 */
#include "mapobjects/VikingCatapult.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "mapobjects/VehicleServices.h"

uint32_t CVikingCatapult::m_iClassID = 0xFFFFFFFFu;

namespace {
static_assert(sizeof(CVikingCatapult) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
// Registers the class name with its factory, so that a saved record can be turned back into this
// class.
CPersistentClassInstaller s_cInstall("CVikingCatapult", &CVikingCatapult::New, &CVikingCatapult::m_iClassID);
} // namespace

CVikingCatapult::CVikingCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CCatapult(x, y, player, id, vehicleType, direction, underConstruction)
{
    // Here the race's ammunition rules are in place for the first job.
    if (!underConstruction)
        TakeJob();
}

CVikingCatapult::CVikingCatapult(IJ6Chunk& chunk) : CCatapult(chunk)
{
    CheckRaceVersion(chunk);
}

int CVikingCatapult::ShotCost()
{
    const SVehicleServices& s = VehicleServices();
    // The lower limit of 1 also protects the division in AmmoAmount from a zero cost.
    return std::max(s.VikingShotCost ? s.VikingShotCost() : 1, 1);
}

bool CVikingCatapult::EnoughAmmo() const
{
    const SVehicleServices& s = VehicleServices();
    return (s.Mana ? s.Mana(OwnerPlayer()) : 0) >= ShotCost();
}

int CVikingCatapult::AmmoAmount() const
{
    const SVehicleServices& s = VehicleServices();
    // Whole shots only: 17 mana at a cost of 5 gives 3.
    return (s.Mana ? s.Mana(OwnerPlayer()) : 0) / ShotCost();
}

void CVikingCatapult::DecreaseAmmo()
{
    if (VehicleServices().DecreaseManaAfterWarmachineShot)
        VehicleServices().DecreaseManaAfterWarmachineShot(OwnerPlayer());
}

