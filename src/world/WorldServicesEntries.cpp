/*
 * Reports the world's service entries by name; an SWorldServices field left out of the macro list
 * would not be reported.
 */
#include "world/WorldServicesEntries.h"

#include "world/WorldServices.h"

#define WORLD_SERVICES(X)                                                                                     \
    X(CanChangeGround) X(UpdateWorldPosition) X(AddDecoObjWithoutFlags) X(EntityKind) X(EntityMiniMapColor)    \
    X(MannedMilitaryBuilding) X(DestroyBuilding)

void ListWorldServices(InstalledEntryList& out)
{
    HOMLINGS_LIST_TABLE(out, "WorldServices", SWorldServices, WorldServices(), WORLD_SERVICES);
}
