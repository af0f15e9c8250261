/*
 * Executes the players' logic commands against the game state of the moment. Process checks the
 * payload's shape and the sender, Execute splits the two 32-bit parameters and picks the case, and
 * the static lookups turn ids into entities or sectors, giving null when the kind, state or owner
 * does not fit. What passes goes on to a manager, a sector or the entity itself. Ids are looked up
 * afresh for each command, and no pointer is kept between commands. The payload must outlive
 * Execute, since the id lists point into it.
 */
#include "logic/NetInputProcessor.h"

#include "Pathing/Tiles.h"
#include "baselib/EventTypes.h"
#include "baselib/Evn_Logic.h"
#include "logic/EcoSector.h"
#include "logic/EcoSectorMgr.h"
#include "logic/EconomyTypes.h"
#include "logic/IBuildingMgr.h"
#include "logic/IEffects.h"
#include "logic/IHomlingMgr.h"
#include "logic/Logic.h"
#include "logic/PlayerMagicData.h"
#include "main/PlayerManager.h"
#include "main/SoundIds.h"
#include "mapobjects/BuildingInfos.h"
#include "mapobjects/BuildingTypes.h"
#include "mapobjects/Cart.h"
#include "mapobjects/Catapult.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/RaceTypes.h"
#include "mapobjects/VehicleMgr.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"

IHomling* HomlingOf(IEntity* entity);

