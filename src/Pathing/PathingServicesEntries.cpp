/*
 * Lists the services through one macro table; an entry added to SPathingServices must be added to
 * PATHING_SERVICES too.
 */
#include "Pathing/PathingServicesEntries.h"

#include "Pathing/PathingServices.h"

#define PATHING_SERVICES(X) X(UnitClassByte) X(EntityWalking) X(LastUsedEntityId) X(EntitySight)

void ListPathingServices(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "PathingServices", SPathingServices, PathingServices(), PATHING_SERVICES);
}
