/*
 * Turns the entries of the vehicle's to-do list into warrior orders and carries them out. TakeJob
 * picks the order, VehicleLogicUpdate does the periodic loading and repair and then runs the
 * warrior behaviour, which acts through the WarriorTask methods until WarriorTaskFinished moves on
 * to the next job. Ammunition comes from nearby piles or from a supplier whose id is kept in
 * m_iSupplier. That id is set by a request and cleared on arrival, cancellation or withdrawal, and
 * while it is set no second request goes out.
 */
#include "mapobjects/Catapult.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/VehicleServices.h"
#include "world/HexPoints.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

using W = SVehicleProperties;

// These are roles as GetHomlingRole reports them, not unit types: a donkey has role 20 but type 60
// (kDonkey).
constexpr int kRoleCarrier = 1;
constexpr int kRoleDonkey = 20;
// The first index of ring 6 equals the number of points in rings 0 to 5: 1 + 6 * 15 = 91.
constexpr int kAmmoPiles = HexRingFirst(CCatapult::AMMO_SCAN_RANGE + 1);   // rings 0 to 5

} // namespace

CCatapult::CCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CWheeler(x, y, player, id, vehicleType, direction, underConstruction)
{
    // A value of 0 would switch off the automatic loading in TakeAmmo.
    m_uWarriorOwnerByte = 1;
    WarriorInit(*this, -1, 0);
}

CCatapult::CCatapult(IJ6Chunk& chunk) : CWheeler(chunk)
{
    // The fields must be read in the order Store writes them. The race version at the end is left
    // to CheckRaceVersion.
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != kCatapultRecordVersion && version != 1)
        throw CJ6InvalidMapException("catapult record version");
    m_uWarriorOwnerByte = LOAD_UINT8(chunk);
    m_iSupplier = LOAD_INT32(chunk);
    m_uLastFullUpdate = LOAD_UINT32(chunk);
    // Reading on would eat into the data that follows the shorter record.
    if (version == 1)
        return;
    m_iWarriorDestination = LOAD_INT32(chunk);
    m_iWarriorWalkFlags = LOAD_INT32(chunk);
    LoadWarriorState(chunk);
    CheckWarriorOrder();
}

void CCatapult::CheckRaceVersion(IJ6Chunk& chunk)
{
    if (LOAD_UINT32(chunk) != kRaceRecordVersion)
        throw CJ6InvalidMapException("catapult race record version");
}

void CCatapult::Store(IJ6Chunk& chunk)
{
    CWheeler::Store(chunk);
    SAVE_UINT32(chunk, kCatapultRecordVersion);
    SAVE_UINT8(chunk, m_uWarriorOwnerByte);
    SAVE_INT32(chunk, m_iSupplier);
    SAVE_UINT32(chunk, m_uLastFullUpdate);
    SAVE_INT32(chunk, m_iWarriorDestination);
    SAVE_INT32(chunk, m_iWarriorWalkFlags);
    StoreWarriorState(chunk);
    // The race part.
    SAVE_UINT32(chunk, kRaceRecordVersion);
}

void CCatapult::PostLoadInit()
{
    // A version-1 record keeps no order: this is guard.
    WarriorPostLoad(*this);
    CVehicle::PostLoadInit();
}

IEntity* CCatapult::Supplier() const
{
    // The id is looked up on each call, so a supplier that no longer exists gives null, as does an
    // id that belongs to something other than a people unit.
    IEntity* e = m_iSupplier ? CMapObjectMgr::GetEntity(m_iSupplier) : nullptr;
    return e && e->m_uKind == ENTITY_KIND_HOMLING ? e : nullptr;
}

void CCatapult::WithdrawCarrier()
{
    if (IEntity* s = Supplier())
        s->SetEvent(CEntityEvent(EntityEventType::kGone, 0, m_uId, CScanner::EcoSectorOf(X(), Y())));
    // Cleared even when no supplier was found, so that a new request is possible.
    m_iSupplier = 0;
}