namespace {

CNetInputProcessor s_cNetInputProcessor;

constexpr int kHomlingPriest = 45;
constexpr int kSelectionKindSpecialists = 7;
constexpr int kEntityEventSpell = 3;
constexpr int kEntityEventFillTower = 18;
constexpr int kEntityEventEmptyTower = 19;

// The shift is unsigned, so the result is 0 to 65535 and never negative; guards on a high or low
// half thus need no test below 0.
int Hi(uint32_t v)
{
    return static_cast<int>(v >> 16);
}
int Lo(uint32_t v)
{
    return static_cast<int>(v & 0xFFFF);
}
bool ValidGood(int good)
{
    return good >= 1 && good <= CNetInputProcessor::kMaxGood;
}
bool ValidPlayer(int player)
{
    return player >= 1 && player <= CPlayerManager::m_iNumberOfPlayer;
}
// A position packs y in the high half and x in the low half: 0x0014000A is x 10, y 20.
bool OnMap(uint32_t position)
{
    return g_cWorld.IsOnMap(Lo(position), Hi(position));
}
void RequestRefresh()
{
    if (g_pLogic)
        g_pLogic->m_bRefreshPending = 1;
}
bool RefreshesDialog(uint32_t type)
{
    namespace E = EventType;
    return type == E::kCmdTransportGoods || type == E::kCmdUnitReservation || type == E::kCmdUrgentProduction ||
           type == E::kCmdSpecialistProduction || type == E::kCmdVehicleProduction ||
           type == E::kCmdStorageGoodSwitch || type == E::kCmdUnitProduction;
}
bool HasKind(const IEntity* e, int kinds)
{
    return e && (e->m_uKind & kinds) != 0;
}
bool OwnedBy(const IEntity* e, int player)
{
    return e && e->OwnerPlayer() == player;
}

// The payload's ids, or none unless the command carries a well-formed one.
struct SIds {
    const uint16_t* m_pIds = nullptr;
    int m_iCount = 0;
};

// Process refuses a payload on a command of another type, so a new command with ids has to be
// added here.
bool CarriesIds(uint32_t type)
{
    return type == EventType::kCmdSendTo || type == EventType::kCmdMorphToCarrier ||
           type == EventType::kCmdDefineGroup;
}

SIds IdsOf(const CEvn_Logic& c)
{
    SIds ids;
    if (c.m_pPayload && c.m_usPayloadSize > 0) {
        ids.m_pIds = reinterpret_cast<const uint16_t*>(c.m_pPayload);
        ids.m_iCount = c.m_usPayloadSize / 2;
    }
    return ids;
}

void SendTo(const CEvn_Logic& c, const SIds& ids)
{
    if (!g_pGroupMgr || ids.m_iCount == 0)
        return;
    // Process lets through at most 200 payload bytes, which is 100 ids, so the filtered list
    // cannot overflow this array.
    uint16_t own[CNetInputProcessor::kMaxPayloadIds];
    int n = 0;
    for (int i = 0; i < ids.m_iCount; ++i)
        if (OwnedBy(CMapObjectMgr::GetEntity(ids.m_pIds[i]), c.m_ucPlayer))
            own[n++] = ids.m_pIds[i];
    if (n == 0)
        return;
    const uint32_t p = c.m_uiWParam;
    // All ones is let through without the map test; another position must lie on the map.
    if (p != 0xFFFFFFFFu && !OnMap(p))
        return;
    g_pGroupMgr->SendGroupCommand(n, own, Lo(p), static_cast<int16_t>(Hi(p)), static_cast<int>(c.m_uiLParam));
}

void MorphToCarrier(const CEvn_Logic& c, const SIds& ids)
{
    for (int i = 0; i < ids.m_iCount; ++i) {
        IEntity* e = CNetInputProcessor::GetReadyHomlingPtr(ids.m_pIds[i]);
        if (!OwnedBy(e, c.m_ucPlayer) || (e->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) ||
            (e->m_uFlags & ENTITY_FLAG_SELECTION_KIND) != kSelectionKindSpecialists || !g_cWorld.IsOnMap(e->X(), e->Y()))
            continue;
        const int sector = CTiles::EcoSectorIdAt(g_cWorld.WorldIdx(e->X(), e->Y()));
        const CEcoSector* s = g_cESMgr.GetEcoSector(sector);
        // The unit has to stand in a sector of the sender; an id of 0 or below counts as no
        // sector.
        if (sector <= 0 || !s || s->m_uPlayer != c.m_ucPlayer)
            continue;
        if (IHomling* h = HomlingOf(e))
            h->ChangeType(EconomyTypes::kHomlingCarrier, true, false);
    }
}

// Replaces the group's content. An empty list returns before the detach and leaves the old group
// as it is, while a list whose units all fail the test leaves the group empty.
void DefineGroup(const CEvn_Logic& c, const SIds& ids)
{
    if (!g_pGroupMgr || ids.m_iCount == 0)
        return;
    const int group = static_cast<int>(c.m_uiWParam);
    g_pGroupMgr->DetachAllEntitiesFromGroup(c.m_ucPlayer, group);
    for (int i = 0; i < ids.m_iCount; ++i) {
        const IEntity* e = CMapObjectMgr::GetEntity(ids.m_pIds[i]);
        if (!e || !(e->m_uFlags & ENTITY_FLAG_READY) || !OwnedBy(e, c.m_ucPlayer))
            continue;
        // Leaving the other groups first keeps a unit in one group at a time; an id listed twice
        // is simply detached and attached again.
        g_pGroupMgr->DetachEntityFromAllGroups(e->m_uId);
        g_pGroupMgr->AttachEntity(c.m_ucPlayer, group, e->m_uId);
    }
}

// The sender's wheeler is removed unless it is already dying; the cast turns away an entity of the
// two kinds that is not a CWheeler object.
void DestroyWarMachine(int id, int player)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!HasKind(e, ENTITY_KIND_WHEELER | ENTITY_KIND_SHIP) || (e->m_uFlags & ENTITY_FLAG_DYING) ||
        !OwnedBy(e, player) || !dynamic_cast<CWheeler*>(e))
        return;
    // The effect takes its place from the entity, so it has to be started before the vehicle is
    // deleted.
    if (g_pLogic)
        g_pLogic->Effects()->AddEffect(EFFECT_CRUSHSMALL, SOUND_AMB_CRUSHSMALLHOUSE, e->X(), e->Y(), 0, 0, false);
    g_cVehicleMgr.DeleteVehicle(id);
}

// The building of P (or P.hi) when it is an alive building of the sender.
IEntity* SendersBuilding(int id, int player)
{
    return CNetInputProcessor::GetAliveBuildingPtrOfPlayer(id, player);
}

} // namespace

INetInputProcessor* g_pNetInputProcessor = &s_cNetInputProcessor;

IEntity* CNetInputProcessor::GetReadyHomlingPtr(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return HasKind(e, ENTITY_KIND_HOMLING) && (e->m_uFlags & ENTITY_FLAG_READY) ? e : nullptr;
}

IEntity* CNetInputProcessor::GetReadyHomlingPtrOfType(int id, int type)
{
    IEntity* e = GetReadyHomlingPtr(id);
    return e && e->m_uType == type ? e : nullptr;
}

