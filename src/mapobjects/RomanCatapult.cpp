/*
 * Registers the class with the persistence system and builds its objects, either fresh, with a
 * first job unless under construction, or from a stored chunk whose race version is then checked.
 */
#include "mapobjects/RomanCatapult.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "mapobjects/VehicleServices.h"

uint32_t CRomanCatapult::m_iClassID = 0xFFFFFFFFu;

namespace {
// Growing past the manager's block size breaks the build here.
static_assert(sizeof(CRomanCatapult) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CRomanCatapult", &CRomanCatapult::New, &CRomanCatapult::m_iClassID);
} // namespace

CRomanCatapult::CRomanCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CCatapult(x, y, player, id, vehicleType, direction, underConstruction)
{
    // Here the race's ammunition rules are in place for the first job.
    if (!underConstruction)
        TakeJob();
}

CRomanCatapult::CRomanCatapult(IJ6Chunk& chunk) : CCatapult(chunk)
{
    CheckRaceVersion(chunk);
}

