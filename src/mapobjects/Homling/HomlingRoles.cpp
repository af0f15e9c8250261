#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/roles/BuilderRole.h"
#include "mapobjects/Homling/roles/CarrierRole.h"
#include "mapobjects/Homling/roles/DiggerRole.h"
#include "mapobjects/Homling/roles/FleeRole.h"
#include "mapobjects/Homling/roles/FreeWorkerRole.h"
#include "mapobjects/Homling/roles/HouseWorkerRole.h"
#include "mapobjects/Homling/roles/HunterRole.h"

void InstallHomlingRoles()
{
    CHomlingRoleFactory::Register<CCarrierRole>(IHomlingRole::CARRIER_ROLE);
    CHomlingRoleFactory::Register<CDiggerRole>(IHomlingRole::DIGGER_ROLE);
    CHomlingRoleFactory::Register<CBuilderRole>(IHomlingRole::BUILDER_ROLE);
    CHomlingRoleFactory::Register<CHouseWorkerRole>(IHomlingRole::HOUSE_WORKER_ROLE);
    CHomlingRoleFactory::Register<CFleeRole>(IHomlingRole::FLEE_ROLE);
    CHomlingRoleFactory::Register<CFreeWorkerRole>(IHomlingRole::FREE_WORKER_ROLE);
    CHomlingRoleFactory::Register<CHunterRole>(IHomlingRole::HUNTER_ROLE);
}