void CCatapult::TakeJob()
{
    InitCommonTaskValues(nullptr);
    const int index = m_iTaskIndex;
    // The task index counts from 1, so index 1 is entry 0. Any index outside the list leaves the
    // catapult on guard.
    if (index >= 1 && index <= static_cast<int>(m_vToDo.size())) {
        CEntityTask& t = m_vToDo[static_cast<size_t>(index - 1)];
        // A coordinate with its top bit set, such as 0xFFFF, reads as negative and means not yet
        // set. The position is written into the entry itself, so the point stays the same when the
        // entry is taken again.
        if (t.m_uKind == JOB_PATROL_POINT && (static_cast<int16_t>(t.m_uParam1) < 0 || static_cast<int16_t>(t.m_uParam2) < 0)) {
            // The patrol's start is where the catapult stood.
            t.m_uParam1 = static_cast<uint16_t>(X());
            t.m_uParam2 = static_cast<uint16_t>(Y());
        }
        // Packs x into the low and y into the high 16 bits: x 10, y 20 gives 20 * 65536 + 10 =
        // 1310730.
        const int p = t.m_uParam1 + t.m_uParam2 * 0x10000;
        if (t.m_uKind == JOB_MOVE_ORDER || t.m_uKind == JOB_PATROL_POINT)
            WarriorInit(*this, p, ORDER_ATTACK_MOVE);
        else if (t.m_uKind == JOB_WALK)
            WarriorInit(*this, p, ORDER_MOVE);
        else
            WarriorInit(*this, -1, 0);
    } else {
        WarriorInit(*this, -1, 0);
    }
    // Lets the new order act at once instead of at the next scheduled update.
    VehicleLogicUpdate();
}

void CCatapult::VehicleLogicUpdate()
{
    const uint32_t now = Now();
    // The comparison is strict: the work is due once more than FULL_UPDATE_DELAY ticks have
    // passed.
    if (m_uLastFullUpdate + FULL_UPDATE_DELAY < now) {
        TakeAmmo();
        if (const int hall = RepairBuildingInRange())
            RepairAt(hall);
        m_uLastFullUpdate = now;
    }
    // Aboard a ferry.
    if (m_uFlags & ENTITY_FLAG_NOT_IN_LAYER)
        return;
    // The reasons not to fire are collected as bits, since both can hold at once. The behaviour is
    // called in either case.
    int fire = 0;
    if (!EnoughAmmo())
        fire |= FIRE_NO_AMMO;
    if (static_cast<int64_t>(now) < m_iReadyTick)
        fire |= FIRE_RELOADING;
    WarriorVehicleLogicUpdate(*this, now, fire);
}

int CCatapult::WarriorTaskWalkOneStep(IMovingEntity&)
{
    if (Walking())
        WalkDirAndRegister(Walking()->Walk(m_iPosition), false);
    else
        RegisterForLogicUpdate(1);
    return m_uLastWalkResult;
}

int CCatapult::WarriorTaskIdleWalk(IMovingEntity&)
{
    if (Walking() && g_cWorld.IsOnMap(X(), Y()))
        WalkDirAndRegister(Walking()->IdleWalk(m_iPosition, 0), false);
    else
        RegisterForLogicUpdate(1);
    return m_uLastWalkResult;
}

void CCatapult::WarriorTaskAttack(IMovingEntity&, int target, T_WARRIOR_ATTACK)
{
    AttackTarget(target);
    TakeJobPart(kFireJob);
    m_iJobKind = JOB_FIRE;
    // The next update waits for the turn and the firing frames: 3 turn steps and 12 frames give 15
    // ticks. The lower bound keeps the delay at one tick or more.
    RegisterForLogicUpdate(std::max(1, m_uTurnSteps + m_uFrameCount));
}

void CCatapult::WarriorTaskFinished(IMovingEntity&)
{
    // The catapult has come to rest, so a supplier on its way gets a fresh meeting point before
    // the next job is taken.
    if (IEntity* s = Supplier()) {
        const int role = VehicleServices().GetHomlingRole ? VehicleServices().GetHomlingRole(s->m_uId) : 0;
        if (VehicleServices().UpdateCatapultPosition) {
            if (role == kRoleDonkey)
                VehicleServices().UpdateCatapultPosition(s->m_uId, GetMeetingPointXY(1, s->m_uId));
            else if (role == kRoleCarrier)
                VehicleServices().UpdateCatapultPosition(s->m_uId, GetMeetingPointXY(1, m_uId));
        }
    }
    GetNextJob();
}

