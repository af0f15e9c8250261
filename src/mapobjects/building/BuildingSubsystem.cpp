/*
 * Connects the building manager and the building roles to the rest of the game through function
 * pointers and one interface object, all put in place by the install function at the end. Requests
 * arrive with a building id, which is resolved to a building, then to its role and, where needed,
 * to a special kind of role such as trading or workshop. An id that leads nowhere gets a neutral
 * answer (0, -1, null or false) or is ignored. The adapters hold no game state themselves; it
 * stays in the manager, the buildings and their roles.
 */
#include "mapobjects/building/BuildingSubsystem.h"

#include "baselib/ChunkTypes.h"
#include "logic/IBuildingMgr.h"
#include "logic/InfoRecords.h"
#include "main/GameRunHooks.h"
#include "main/SaveGameParticipants.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "mapobjects/building/ISiteRole.h"
#include "mapobjects/building/IDarkTempleRole.h"
#include "mapobjects/building/IStorageBuildingRole.h"
#include "mapobjects/building/ITradingBuildingRole.h"
#include "mapobjects/building/IWorkshopBuildingRole.h"
#include "world/WorldServices.h"

namespace {

bool LoadBuildingInfo()
{
    return g_cBuildingInfoMgr.LoadInfo(false);
}

void LoadBuildingData(J6::CMapFile& file, int chunk)
{
    g_cBuildingMgr.LoadBuildingData(file, chunk);
}

IJ6ChunkObject* BuildingObject()
{
    return &g_cBuildingMgr;
}

uint64_t BuildingHash()
{
    return g_cBuildingMgr.StateHash();
}

void AttachToBuilding(int building, int observer)
{
    // An id without a building is ignored, and as nothing is returned the caller cannot tell that
    // no observer was attached.
    if (CBuilding* b = CBuildingMgr::GetBuilding(building))
        b->Attach(observer);
}

// Another entity answers its own position.
int EnsignPosition(int building)
{
    if (const CBuilding* b = CBuildingMgr::GetBuilding(building))
        return b->m_iEnsignPos;
    const IEntity* e = CMapObjectMgr::GetEntity(building);
    // Positions are packed with x in the low and y in the high 16 bits, so the 0 for an unknown id
    // reads the same as element (0, 0).
    return e ? e->m_iPosition : 0;
}

void DestroyBuildingOnElement(int x, int y, int mode)
{
    g_cBuildingMgr.DestroyBuilding(x, y, mode);
}

IBuildingRole* RoleOf(int building)
{
    const CBuilding* b = CBuildingMgr::GetBuilding(building);
    // Null means either no building under this id or a building without a role, so callers test
    // the result before use.
    return b ? b->Role() : nullptr;
}

template <class Role>
Role* RoleAs(int building)
{
    // A dynamic_cast of a null pointer gives null, so a missing building, a missing role and a
    // role of another kind all end in the same answer.
    return dynamic_cast<Role*>(RoleOf(building));
}

IStorageBuildingRole* StorageOf(int building)
{
    IBuildingRole* r = RoleOf(building);
    // Asks the role for its storage part instead of casting the role, which lets a role answer
    // with an object other than itself, or with null.
    return r ? r->StorageRole() : nullptr;
}

// The logic's view of the manager: demolition by a future event, the
// clean-up at the end of a game, and what the economy asks of buildings.
class CLogicBuildingMgr : public IBuildingMgr {
public:
    static constexpr int kEyeCatcherBar = 462;
    // The lookup by id must return this very object. An entity that is not a building, or that is
    // no longer the one known under its id, is left alone, and its role is not asked.
    void CrushBuilding(IEntity& building) override
    {
        // The role may refuse (a tower under attack warns its owner): the
        // order is then dropped.
        if (CBuilding* b = CBuildingMgr::GetBuilding(building.m_uId); b == &building && b->TryCrushBuilding())
            b->CrushBuilding();
    }
    void Clear() override { g_cBuildingMgr.Clear(); }
    int GetPileIdWithGood(int building, int good) const override
    {
        const IBuildingRole* r = RoleOf(building);
        // 0 stands for no pile; the caller cannot tell from it whether the building, the role or
        // the pile was missing.
        return r ? r->GetPileIdWithGood(good) : 0;
    }
    int GetPileIdWithNeedForGood(int building, int good) const override
    {
        const IBuildingRole* r = RoleOf(building);
        return r ? r->GetPileIdWithNeedForGood(good) : 0;
    }
    int GetNextFreePile(int building) override
    {
        IStorageBuildingRole* s = StorageOf(building);
        return s ? s->GetNextFreePile() : 0;
    }
    void ReserveFreePile(int building, int good, int pile) override
    {
        // Without a storage role nothing is reserved and nothing is reported.
        if (IStorageBuildingRole* s = StorageOf(building))
            s->ReserveFreePile(good, pile);
    }
    int GetStoragePileForGood(int building, int good) override
    {
        IBuildingRole* r = RoleOf(building);
        return r ? r->GetStoragePileForGood(good) : 0;
    }
    int GetNumberOfBuildings(int player, int type, int what) const override
    {
        return g_cBuildingMgr.GetNumberOfBuildings(player, type, what);
    }
    int GetFirstBuildingId(int player, int type) const override { return g_cBuildingMgr.GetFirstBuildingId(player, type); }
    int GetNextBuildingId(int building) const override
    {
        const CBuilding* b = CBuildingMgr::GetBuilding(building);
        // Follows the link stored in the building. An id that no longer names a building gives 0,
        // just like a building without a successor, so a walk that may remove buildings has to
        // fetch the next id before removing the current one.
        return b ? b->m_uNextBuilding : 0;
    }
    bool GetSitePriority(int building, SSitePriority& out) const override
    {
        const auto* s = dynamic_cast<const ISiteRole*>(RoleOf(building));
        // On false the output record is left untouched, so the caller must not read it.
        if (!s)
            return false;
        s->GetSitePriority(out);
        return true;
    }