// Dying is the only state refused, so a building site passes too; the site priority command
// depends on that.
IEntity* CNetInputProcessor::GetAliveBuildingPtr(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return HasKind(e, ENTITY_KIND_BUILDING) && !(e->m_uFlags & ENTITY_FLAG_DYING) ? e : nullptr;
}

IEntity* CNetInputProcessor::GetAliveBuildingPtrOfPlayer(int id, int player)
{
    IEntity* e = GetAliveBuildingPtr(id);
    return OwnedBy(e, player) ? e : nullptr;
}

IEntity* CNetInputProcessor::GetReadyVehiclePtr(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return HasKind(e, ENTITY_KIND_WHEELER | ENTITY_KIND_SHIP) && (e->m_uFlags & ENTITY_FLAG_READY) ? e : nullptr;
}

CCart* CNetInputProcessor::GetReadyCartPtr(int id)
{
    return dynamic_cast<CCart*>(GetReadyVehiclePtr(id));
}

CEcoSector* CNetInputProcessor::GetEcoSectorPtrOfPlayer(int sector, int player)
{
    if (sector <= 0)
        return nullptr;
    CEcoSector* s = g_cESMgr.GetEcoSector(sector);
    return s && s->m_uPlayer == player ? s : nullptr;
}

// Goes by the ensign's element rather than by the building's own position. The index is checked
// against the map size before the sector lookup, so a negative or too large one gives null.
CEcoSector* CNetInputProcessor::GetBuildingEcoSectorPtr(const IEntity* building)
{
    if (!building || !g_pBuildingMgr)
        return nullptr;
    const int idx = g_pBuildingMgr->EnsignWorldIdx(building->m_uId);
    if (idx < 0 || idx >= static_cast<int>(g_cWorld.Width() * g_cWorld.Height()))
        return nullptr;
    const int sector = CTiles::EcoSectorIdAt(idx);
    return sector != 0 ? g_cESMgr.GetEcoSector(sector) : nullptr;
}

void CNetInputProcessor::Process(CEvn_Logic& command)
{
    // An empty payload must come with a null pointer. Otherwise the type has to carry ids and the
    // size has to be even and at most 200: 6 bytes pass, 7 and 202 do not.
    const bool wellFormed = command.m_usPayloadSize == 0
                                ? command.m_pPayload == nullptr
                                : CarriesIds(command.m_uiType) && command.m_pPayload &&
                                      command.m_usPayloadSize % 2 == 0 &&
                                      command.m_usPayloadSize <= 2 * kMaxPayloadIds;
    if (wellFormed && ValidPlayer(command.m_ucPlayer))
        Execute(command);
    // The open dialog shows the outcome, also of a refused change.
    if (RefreshesDialog(command.m_uiType))
        RequestRefresh();
    // Last step, because the id lists used in Execute point into the payload.
    command.ReleasePayload();
}

