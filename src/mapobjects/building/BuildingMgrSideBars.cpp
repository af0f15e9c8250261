// The side bars of single buildings: the manager finds the role that
// fills the bar and hands it the record.
#include "logic/InfoRecords.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBarrackRole.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/IProductionBuildingRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "mapobjects/building/ITradingBuildingRole.h"
#include "mapobjects/building/IWorkshopBuildingRole.h"

namespace {

// The record as the bar's class and the building's role as the bar's
// interface; nothing when either is something else.
template <class Role, class Record, class Fill>
void Forward(CInfoExchange* record, int building, Fill fill)
{
    // An id without a building leads to a null role, so the fill is skipped rather than failing.
    const CBuilding* b = CBuildingMgr::GetBuilding(building);
    // A building without a role also ends up null here, since dynamic_cast passes a null pointer
    // through.
    auto* role = b ? dynamic_cast<Role*>(b->Role()) : nullptr;
    auto* r = dynamic_cast<Record*>(record);
    // Both casts must succeed. The fill runs here, before Forward returns, so the role and record
    // references need not outlive the call.
    if (role && r)
        fill(*role, r);
}

} // namespace

// As with the other bars below, a building or record of the wrong class leaves the record
// untouched, and the caller gets no sign of it.
void CBuildingMgr::FillAddVehicleSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<IWorkshopBuildingRole, CAddVehicleBarInfo>(
        record, building, [refresh](IWorkshopBuildingRole& w, CAddVehicleBarInfo* r) { w.FillAddVehicleSideBar(r, refresh); });
}

void CBuildingMgr::FillStorageSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<IStorageBuildingRole, CStorageSideBarInfo>(
        record, building, [refresh](IStorageBuildingRole& s, CStorageSideBarInfo* r) { s.FillStorageSideBar(r, refresh); });
}

// This bar and the goods-out bar go to the same trading role; the record's class keeps them apart,
// so a goods-out record handed in here is ignored.
void CBuildingMgr::FillTradeSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<ITradingBuildingRole, CPortGoodsTradeBarInfo>(
        record, building, [refresh](ITradingBuildingRole& t, CPortGoodsTradeBarInfo* r) { t.FillTradeSideBar(r, refresh); });
}

void CBuildingMgr::FillGoodsOutSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<ITradingBuildingRole, CPortGoodsOutBarInfo>(
        record, building, [refresh](ITradingBuildingRole& t, CPortGoodsOutBarInfo* r) { t.FillGoodsOutSideBar(r, refresh); });
}

// Weapons and tools share the production role interface, so the cast does not tell a weapon maker
// from a tool maker; that is left to the role.
void CBuildingMgr::FillWeaponSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<IProductionBuildingRole, CWeaponSideBarInfo>(
        record, building, [refresh](IProductionBuildingRole& p, CWeaponSideBarInfo* r) { p.FillWeaponSideBar(r, refresh); });
}

void CBuildingMgr::FillToolSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<IProductionBuildingRole, CAddToolSideBarInfo>(
        record, building, [refresh](IProductionBuildingRole& p, CAddToolSideBarInfo* r) { p.FillToolSideBar(r, refresh); });
}

// A new bar follows the same pattern: name the role interface and the record class, and let the
// lambda carry refresh to the role's own fill method.
void CBuildingMgr::FillAddSoldierSideBar(CInfoExchange* record, bool refresh, int building)
{
    Forward<IBarrackRole, CAddSoldierSideBarInfo>(
        record, building, [refresh](IBarrackRole& b, CAddSoldierSideBarInfo* r) { b.FillAddSoldierSideBar(r, refresh); });
}
