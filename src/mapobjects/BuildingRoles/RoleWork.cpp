/*
 * Holds the steps that several building roles share, as free functions working on the role and
 * building passed in. They cover the worker's arrival, job and pause, the making, locking and
 * drawing of piles, the dialog records, and saving and loading of pile id lists. Piles are held by
 * id and looked up at each use, so most functions skip an id whose pile is gone. The dialog
 * functions write into records that the caller then sends with SendRecord.
 */
#include "mapobjects/BuildingRoles/RoleWork.h"

#include <algorithm>

#include "baselib/EventTypes.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "main/IGfxManager.h"
#include "main/PlayerManager.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/GfxObjectInfo.h"
#include "mapobjects/IAnimatedEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

namespace RoleWork {

// Takes limit + 1 waits when the counter starts at 0. With limit 2 the calls see 0, 1 and 2 and
// each books 20 more ticks; the fourth sees 3, resets the counter for the next pause and sets
// state 3.
void Pause(IBuildingRole& role, CBuilding& b, int limit)
{
    if (role.m_uWaitCounter > limit) {
        role.m_uWaitCounter = 0;
        role.m_uState = 3;
        b.RegisterForLogicUpdate(1);
    } else {
        ++role.m_uWaitCounter;
        b.RegisterForLogicUpdate(kPauseStep);
    }
}

void TakeWorkerIn(IBuildingRole& role, CBuilding& b, int id, bool notify)
{
    // A further worker does not replace the inhabitant and raises no event, but he is still hidden
    // below. The role's fields are set before Notify, so observers already find the worker inside.
    if (!role.m_bWorkerInside) {
        role.m_uInhabitantId = static_cast<uint16_t>(id);
        role.m_bWorkerInside = 1;
        if (notify && (b.m_uFlags & CBuilding::kFlagWorking))
            b.Notify(CEntityEvent(EntityEventType::kStarted, 0, b.m_uId, 0, 0));
    }
    if (IEntity* u = CMapObjectMgr::GetEntity(id))
        u->m_uFlags = (u->m_uFlags & ~kUnitShown) | kUnitInside;
}

void SendJob(const IBuildingRole& role, const SBuildingInfos* info, int target, int index)
{
    // A missing record or an index outside the product list gives job list 0; the event is sent
    // all the same.
    const int jobs = info && index >= 0 && static_cast<size_t>(index) < info->m_vProducts.size()
                         ? info->m_vProducts[static_cast<size_t>(index)]
                         : 0;
    IEntity* e = CMapObjectMgr::GetEntity(role.m_uInhabitantId);
    // The kind test must come before the cast, because an id can name an entity that is not an
    // animated one.
    if (e && e->m_uKind == 1)
        static_cast<IAnimatedEntity*>(e)->SetEvent(CEntityEvent(EntityEventType::kDoJobList, 0, 0, jobs, target));
}

void LockPiles(const std::vector<uint16_t>& piles, bool lock)
{
    for (uint16_t id : piles)
        if (CPile* p = CPileMgr::PileAt(id))
            p->m_uFlags = lock ? p->m_uFlags | kPileLocked : p->m_uFlags & ~kPileLocked;
}

int AddBuildingPile(CBuilding& b, const SPileInfo& d, bool extras)
{
    const int id = extras ? g_cPileMgr.AddPile(b.X() + d.m_iDX, b.Y() + d.m_iDY, d.m_uGood, 0, d.m_uRoleKind,
                                               d.m_uGfxVariant, d.m_uPatchMode, d.m_iPatchX, d.m_iPatchY)
                          : g_cPileMgr.AddPile(b.X() + d.m_iDX, b.Y() + d.m_iDY, d.m_uGood, 0, d.m_uRoleKind);
    if (CPile* p = CPileMgr::PileAt(id)) {
        p->SetBuildingId(b.m_uId);
        // Patch mode 1 means PilePatches draws the pile as part of its building, so its own
        // picture is switched off to avoid drawing it twice.
        if (extras && d.m_uPatchMode == 1)
            p->m_uFlags &= ~kUnitShown;
    }
    return id;
}

void StandardImage(IBuildingRole& role, CBuilding& b, SGfxObjectInfo& info)
{
    if (g_pGfxManager) {
        SBuildingFX fx;
        for (int i = 0; i < SBuildingFX::kSlots; ++i)
            fx.m_aSlots[i] = {role.m_aAnimFrames[i].m_iAnimation, role.m_aAnimFrames[i].m_iFrame};
        g_pGfxManager->GetBuildingGfxInfo(info, b.Race(), b.m_uBuildingType, 1, &fx);
        if (role.m_uEffect != 0)
            g_pGfxManager->GetEffectGfxInfo(info, role.m_uEffect, 0, role.m_uEffectFrame);
    }
    const int player = b.Player();
    // An owner outside the player slots leaves the colour as the caller set it.
    if (player >= 0 && player < CPlayerManager::kSlots)
        info.m_uColor = static_cast<uint32_t>(CPlayerManager::m_cPlayerInfos[player].m_iColor);
    role.MiniFlag(info, player);
    if (role.m_bWorkerInside)
        IBuildingRole::UnitPatch(info, SGfxObjectInfo::kFirstUnitPatch, role.m_uInhabitantId);
}

void PilePatches(SGfxObjectInfo& info, std::initializer_list<const std::vector<uint16_t>*> lists)
{
    // Counts only the patches drawn, so skipped piles leave no gaps between them.
    int slot = 0;
    for (const std::vector<uint16_t>* list : lists)
        for (uint16_t id : *list) {
            const CPile* p = CPileMgr::PileAt(id);
            if (!p || p->m_uPatchMode != 1)
                continue;
            // Patches from kFirstUnitPatch on belong to units; StandardImage puts the worker
            // there. Piles that no longer fit are left out, including those of later lists.
            if (slot >= SGfxObjectInfo::kFirstUnitPatch)
                return;
            p->GetPatchGfx(info.m_aPatches[slot++]);
        }
}

void FillCommon(CBuildingInfo& r, const IBuildingRole& role, const CBuilding& b, int kind)
{
    r.m_iInfoKind = kind;
    r.m_uBuildingType = b.m_uBuildingType;
    r.m_uRace = static_cast<uint8_t>(b.Race());
    r.m_uWorkerPresent = role.m_bWorkerInside;
    r.m_uConstant = 1;
    r.m_uSwitchedOn = (b.m_uFlags & CBuilding::kFlagWorking) ? 1 : 0;
    r.m_uWorkingArea = 0;
    r.m_uSites = static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b.Player(), b.m_uType, CBuildingMgr::SITES));
    r.m_uFinished =
        static_cast<uint8_t>(g_cBuildingMgr.GetNumberOfBuildings(b.Player(), b.m_uType, CBuildingMgr::FINISHED));
    // Written only with a worker inside, so the record must be cleared beforehand or the type from
    // an earlier dialog would stay in it.
    if (role.m_bWorkerInside && role.m_pInfo)
        r.m_iWorkerType = role.m_pInfo->m_iWorkerType;
}