// Unpacks the parameters p and q, whose layout differs from case to case: an id may fill all of p
// or only its high half. The building manager pointer is tested wherever it is used, so the
// commands that need it do nothing without one.
void CNetInputProcessor::Execute(const CEvn_Logic& c)
{
    namespace E = EventType;
    const int player = c.m_ucPlayer;
    const uint32_t p = c.m_uiWParam;
    const uint32_t q = c.m_uiLParam;
    const int pid = static_cast<int>(p);
    IBuildingMgr* bm = g_pBuildingMgr;
    switch (c.m_uiType) {
    case E::kCmdSetWorkingArea:
        if (bm && SendersBuilding(pid, player) && OnMap(q))
            bm->SetWorkingArea(pid, static_cast<int>(q));
        break;
    case E::kCmdCrushBuilding:
        if (IEntity* b = SendersBuilding(pid, player); b && bm)
            bm->CrushBuilding(*b);
        break;
    case E::kCmdSwitchBuilding:
        if (bm && SendersBuilding(pid, player))
            bm->SwitchBuilding(pid);
        break;
    case E::kCmdPrioBuildingSite:
        if (IEntity* b = SendersBuilding(pid, player); b && bm && (b->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION))
            bm->SwitchSitePriority(pid);
        break;
    case E::kCmdSelectTradeDest: {
        const int target = static_cast<int>(q);
        // Only the source has to be the sender's; the destination may be another player's as long
        // as it is alive and a trading building.
        if (bm && SendersBuilding(pid, player) && GetAliveBuildingPtr(target) && bm->IsTradingBuilding(target))
            bm->SetTradeTarget(pid, target);
        break;
    }
    case E::kCmdTransportGoods:
        // Building in the high half, good in the low half: p 0x00120005 is good 5 for building 18.
        if (bm && ValidGood(Lo(p)) && SendersBuilding(Hi(p), player))
            bm->TransportGood(Hi(p), Lo(p), static_cast<int>(q));
        break;
    case E::kCmdTradeWith:
        if (bm && ValidPlayer(static_cast<int>(q)) && SendersBuilding(Hi(p), player))
            bm->TradeWith(Hi(p), static_cast<int>(q));
        break;
    case E::kCmdTradeGoods:
        if (bm && ValidGood(static_cast<int>(q)) && SendersBuilding(pid, player))
            bm->TradeGood(pid, static_cast<int>(q));
        break;
    case E::kCmdVehicleUnload:
        if (IEntity* v = GetReadyVehiclePtr(pid); OwnedBy(v, player))
            if (auto* vehicle = dynamic_cast<CVehicle*>(v))
                vehicle->Unload();
        break;
    case E::kCmdCatapultLoad:
        if (IEntity* v = GetReadyVehiclePtr(pid); OwnedBy(v, player))
            if (auto* catapult = dynamic_cast<CCatapult*>(v))
                catapult->RequestAmmoDonkey();
        break;
    case E::kCmdCreateSettlement:
    case E::kCmdMorph2FoundationCart:
    case E::kCmdMorph2Cart:
        if (CCart* cart = GetReadyCartPtr(pid); OwnedBy(cart, player)) {
            if (c.m_uiType == E::kCmdCreateSettlement)
                cart->CreateSettlement();
            else if (c.m_uiType == E::kCmdMorph2FoundationCart)
                cart->CreateFoundationCart();
            else
                cart->CreateNormalCart();
        }
        break;
    case E::kCmdSendTo:
        SendTo(c, IdsOf(c));
        break;
    case E::kCmdMorphToCarrier:
        MorphToCarrier(c, IdsOf(c));
        break;
    case E::kCmdBuild:
        // Here p is a building type and q the position; the type is checked against the sender's
        // race before the manager is asked to build.
        if (bm && OnMap(q) && IsBuildableType(pid, player))
            bm->CheckForBuild(Lo(q), Hi(q), player, pid, 1);
        break;
    case E::kCmdUnitReservation:
        if (CEcoSector* s = GetEcoSectorPtrOfPlayer(Hi(p), player))
            s->ChangeMinMaxValues(Lo(p), static_cast<int>(q));
        break;
    case E::kCmdSupplyShareChange:
        // Good and building type share p; q holds the sector in its high half and the priority in
        // its low byte, read as signed: 0xFF arrives as -1.
        if (CEcoSector* s = GetEcoSectorPtrOfPlayer(Hi(q), player); s && ValidGood(Hi(p)) &&
                                                                     Lo(p) >= 1 && Lo(p) < IBuildingInfoTable::kBuildingTypes)
            s->ChangeBuildingSupplyPrio(Hi(p), Lo(p), static_cast<signed char>(q & 0xFF));
        break;
    case E::kCmdTransportPrioChanged:
        // The low half of p is read as a signed 16-bit number, so 0xFFFF arrives as -1; q as a
        // whole is the sector id.
        if (static_cast<int>(q) > 0 && ValidGood(Hi(p)) && GetEcoSectorPtrOfPlayer(static_cast<int>(q), player))
            g_cESMgr.ChangeTransportPrio(Hi(p), static_cast<int16_t>(Lo(p)), static_cast<int>(q));
        break;
    case E::kCmdDestroyBuildupVehicle:
        if (bm && SendersBuilding(pid, player))
            bm->CancelCurrentProduction(pid);
        break;
    case E::kCmdFillTower:
        if (IEntity* b = SendersBuilding(pid, player); b && q == 0xFFFFFFFFu)
            b->SetEvent(CEntityEvent(kEntityEventFillTower));
        break;
    case E::kCmdEmptyTower:
        if (IEntity* b = SendersBuilding(Hi(p), player))
            b->SetEvent(CEntityEvent(kEntityEventEmptyTower, Lo(p), static_cast<int>(q)));
        break;
    case E::kCmdUrgentProduction:
        // The order goes to the building's sector, not to the building itself. The building must
        // be ready, and its type then decides between tools and weapons; another type takes no
        // order.
        if (IEntity* b = SendersBuilding(Hi(p), player);
            b && bm && ValidGood(Lo(p)) && (b->m_uFlags & ENTITY_FLAG_READY) && bm->GetBuildingRoleKind(b->m_uId) == 4)
            if (CEcoSector* s = GetBuildingEcoSectorPtr(b)) {
                if (b->m_uType == BUILDING_TOOLSMITH)
                    s->TakeToolOrder(Lo(p), static_cast<int>(q));
                else if (b->m_uType == BUILDING_WEAPONSMITH)
                    s->TakeWeaponOrder(Lo(p), static_cast<int>(q));
            }
        break;
    case E::kCmdWeaponPercent:
    case E::kCmdWeaponAutoproduction:
        // A refused building comes in as null and goes out as a null sector, so one test covers
        // both.
        if (CEcoSector* s = GetBuildingEcoSectorPtr(SendersBuilding(pid, player))) {
            // For autoproduction 1 switches off and any other value, 0 included, switches on.
            if (c.m_uiType == E::kCmdWeaponPercent)
                s->SetWeaponPercentage(q);
            else
                s->SetWeaponAutoProduction(q != 1);
        }
        break;
    case E::kCmdSpecialistProduction:
        if (CEcoSector* s = GetEcoSectorPtrOfPlayer(Hi(p), player); s && Lo(p) >= 1 && Lo(p) < EconomyTypes::kHomlingTypes)
            s->ChangeSpecialistWish(Lo(p), static_cast<int>(q));
        break;
    case E::kCmdVehicleProduction:
        if (bm && Lo(p) >= 1 && Lo(p) < EconomyTypes::kVehicleTypes && SendersBuilding(Hi(p), player))
            bm->TakeVehicleOrder(Hi(p), Lo(p), static_cast<int>(q));
        break;
    case E::kCmdDefineGroup:
        DefineGroup(c, IdsOf(c));
        break;
    case E::kCmdStorageGoodSwitch:
        if (bm && ValidGood(Lo(p)) && SendersBuilding(Hi(p), player))
            bm->SwitchGood(Hi(p), Lo(p), static_cast<int>(q));
        break;
    case E::kCmdUnitProduction:
        // Soldier orders go to the building's sector, except for the dark race, whose orders the
        // building manager takes for the building itself.
        if (IEntity* b = SendersBuilding(Hi(p), player); b && Lo(p) >= 1 && Lo(p) < EconomyTypes::kHomlingTypes) {
            if (b->Race() == RACE_DARK) {
                if (bm)
                    bm->TakeDarkTempleOrder(b->m_uId, Lo(p), static_cast<int>(q));
            } else if (CEcoSector* s = GetBuildingEcoSectorPtr(b)) {
                s->TakeSoldierOrder(Lo(p), static_cast<int>(q));
            }
        }
        break;
    case E::kCmdSelectSpellDest: {
        const int spell = Lo(p);
        IEntity* priest = GetReadyHomlingPtrOfType(Hi(p), kHomlingPriest);
        // Lo cannot be negative, so the upper bound alone keeps the slot in range. The spell is
        // not cast here: the priest gets an event with slot, player and target position.
        if (OwnedBy(priest, player) && spell < CPlayerMagicData::kSpells && OnMap(q))
            priest->SetEvent(CEntityEvent(kEntityEventSpell, spell, player, 0, static_cast<int>(q)));
        break;
    }
    case E::kCmdDestroyWarMachine:
        DestroyWarMachine(pid, player);
        break;
    case E::kCmdSetTradePlayerStatus:
        if (bm && ValidPlayer(Lo(p)) && SendersBuilding(Hi(p), player))
            bm->ChangeTradeStatus(Hi(p), Lo(p), q != 0);
        break;
    default:
        break;
    }
}

// The player index is checked before it reads the player table, and the race found there before it
// reads the building table. A role kind of 0 or a missing entry makes the type not buildable.
bool CNetInputProcessor::IsBuildableType(int type, int player)
{
    if (type < 1 || type >= IBuildingInfoTable::kBuildingTypes || !g_pBuildingInfoTable || player < 0 ||
        player >= CPlayerManager::kSlots)
        return false;
    const int race = CPlayerManager::m_cPlayerInfos[player].m_iRace;
    if (race < 0 || race >= IBuildingInfoTable::kRaces)
        return false;
    const SBuildingInfos* info = g_pBuildingInfoTable->GetBuildingInfo(race, type);
    return info && info->m_uRoleKind != 0;
}
