/*
 * Builds the Maya war ship, new or from a saved record, and registers its class by name, leaving
 * the behaviour to CWarShip apart from the class id and the ammunition yield.
 */
#include "mapobjects/MayaWarShip.h"

#include "baselib/ClassRegistry.h"

uint32_t CMayaWarShip::m_iClassID = 0xFFFFFFFFu;

namespace {

// A field added here or in a base class must still fit the vehicle manager's block.
static_assert(sizeof(CMayaWarShip) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CMayaWarShip", &CMayaWarShip::New, &CMayaWarShip::m_iClassID);

} // namespace

CMayaWarShip::CMayaWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CWarShip(x, y, player, id, vehicleType, direction, underConstruction)
{
}

CMayaWarShip::CMayaWarShip(IJ6Chunk& chunk) : CWarShip(chunk)
{
    CheckRaceVersion(chunk);
}