int CCatapult::SearchForAmmo() const
{
    if (IsViking())
        return 0;
    // The search runs outward from the catapult's own point and ends at the first match. Units
    // reserved for others still count here; TakeAmmo subtracts them.
    for (int i = 0; i < kAmmoPiles; ++i) {
        const int x = X() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dx;
        const int y = Y() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int id = g_cWorld.PileId(x, y);
        const IEntity* pile = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        if (pile && pile->GetGoodType() == AmmoGood() && pile->Amount() > 0)
            return id;
    }
    return 0;
}

void CCatapult::TakeAmmo()
{
    if (m_uWarriorOwnerByte == 0 || m_uAmmo >= MaxAmmo() || IsViking())
        return;
    const int id = SearchForAmmo();
    IEntity* pile = id ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!pile)
        return;
    const SVehicleServices& s = VehicleServices();
    const int free = pile->Amount() - (s.PileAmountLeaving ? s.PileAmountLeaving(id) : 0);
    // More reserved than there is takes nothing.
    const int units = std::max(0, std::min(free, (MaxAmmo() - m_uAmmo) / AmmoPerPile()));
    if (units == 0)
        return;
    if (s.PileDecreaseUnforeseen)
        s.PileDecreaseUnforeseen(id, units);
    // The count is a byte, so the cap at 255 prevents a wrap to a small number.
    m_uAmmo = static_cast<uint8_t>(std::min(255, m_uAmmo + units * AmmoPerPile()));
}

int CCatapult::RequestDonkey()
{
    const SVehicleServices& s = VehicleServices();
    const int player = OwnerPlayer();
    const int id = s.GetNearestPileIDOfferGood ? s.GetNearestPileIDOfferGood(player, X(), Y(), AmmoGood()) : 0;
    IEntity* pile = id ? CMapObjectMgr::GetEntity(id) : nullptr;
    if (!pile)
        return 0;
    // Stays 0 without a loader service, which makes n 0 and ends the request below.
    int capacity = 0;
    const int loader =
        s.GetVehicleCargoLoader ? s.GetVehicleCargoLoader(4, player, pile->X(), pile->Y(), X(), Y(), &capacity) : 0;
    const int per = AmmoPerPile();
    // Counted in rounds: 5 units in the pile (20), a capacity of 2 (8) and 11 missing rounds give
    // 8, which is sent as 2 units.
    const int n = std::min({pile->Amount() * per, per * capacity, MaxAmmo() - m_uAmmo});
    IEntity* unit = loader ? CMapObjectMgr::GetEntity(loader) : nullptr;
    if (!unit || n <= 0)
        return 0;
    if (unit->m_uType == kCarrier) {
        if (s.PileAttachAndIncAmountLeaving)
            s.PileAttachAndIncAmountLeaving(id, loader, 1, 2);
        Attach(loader);
    }
    unit->SetEvent(CEntityEvent(EntityEventType::kFetchGoods, 0, n / per, id, m_uId));
    return loader;
}

void CCatapult::RequestAmmoDonkey()
{
    if (m_iSupplier || m_uAmmo >= MaxAmmo())
        return;
    // A result of 0 leaves the place free, so the command can be given again.
    m_iSupplier = RequestDonkey();
}

void CCatapult::GoodArrived(int, int n)
{
    // No cap: a load from a pile meanwhile may end above the maximum.
    m_uAmmo = static_cast<uint8_t>(std::clamp(m_uAmmo + n * AmmoPerPile(), 0, 255));
    m_iSupplier = 0;
}

int CCatapult::GetMeetingPointXY(int, int)
{
    for (int j = 0; j < 6; ++j) {
        // Starts opposite the facing direction and goes once round: direction 1 tries 4, 5, 0, 1,
        // 2, 3. The point lies two steps away.
        const SNeighborPoint& d = g_sNeighborPoints[(m_uDirection + j + 3) % 6];
        const int x = X() + 2 * d.dx, y = Y() + 2 * d.dy;
        if (!g_cWorld.IsOnMap(x, y))
            continue;
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y));
        const IEntity* e = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        // An occupied point still counts if its entity has a kind other than 0. An id without an
        // entity does not.
        if (id == 0 || (e && e->m_uKind != 0))
            return Y16X16::Pack(x, y);
    }
    return 0;
}

