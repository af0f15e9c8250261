/*
 * Connects the building roles to code that reaches them through tables and function pointers. The
 * building manager gets, for a role kind, a creating function and the address of a class id; the
 * vehicle services, the save-game, game-run and game-state hooks and the placement links get
 * functions to call. Calls that come with a building id look the building up anew, so an id
 * without a building has no effect or answers false or 0. InstallBuildingRoles is the entry and
 * runs InstallTrade in its course.
 */
#include "mapobjects/BuildingRoles/BuildingRolesInstall.h"

#include "mapobjects/BuildingRoles/CBarrackRole.h"
#include "mapobjects/BuildingRoles/CBigTempleRole.h"
#include "mapobjects/BuildingRoles/CBuildingSiteRole.h"
#include "mapobjects/BuildingRoles/CDarkMushroomFarmRole.h"
#include "mapobjects/BuildingRoles/CDarkTempleRole.h"
#include "mapobjects/BuildingRoles/CDarkTribe.h"
#include "mapobjects/BuildingRoles/CGatherBuildingRole.h"
#include "mapobjects/BuildingRoles/CLookoutTowerRole.h"
#include "mapobjects/BuildingRoles/CMineRole.h"
#include "mapobjects/BuildingRoles/CProductionBuildingRole.h"
#include "mapobjects/BuildingRoles/CResidenceBuildingRole.h"
#include "mapobjects/BuildingRoles/CSimpleBuildingRole.h"
#include "mapobjects/BuildingRoles/CSmallTempleRole.h"
#include "mapobjects/BuildingRoles/CStorageBuildingRole.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkUpBuildingRole.h"
#include "mapobjects/BuildingRoles/CWorkshopBuildingRole.h"
#include "mapobjects/BuildingRoles/MilitaryRolesInstall.h"
#include "baselib/ChunkTypes.h"
#include "main/GameRunHooks.h"
#include "main/GameStateHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/BuildingMgr.h"

namespace {

// Null for a role other than a construction site, which lets the placement links below ignore it.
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

// The cast of a null role gives null, so a missing building, one without a role and one of another
// role all end in the same answer.
CTradingBuildingRole* TradingRoleOf(int building)
{
    return dynamic_cast<CTradingBuildingRole*>(RoleOf(building));
}

// Chunk 167 goes through a trader object into the shared trade data; the
// game run empties the data before it loads the chunk.
IJ6ChunkObject* TradeObject()
{
    // The trader itself is made at the first call and kept; the player list is initialised at
    // every call, before the object is handed out.
    static CInternationalTrader s_cTrader;
    CInternationalTrader::InitPlayerList();
    return &s_cTrader;
}

// Ships wait at a port's vehicle place; other buildings answer their own
// position.
int HarbourPlace(int building)
{
    // A missing building answers 0, the same value for both links that use this function.
    const CBuilding* b = CBuildingMgr::GetBuilding(building);
    if (!b)
        return 0;
    return TradingRoleOf(building) ? b->m_iWorkingAreaPos : b->m_iPosition;
}

void InstallTrade()
{
    // The class id goes over as an address, so a value set after this call can still be read
    // through it.
    CBuildingMgr::SetRoleKind(CTradingBuildingRole::kKind,
                              {&CTradingBuildingRole::Create, &CTradingBuildingRole::m_iClassID});
    // A reference to the shared table: the assignments below change the services themselves, while
    // a copy would be lost at the end of this function.
    STradingRoleCalls& t = VehicleServices().Trading;
    // These five calls receive a building id, not a role, and look it up each time. If the
    // building is gone or has another role by then, the call does nothing.
    t.VehicleArrived = [](int building, int vehicle, int transport) {
        if (CTradingBuildingRole* r = TradingRoleOf(building))
            r->VehicleArrived(vehicle, transport);
    };
    t.VehicleArrivedAtTarget = [](int building, int vehicle, int transport) {
        if (CTradingBuildingRole* r = TradingRoleOf(building))
            r->VehicleArrivedAtTarget(vehicle, transport);
    };
    t.VehicleArriveCancel = [](int building, int vehicle, int transport) {
        if (CTradingBuildingRole* r = TradingRoleOf(building))
            r->VehicleArriveCancel(vehicle, transport);
    };
    t.RegisterIncomingTrader = [](int building, int vehicle, int transport, bool neutral) {
        if (CTradingBuildingRole* r = TradingRoleOf(building))
            r->RegisterIncomingTrader(vehicle, transport, neutral);
    };
    t.UnregisterIncomingTrader = [](int building, int vehicle, int transport) {
        if (CTradingBuildingRole* r = TradingRoleOf(building))
            r->UnregisterIncomingTrader(vehicle, transport);
    };
    // Position and approach share one function, so both questions get the same place.
    VehicleServices().BuildingShipPosition = &HarbourPlace;
    VehicleServices().BuildingShipApproach = &HarbourPlace;
    // The entry is found by chunk type and filled in place. It takes a function rather than an
    // object, so the trader is made only when someone asks for it.
    SSaveGameParticipant& trade = SaveGameParticipants()[ChunkType::kInternationalTrade];
    trade.Object = &TradeObject;
    trade.StateHash = &CInternationalTrader::StateHash;
    GameRunHooks().ReInitInternationalTrader = &CInternationalTrader::ReInit;
    GameStateHooks().FreeInternationalTrader = &CInternationalTrader::Free;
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
    // Ports and marketplaces, their vehicles and the trade between players.
    InstallTrade();
    // The lookout tower and the barracks.
    CBuildingMgr::SetRoleKind(CLookoutTowerRole::kKind, {&CLookoutTowerRole::Create, &CLookoutTowerRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CBarrackRole::kKind, {&CBarrackRole::Create, &CBarrackRole::m_iClassID});
    // The Zovi Vurud's buildings and the land rules they and the units call.
    CBuildingMgr::SetRoleKind(CDarkTempleRole::kKind, {&CDarkTempleRole::Create, &CDarkTempleRole::m_iClassID});
    CBuildingMgr::SetRoleKind(CDarkMushroomFarmRole::kKind,
                              {&CDarkMushroomFarmRole::Create, &CDarkMushroomFarmRole::m_iClassID});
    g_pDarkTribe = &g_cDarkTribe;
    // The guard towers and castles with their seams.
    InstallMilitaryRoleKinds();
    InstallMilitaryRoles();
    SVehicleServices& vehicles = VehicleServices();
    // The role is asked through the common interface without a test for a workshop, so the role
    // itself decides the answer; no building or no role means false.
    vehicles.WorkshopHasShipAmmo = [](int building, int good) {
        IBuildingRole* r = RoleOf(building);
        return r != nullptr && r->HasShipAmmo(good);
    };
    // 0 stands for no pile, also when the building or its role is missing.
    vehicles.WorkshopPileIdWithGood = [](int building, int good) {
        IBuildingRole* r = RoleOf(building);
        return r ? r->GetPileIdWithGood(good) : 0;
    };
    CBuildingMgr::SPlacementLinks& links = CBuildingMgr::s_sPlacementLinks;
    // The placement passes a role here rather than a building id. Only a construction site takes
    // the digging slot and its work, so another role is left untouched.
    links.m_pSetDiggingInfos = [](IBuildingRole& role, int slot, int work) {
        if (CBuildingSiteRole* site = SiteOf(role))
            site->SetDiggingInfos(slot, work);
    };
    links.m_pAddPlanHeight = [](IBuildingRole& role, int difference) {
        if (CBuildingSiteRole* site = SiteOf(role))
            site->AddPlanHeight(difference);
    };
}