    bool SetWorkingArea(int building, int position) override
    {
        CBuilding* b = CBuildingMgr::GetBuilding(building);
        if (!b || !b->Role())
            return false;
        // The position is stored before the role is told: WorkingAreaChanged takes no argument, so
        // a role that wants the new centre has to find it in the building.
        b->m_iWorkingAreaPos = position;
        b->Role()->WorkingAreaChanged();
        return true;
    }
    bool SwitchBuilding(int building) override
    {
        CBuilding* b = CBuildingMgr::GetBuilding(building);
        if (!b || !b->Role())
            return false;
        b->Role()->Switch();
        // Filled after the switch, so that the dialog shows the new state and not the one before
        // the click.
        b->Role()->FillDialog(b, true);
        return true;
    }
    bool SwitchSitePriority(int building) override
    {
        CBuilding* b = CBuildingMgr::GetBuilding(building);
        // The cast is just a test and also fails for a null role. The call below goes through the
        // base interface, so this line is what limits the order to construction sites.
        if (!b || !dynamic_cast<ISiteRole*>(b->Role()))
            return false;
        b->Role()->SwitchPriority();
        b->Role()->FillDialog(b, true);
        return true;
    }
    bool FillDialog(int building, bool refresh) override
    {
        CBuilding* b = CBuildingMgr::GetBuilding(building);
        if (!b || !b->Role())
            return false;
        b->Role()->FillDialog(b, refresh);
        return true;
    }
    int GetBuildingRoleKind(int building) const override
    {
        IBuildingRole* r = RoleOf(building);
        // 0 is also the kind that CBuilding::Store writes for a building without a role.
        return r ? r->GetBuildingRole() : 0;
    }
    int EnsignWorldIdx(int building) const override
    {
        const CBuilding* b = CBuildingMgr::GetBuilding(building);
        // World index 0 is the valid element (0, 0), so a missing building is reported as -1.
        return b ? b->EnsignWorldIdx() : -1;
    }
    bool IsTradingBuilding(int building) const override { return RoleAs<ITradingBuildingRole>(building) != nullptr; }
    bool IsPossibleTradeTarget(int building, int target) const override
    {
        const auto* t = RoleAs<ITradingBuildingRole>(building);
        return t && t->IsPossibleTradeTarget(target);
    }
    bool SetTradeTarget(int building, int target) override
    {
        return Forward<ITradingBuildingRole>(building, [&](auto& t) { t.SetTradeTarget(target); });
    }
    bool TransportGood(int building, int good, int amount) override
    {
        return Forward<ITradingBuildingRole>(building, [&](auto& t) { t.TransportGood(good, amount); });
    }
    bool TradeWith(int building, int player) override
    {
        return Forward<ITradingBuildingRole>(building, [&](auto& t) { t.TradeWith(player); });
    }
    bool TradeGood(int building, int good) override
    {
        return Forward<ITradingBuildingRole>(building, [&](auto& t) { t.TradeGood(good); });
    }
    bool ChangeTradeStatus(int building, int player, bool on) override
    {
        return Forward<ITradingBuildingRole>(building, [&](auto& t) { t.ChangeTradeStatus(player, on); });
    }
    bool SwitchGood(int building, int good, int on) override
    {
        // Goes by the role's class and not by StorageRole(), as the pile calls above do: the role
        // itself must derive from IStorageBuildingRole to take this order.
        return Forward<IStorageBuildingRole>(building, [&](auto& s) { s.SwitchGood(good, on); });
    }
    bool TakeVehicleOrder(int building, int vehicleType, int value) override
    {
        return Forward<IWorkshopBuildingRole>(building, [&](auto& w) { w.TakeOrder(vehicleType, value); });
    }
    bool CancelCurrentProduction(int building) override
    {
        return Forward<IWorkshopBuildingRole>(building, [&](auto& w) { w.CancelCurrentProduction(); });
    }
    bool TakeDarkTempleOrder(int building, int homlingType, int delta) override
    {
        return Forward<IDarkTempleRole>(building, [&](auto& d) { d.TakeOrder(homlingType, delta); });
    }
    int CheckForBuild(int x, int y, int player, int type, int mode) override
    {
        return g_cBuildingMgr.CheckForBuild(x, y, player, type, mode);
    }
    int GetNextBuilding(int player, int type) override
    {
        const CBuilding* b = g_cBuildingMgr.GetNextBuilding(player, type);
        return b ? b->m_uId : 0;
    }
    void NotifySelected(int building) override
    {
        if (IBuildingRole* r = RoleOf(building))
            r->NotifySelected();
    }
    // The menu asks the player; the role is asked when the order is carried
    // out, in step on every machine, so its warning comes once.
    void TryCrushBuilding(int) override {}
    bool IsMine(int type) const override { return CBuildingMgr::IsMine(type); }
    int CheckForBuildInWater(int x, int y, int player, int type) override
    {
        return g_cBuildingMgr.CheckForBuildInWater(x, y, player, type);
    }
    void ShowWorkingArea(int building, int x, int y) override { g_cBuildingMgr.ShowWorkingArea(building, x, y); }
    bool IsGoodWorkingAreaCenter(int building, int& x, int& y) const override
    {
        return g_cBuildingMgr.IsGoodWorkingAreaCenter(building, x, y);
    }
    int WorkingAreaCenter(int building) const override
    {
        const CBuilding* b = CBuildingMgr::GetBuilding(building);
        // This is the packed position as stored, not a world index like the one EnsignWorldIdx
        // returns, although both use -1 for a missing building.
        return b ? b->m_iWorkingAreaPos : -1;
    }
    void FillBuildingAmount(CInfoExchange* record, bool refresh, bool local) override
    {
        // A null record or one of another type fails the cast and is left unfilled.
        if (auto* menu = dynamic_cast<SBuildingMenu*>(record))
            g_cBuildingMgr.FillBuildingAmount(*menu, refresh, local);
    }
    void FillSideBar(int bar, CInfoExchange* record, bool refresh, int parameter) override
    {
        // The eye-catcher bar is the manager's own; the others are the roles',
        // each forwarder finding the role of the building in the parameter.
        if (auto* eye = dynamic_cast<CEyeCatcherBarInfo*>(record); eye && bar == kEyeCatcherBar)
            g_cBuildingMgr.FillEyeCatcherSideBar(*eye, refresh, parameter);
        // The ids in the table are distinct and 462 is not among them, so at most one filler runs,
        // and none after the eye-catcher bar. A negative bar number turns into a huge unsigned one
        // and matches nothing.
        for (const SRoleBar& b : kRoleBars)
            if (static_cast<uint32_t>(bar) == b.m_uId)
                b.m_pfnFill(record, refresh, parameter);
    }

private:
    // A selected building's side bar by the GUI id that opens it.
    struct SRoleBar {
        uint32_t m_uId;
        // A plain function pointer is enough because the fillers are static members of
        // CBuildingMgr. They receive the record uncast, so checking its type is left to them.
        void (*m_pfnFill)(CInfoExchange* record, bool refresh, int building);
    };
    static constexpr SRoleBar kRoleBars[] = {
        {456, &CBuildingMgr::FillToolSideBar},
        {457, &CBuildingMgr::FillWeaponSideBar},
        {459, &CBuildingMgr::FillGoodsOutSideBar},
        {460, &CBuildingMgr::FillTradeSideBar},
        {461, &CBuildingMgr::FillStorageSideBar},
        {463, &CBuildingMgr::FillAddVehicleSideBar},
        {455, &CBuildingMgr::FillAddSoldierSideBar},
    };

