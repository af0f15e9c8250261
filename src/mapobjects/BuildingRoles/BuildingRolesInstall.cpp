#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"

#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/BuildingRoles/CGatherBuildingRole.h"
#include "mapobjects/BuildingRoles/CMineRole.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/BuildingRoles/CResidenceBuildingRole.h"
#include "mapobjects/BuildingRoles/CSimpleBuildingRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkUpBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"
#include "mapobjects/BuildingRoles/MilitaryRolesInstall.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

CBuildingSiteRole* SiteOf(IBuildingRole& role)
{
    return dynamic_cast<CBuildingSiteRole*>(&role);
}

// The role of a building, or null.
IBuildingRole* RoleOf(int building)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    return b ? b->Role() : nullptr;
}

} // namespace

void InstallBuildingRoles()
{
    CBuildingMgr::SetRoleKind(0, {&CBuildingSiteRole::Create, &CBuildingSiteRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CProductionBuildingRole::kKind,
                              {&CProductionBuildingRole::Create, &CProductionBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CSimpleBuildingRole::kKind, {&CSimpleBuildingRole::Create, &CSimpleBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CWorkUpBuildingRole::kKind, {&CWorkUpBuildingRole::Create, &CWorkUpBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CAnimalRanchRole::kRanchKind,
                              {&CAnimalRanchRole::Create, &CAnimalRanchRole::m_iRanchClassID});
    CBuildingMgr::SetRoleKind(CGatherBuildingRole::kKind, {&CGatherBuildingRole::Create, &CGatherBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CMineRole::kKind, {&CMineRole::Create, &CMineRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CFarmBuildingRole::kFarmKind,
                              {&CFarmBuildingRole::Create, &CFarmBuildingRole::m_iFarmClassID});
    CBuildingMgr::SetRoleKind(CResidenceBuildingRole::kKind,
                              {&CResidenceBuildingRole::Create, &CResidenceBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CEyeCatcherRole::kKind, {&CEyeCatcherRole::Create, &CEyeCatcherRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CWorkshopBuildingRole::kKind,
                              {&CWorkshopBuildingRole::Create, &CWorkshopBuildingRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CStorageBuildingRole::kKind,
                              {&CStorageBuildingRole::Create, &CStorageBuildingRole::m_iClassID});
    // The temples.
    CBuildingMgr::SetRoleKind(CSmallTempleRole::kKind, {&CSmallTempleRole::Create, &CSmallTempleRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CBigTempleRole::kKind, {&CBigTempleRole::Create, &CBigTempleRole::m_iClassID});
    InstallMilitaryRoles();
    SVehicleServices& vehicles = VehicleServices();
    vehicles.WorkshopHasShipAmmo = [](int building, int good) {
        IBuildingRole* r = RoleOf(building);
        return r != nullptr && r->HasShipAmmo(good);
    };
    vehicles.WorkshopPileIdWithGood = [](int building, int good) {
        IBuildingRole* r = RoleOf(building);
        return r ? r->GetPileIdWithGood(good) : 0;
    };
    CBuildingMgr::SPlacementLinks& links = CBuildingMgr::s_sPlacementLinks;
    links.m_pSetDiggingInfos = [](IBuildingRole& role, int slot, int work) {
        if (CBuildingSiteRole* site = SiteOf(role))
            site->SetDiggingInfos(slot, work);
    };
    links.m_pAddPlanHeight = [](IBuildingRole& role, int difference) {
        if (CBuildingSiteRole* site = SiteOf(role))
            site->AddPlanHeight(difference);
    };
}