CResourceUpgradeInfo& BeginUpgradeDialog(IBuildingRole& role, CBuilding& b, int kind)
{
    // One global record serves all these dialogs, so the next call overwrites what the returned
    // reference shows.
    CResourceUpgradeInfo& r = g_cResourceUpgradeInfo;
    r.Clear();
    FillCommon(r, role, b, kind);
    return r;
}

void FillSlots(CResourceUpgradeInfo::SSlot* slots, int n, const std::vector<uint16_t>& piles, bool free)
{
    // Slot i belongs to pile i. A pile that is gone leaves its slot untouched instead of moving
    // the later ones up. Negative amounts become 0 before the narrowing to 8 bits, where -1 would
    // turn into 255.
    for (size_t i = 0; i < piles.size() && static_cast<int>(i) < n; ++i)
        if (const CPile* p = CPileMgr::PileAt(piles[i]))
            slots[i] = {p->m_uGood, static_cast<uint8_t>(std::max(0, free ? p->FreeGoods() : p->Amount()))};
}

void SendRecord(CInfoExchange& r, bool refresh, bool sideBar)
{
    if (!VehicleServices().SendGuiEvent)
        return;
    const uint32_t type = sideBar ? (refresh ? EventType::kRefreshSideBar : EventType::kOpenSideBar)
                                  : (refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu);
    VehicleServices().SendGuiEvent(static_cast<int>(type), &r);
}

void LoadIds(IJ6Chunk& c, std::vector<uint16_t>& ids, size_t max)
{
    const uint32_t n = CPersistence::LOAD_UINT32(c);
    // Checked before the resize, so a damaged count cannot cause a huge allocation.
    if (n > max)
        throw CJ6InvalidMapException("building role: more piles than a record holds");
    ids.resize(n);
    for (uint16_t& id : ids)
        id = CPersistence::LOAD_UINT16(c);
}

int PileDefinitions(const SBuildingInfos* info, int pileRoleKind)
{
    int n = 0;
    // Bounded by the array size as well as by the record's own count, so a larger count cannot
    // read past the definitions.
    if (info)
        for (int i = 0; i < info->m_iPileCount && i < SBuildingInfosFixed::kMaxPiles; ++i)
            n += info->m_aPiles[i].m_uRoleKind == pileRoleKind ? 1 : 0;
    return n;
}

// The piles must be loaded and bound to their buildings before this runs, since it looks each one
// up. An id of 0 is accepted but still counts towards the expected number.
void CheckLoadedPiles(const CBuilding& b, const std::vector<uint16_t>& piles, int expected)
{
    if (static_cast<int>(piles.size()) != expected)
        throw CJ6InvalidMapException("building role: piles unlike its record");
    for (uint16_t id : piles) {
        const CPile* p = CPileMgr::PileAt(id);
        if (id != 0 && (!p || p->m_uBuildingId != b.m_uId))
            throw CJ6InvalidMapException("building role: a pile that is not its own");
    }
}

void StoreIds(IJ6Chunk& c, const std::vector<uint16_t>& ids)
{
    // The order and widths must match LoadIds: a 32-bit count, then 16 bits for each id, zeros
    // included so that the places in the list survive.
    CPersistence::SAVE_UINT32(c, static_cast<uint32_t>(ids.size()));
    for (uint16_t id : ids)
        CPersistence::SAVE_UINT16(c, id);
}

void MarkEnsign(const CBuilding& b, const SBuildingInfos* info)
{
    if (!info || !g_cWorld.HasLayers())
        return;
    const int x = b.X() + info->m_iEnsignDX, y = b.Y() + info->m_iEnsignDY;
    if (!g_cWorld.IsOnMap(x, y))
        return;
    const int i = g_cWorld.WorldIdx(x, y);
    uint8_t& wear = g_cWorld.m_pWalkWear->m_pData[i];
    // The element's walk counter is taken out and put back, so only the cost class changes.
    wear = WalkWear(WalkCounter(wear), MOVE_COST_PILE_OR_BUILDING);
    g_cWorld.m_pFlags->m_pData[i] |= WORLD_FLAG_PILE_OR_BUILDING;
}

} // namespace RoleWork