    // Finds the role of the wanted kind and runs the call on it. True means that such a role was
    // found and called, not that it accepted the order: the result of the call itself is not
    // looked at.
    template <class Role, class Call>
    static bool Forward(int building, Call call)
    {
        Role* r = RoleAs<Role>(building);
        if (!r)
            return false;
        call(*r);
        return true;
    }
};

// Has static storage because g_pBuildingMgr keeps a bare pointer to it after the install function
// has returned.
CLogicBuildingMgr s_cLogicBuildingMgr;

} // namespace

// Must run before a building is created or a game is loaded, since the other parts reach the
// buildings through the pointers set here.
void InstallBuildingSubsystem()
{
    // CBuilding::Info() returns null while this pointer is unset, and a building constructed then
    // would get its door and ensign on its own element.
    g_pBuildingInfoTable = &g_cBuildingInfoMgr;
    SGameRunHooks& h = GameRunHooks();
    h.LoadBuildingInfo = &LoadBuildingInfo;
    h.LoadBuildingData = &LoadBuildingData;
    // A reference into the participants' table, so the two assignments below change the table's
    // own entry and not a copy.
    SSaveGameParticipant& buildings = SaveGameParticipants()[ChunkType::kBuildings];
    buildings.Object = &BuildingObject;
    buildings.StateHash = &BuildingHash;
    WorldServices().DestroyBuilding = &DestroyBuildingOnElement;
    VehicleServices().BuildingAttach = &AttachToBuilding;
    VehicleServices().BuildingEnsign = &EnsignPosition;
    g_pBuildingMgr = &s_cLogicBuildingMgr;
}
