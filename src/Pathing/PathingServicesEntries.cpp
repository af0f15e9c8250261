#include "Pathing/PathingServicesEntries.h"

#include "Pathing/PathingServices.h"

#define PATHING_SERVICES(X) X(UnitClassByte) X(EntityWalking) X(LastUsedEntityId) X(EntitySight)

#define COUNT(m) +1
static_assert(ListsEveryMember<SPathingServices>(0 PATHING_SERVICES(COUNT)), "list every pathing service");
#undef COUNT

void ListPathingServices(InstalledEntryList& out)
{
    CInstalledEntries list(out, "PathingServices");
    const SPathingServices& table = PathingServices();
#define ADD(m) list.AddPointer(#m, table.m);
    PATHING_SERVICES(ADD)
#undef ADD
}