int CCatapult::AttackTargetAt(int x, int y)
{
    // Last gives an index that is itself included, hence the <=.
    for (int i = 0; i <= CSpiralOffsets::Last(2); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (!g_cWorld.IsOnMap(x + o.dx, y + o.dy))
            continue;
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(x + o.dx, y + o.dy));
        const IEntity* e = id ? CMapObjectMgr::GetEntity(id) : nullptr;
        if (e && IsValidTarget(*this, *e)) {
            WarriorInit(*this, id, ORDER_ATTACK_ENTITY);
            return 1;
        }
    }
    return 0;
}

void CCatapult::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (event && event->m_iType == EntityEventType::kMoveOrder && event->m_iParam1 == EntityEventType::kOrderMove) {
        const int p = event->m_iParam3;
        // A move order onto or beside a valid target becomes an attack, and the event goes no
        // further.
        if (AttackTargetAt(Y16X16::X(p), Y16X16::Y(p)))
            return;
        if (IEntity* s = Supplier()) {
            // A donkey is redirected to the new destination, while a carrier is sent away and the
            // order dropped.
            if (s->m_uType == kDonkey) {
                if (VehicleServices().UpdateCatapultPosition)
                    VehicleServices().UpdateCatapultPosition(s->m_uId, p);
            } else if (s->m_uType == kCarrier) {
                WithdrawCarrier();
            }
        }
    }
    CWheeler::ConvertEventIntoGoal(event);
}

void CCatapult::OnComeToFerry(int ferry)
{
    CWheeler::OnComeToFerry(ferry);
    // Read after the wheeler's own handling, so that changes it makes to the flag or the ferry
    // position count.
    const bool bound = (m_uFlags & ENTITY_FLAG_BOUND_FOR_FERRY) || m_iFerryPosition != 0;
    if (bound && Supplier())
        WithdrawCarrier();
}

int CCatapult::GetHealthDisplayID() const
{
    const int maximum = Props()[W::kHitPoints];
    if (maximum <= 0)
        return 0;
    // With 100 of 200 hit points, 7 - 3 gives 4 and so display 70. Division rounds down, so less
    // than a seventh already shows as empty.
    return kHealthDisplay + std::clamp(7 - Amount() * 7 / maximum, 0, 7);
}

int CCatapult::GetAmmoDisplayID() const
{
    int index;
    if (IsViking()) {
        const int cost = VehicleServices().VikingShotCost ? VehicleServices().VikingShotCost() : 1;
        // Full means mana for 40 shots: at cost 5 that is 200, and 120 mana gives index 4 - 2 = 2.
        // A cost below 1 must not reach the divisor.
        const int full = cost < 1 ? MAX_AMMO_FOR_VIKINKS : MAX_AMMO_FOR_VIKINKS * cost;
        const int mana = VehicleServices().Mana ? VehicleServices().Mana(OwnerPlayer()) : 0;
        index = 4 - mana * 4 / full;
    } else {
        const int maximum = MaxAmmo();
        // Without a maximum there is nothing to fill: empty.
        index = maximum > 0 ? 4 - AmmoAmount() * 4 / maximum : 4;
    }
    // Beyond full (or a negative index) shows full.
    return kAmmoDisplay + std::clamp(index, 0, 4);
}

SGfxObjectInfo* CCatapult::GetGfxInfos()
{
    FillGfxInfo(m_uGfxJob, 0);
    if (m_uFlags & ENTITY_FLAG_SELECTED) {
        s_sGfxInfo.m_uHealthAccessory = static_cast<uint16_t>(GetHealthDisplayID());
        s_sGfxInfo.m_uAmmunitionAccessory = static_cast<uint16_t>(GetAmmoDisplayID());
    } else {
        // The record is shared between calls, so values left from a selected object must be
        // cleared.
        s_sGfxInfo.m_uHealthAccessory = 0;
        s_sGfxInfo.m_uAmmunitionAccessory = 0;
    }
    return &s_sGfxInfo;
}
