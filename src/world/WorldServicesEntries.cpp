#include "world/WorldServicesEntries.h"

#include "world/WorldServices.h"

#define WORLD_SERVICES(X)                                                                                     \
    X(CanChangeGround) X(UpdateWorldPosition) X(AddDecoObjWithoutFlags) X(EntityKind) X(EntityMiniMapColor)    \
    X(MannedMilitaryBuilding) X(DestroyBuilding)

#define COUNT(m) +1
static_assert(ListsEveryMember<SWorldServices>(0 WORLD_SERVICES(COUNT)), "list every world service");
#undef COUNT

void ListWorldServices(InstalledEntryList& out)
{
    CInstalledEntries list(out, "WorldServices");
    const SWorldServices& table = WorldServices();
#define ADD(m) list.AddPointer(#m, table.m);
    WORLD_SERVICES(ADD)
#undef ADD
}
