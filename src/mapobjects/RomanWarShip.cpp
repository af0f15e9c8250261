/*
 * Registers the class for loading and forwards both constructors to the war ship base; only the
 * loading one adds a step, the race version check.
 */
#include "mapobjects/RomanWarShip.h"

#include "baselib/ClassRegistry.h"

uint32_t CRomanWarShip::m_iClassID = 0xFFFFFFFFu;

namespace {

static_assert(sizeof(CRomanWarShip) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CRomanWarShip", &CRomanWarShip::New, &CRomanWarShip::m_iClassID);

} // namespace

CRomanWarShip::CRomanWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CWarShip(x, y, player, id, vehicleType, direction, underConstruction)
{
}

CRomanWarShip::CRomanWarShip(IJ6Chunk& chunk) : CWarShip(chunk)
{
    // The base constructor has already read its part of the chunk.
    CheckRaceVersion(chunk);
}
