/*
 * Builds the Maya catapult, new or from a saved record, and registers its class by name so that a
 * record can be turned back into an object through New.
 */
#include "mapobjects/MayaCatapult.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "mapobjects/VehicleServices.h"

uint32_t CMayaCatapult::m_iClassID = 0xFFFFFFFFu;

namespace {
static_assert(sizeof(CMayaCatapult) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CMayaCatapult", &CMayaCatapult::New, &CMayaCatapult::m_iClassID);
} // namespace

// While the base constructor runs, virtual calls still resolve to CCatapult, so AmmoPerPile would
// not yet give 8; the first job therefore waits for this body.
CMayaCatapult::CMayaCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CCatapult(x, y, player, id, vehicleType, direction, underConstruction)
{
    // Here the race's ammunition rules are in place for the first job.
    if (!underConstruction)
        TakeJob();
}

CMayaCatapult::CMayaCatapult(IJ6Chunk& chunk) : CCatapult(chunk)
{
    CheckRaceVersion(chunk);
}

