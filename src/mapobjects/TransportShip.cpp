/*
 * Keeps the cargo and the trip state of a ship that trades between two harbours. Cargo calls
 * change the slots and refresh the side bar while the ship is marked as selected alone. A trip
 * rests on the two harbour ids and the go flags: movement goes out as an order event,
 * VehicleLogicUpdate takes a change away from the walking job as an arrival, and ShipArrived picks
 * the harbours to tell from the flags. A lost way or a vanished harbour sends the ship back or
 * home. The harbour services are optional function pointers, tested before use.
 */
#include "mapobjects/TransportShip.h"

#include <algorithm>

#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"
#include "world/Y16X16.h"

uint32_t CTransportShip::m_iClassID = 0xFFFFFFFFu;
CStaticConfigVarInt CTransportShip::s_iTransportShipMaxPiles("Vehicle", "TransportShipMaxPiles", 8);

namespace {

// operator new draws from the vehicle manager's blocks, so a class grown beyond the block size has
// to stop the build here.
static_assert(sizeof(CTransportShip) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CTransportShip", &CTransportShip::New, &CTransportShip::m_iClassID);


bool IsBuilding(int id)
{
    const IEntity* e = id ? CMapObjectMgr::GetEntity(id) : nullptr;
    return e && e->m_uKind == ENTITY_KIND_BUILDING;
}

// Expects an id that IsBuilding has accepted: without the service the building's own position
// stands in, and the entity is dereferenced untested.
int ShipPosition(int building)
{
    const SVehicleServices& s = VehicleServices();
    return s.BuildingShipPosition ? s.BuildingShipPosition(building) : CMapObjectMgr::GetEntity(building)->m_iPosition;
}

int ShipApproach(int building)
{
    const SVehicleServices& s = VehicleServices();
    return s.BuildingShipApproach ? s.BuildingShipApproach(building) : CMapObjectMgr::GetEntity(building)->m_iPosition;
}

} // namespace

CTransportShip::CTransportShip(int x, int y, int player, int id, int vehicleType, int direction,
                               bool underConstruction)
    : CShip(x, y, player, id, vehicleType, direction, underConstruction)
{
    // Starts equal to the current job kind, so that the first update does not mistake the initial
    // state for a finished walk.
    m_iLastJobKind = m_iJobKind;
}

CTransportShip::CTransportShip(IJ6Chunk& chunk) : CShip(chunk)
{
    if (LOAD_UINT32(chunk) != kTransportRecordVersion)
        throw CJ6InvalidMapException("transport ship record version");
    m_iTargetHarbour = LOAD_INT32(chunk);
    m_iDepartHarbour = LOAD_INT32(chunk);
    m_iHomePosition = LOAD_INT32(chunk);
    m_bGoToSource = LOAD_UINT8(chunk);
    m_bGoToTarget = LOAD_UINT8(chunk);
    m_iJobType = LOAD_INT32(chunk);
    m_iLastJobKind = LOAD_INT8(chunk);
    // The record holds amount, spare, good, while SSlot declares good first; the fields therefore
    // go one by one and in the order Store writes them.
    for (SSlot& s : m_aSlots) {
        s.m_iAmount = LOAD_INT32(chunk);
        s.m_iSpare = LOAD_INT32(chunk);
        s.m_iGood = LOAD_INT32(chunk);
    }
    m_bNeutralTrader = LOAD_UINT8(chunk);
    m_iTradeState = LOAD_INT32(chunk);
    m_bGoingHome = LOAD_UINT8(chunk);
}

void CTransportShip::Store(IJ6Chunk& chunk)
{
    CShip::Store(chunk);
    // The constructor accepts this version alone and reads without field lengths, so a change to
    // the fields below needs a new number and the same change there.
    SAVE_UINT32(chunk, kTransportRecordVersion);
    SAVE_INT32(chunk, m_iTargetHarbour);
    SAVE_INT32(chunk, m_iDepartHarbour);
    SAVE_INT32(chunk, m_iHomePosition);
    SAVE_UINT8(chunk, m_bGoToSource);
    SAVE_UINT8(chunk, m_bGoToTarget);
    SAVE_INT32(chunk, m_iJobType);
    SAVE_INT8(chunk, m_iLastJobKind);
    for (const SSlot& s : m_aSlots) {
        SAVE_INT32(chunk, s.m_iAmount);
        SAVE_INT32(chunk, s.m_iSpare);
        SAVE_INT32(chunk, s.m_iGood);
    }
    SAVE_UINT8(chunk, m_bNeutralTrader);
    SAVE_INT32(chunk, m_iTradeState);
    SAVE_UINT8(chunk, m_bGoingHome);
}

void CTransportShip::RefreshIfMarked()
{
    if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK)
        FillDialog(true);
}

// Tops up slots that already hold the good, then opens slots that were empty on entry. With one
// slot at 5 and 10 to add, the first pass places 3, the second puts 7 in an empty slot, and 0 is
// returned.
int CTransportShip::AddGood(int good, int n)
{
    bool wasEmpty[kSlots];
    for (int i = 0; i < kSlots; ++i)
        wasEmpty[i] = m_aSlots[i].m_iGood == 0;
    for (SSlot& s : m_aSlots) {
        if (n <= 0)
            break;
        if (s.m_iGood == good && good != 0) {
            const int k = std::clamp(kSlotCapacity - s.m_iAmount, 0, n);
            s.m_iAmount += k;
            n -= k;
        }
    }
    for (int i = 0; i < kSlots && n > 0; ++i) {
        if (!wasEmpty[i])
            continue;
        const int k = std::min(kSlotCapacity, n);
        m_aSlots[i].m_iGood = good;
        m_aSlots[i].m_iAmount = k;
        n -= k;
    }
    RefreshIfMarked();
    return n;
}

// Takes from the lowest slot up and frees a slot that runs out, so that another good can use it.
// Taking 10 from slots of 8 and 4 empties the first, leaves 2 in the second and returns 0.
int CTransportShip::RemoveGood(int good, int n)
{
    for (SSlot& s : m_aSlots) {
        if (n <= 0)
            break;
        if (s.m_iGood != good || good == 0)
            continue;
        const int k = std::clamp(s.m_iAmount, 0, n);
        s.m_iAmount -= k;
        n -= k;
        if (s.m_iAmount <= 0) {
            s.m_iGood = 0;
            s.m_iAmount = 0;
        }
    }
    RefreshIfMarked();
    return n;
}

int CTransportShip::GetGoodAmount(int good) const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good)
            n += s.m_iAmount;
    return n;
}

bool CTransportShip::HasLoadGood(int good) const
{
    return std::any_of(std::begin(m_aSlots), std::end(m_aSlots),
                       [good](const SSlot& s) { return s.m_iGood == good && s.m_iAmount >= 1; });
}

bool CTransportShip::IsSpaceAvailable(int good) const
{
    return std::any_of(std::begin(m_aSlots), std::end(m_aSlots), [good](const SSlot& s) {
        return s.m_iGood == 0 || (s.m_iGood == good && s.m_iAmount < kSlotCapacity);
    });
}

// Counts only the room in slots that already hold the good; empty slots belong to the overload
// without a parameter. One slot at 5 and seven empty ones give 3 here and 56 there.
int CTransportShip::GetAvailableSpace(int good) const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0)
            n += kSlotCapacity - s.m_iAmount;
    return n;
}

int CTransportShip::GetAvailableSpace() const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0)
            n += kSlotCapacity;
    return n;
}

// An ordinary ship is full when all eight slots hold 8. A neutral trader is full as soon as two
// slots are in use, even with 3 and 1 goods in them.
bool CTransportShip::IsFull() const
{
    if (!m_bNeutralTrader)
        return std::all_of(std::begin(m_aSlots), std::end(m_aSlots),
                           [](const SSlot& s) { return s.m_iGood != 0 && s.m_iAmount >= kSlotCapacity; });
    int used = 0, total = 0;
    for (const SSlot& s : m_aSlots) {
        if (s.m_iGood != 0 && s.m_iAmount > 0)
            ++used;
        total += s.m_iAmount;
        if (used >= 2 || total >= 2 * kSlotCapacity)
            return true;
    }
    return false;
}

// Keeps the position and not the id, so the way home outlasts the building. An id that is no
// building leaves the former home in place.
void CTransportShip::SetHomeID(int building)
{
    if (IsBuilding(building))
        m_iHomePosition = ShipPosition(building);
}

// Switching on is not idempotent: the trade state goes from 0 to 1, then alternates between 2 and
// 1 with each further call. Switching off sets it back to 0.
void CTransportShip::SetNeutralTraderStatus(bool on)
{
    if (!on) {
        m_iTradeState = 0;
        m_bNeutralTrader = 0;
        return;
    }
    m_uFlags &= ~ENTITY_FLAG_TARGET_BITS;
    m_bNeutralTrader = 1;
    m_iTradeState = m_iTradeState == 1 ? 2 : 1;
}

// The order carries no append flag, so the to-do list is replaced once the event is handled.
void CTransportShip::MoveToPosition(int position)
{
    MoveTo(Y16X16::X(position), Y16X16::Y(position), 0);
}

void CTransportShip::MoveToTarget()
{
    if (!m_iTargetHarbour || !IsBuilding(m_iTargetHarbour))
        return;
    m_bGoToTarget = 1;
    m_bGoToSource = 0;
    MoveToPosition(ShipApproach(m_iTargetHarbour));
}

void CTransportShip::DropCargo()
{
    // A ship without cargo leaves early and keeps its target flag bits; they are cleared only
    // together with a load.
    const bool any = std::any_of(std::begin(m_aSlots), std::end(m_aSlots),
                                 [](const SSlot& s) { return s.m_iGood != 0 && s.m_iAmount > 0; });
    if (!any)
        return;
    for (int good = 0; good < kGoods; ++good) {
        for (SSlot& s : m_aSlots)
            if (s.m_iGood == good) {
                s.m_iGood = 0;
                s.m_iAmount = 0;
            }
        RefreshIfMarked();
    }
    m_uFlags &= ~ENTITY_FLAG_TARGET_BITS;
}

// With both harbours and both go flags cleared, the arrival at home is reported to nobody; the
// going-home flag is what ShipArrived acts on.
void CTransportShip::TryToGoHome()
{
    DropCargo();
    MoveToPosition(m_iHomePosition);
    m_iTargetHarbour = m_iDepartHarbour = 0;
    m_bGoToSource = m_bGoToTarget = 0;
    m_bGoingHome = 1;
}

// Matters only on the way to fetch goods. A ship already bound for the target just forgets the id
// and sails on with its cargo.
void CTransportShip::DepartHarbourDestroyed()
{
    const int old = m_iDepartHarbour;
    m_iDepartHarbour = 0;
    if (!m_bGoToSource)
        return;
    STradingRoleCalls& t = VehicleServices().Trading;
    if (IsBuilding(old) && t.UnregisterIncomingTrader)
        t.UnregisterIncomingTrader(old, m_uId, kTransportByShip);
    m_iJobType = JOB_TYPE_FREE;
    DropCargo();
    MoveToPosition(m_iHomePosition);
    m_iTargetHarbour = 0;
    m_bGoToSource = m_bGoToTarget = 0;
}

// Serves a lost way as well as a lost harbour. A standing depart harbour becomes the new target
// and the depart id turns 0, so a second failure cannot swap back: it drops the cargo, frees the
// job and sends the ship home.
void CTransportShip::TargetHarbourDestroyed()
{
    STradingRoleCalls& t = VehicleServices().Trading;
    if (m_iTargetHarbour && IsBuilding(m_iTargetHarbour) && t.UnregisterIncomingTrader)
        t.UnregisterIncomingTrader(m_iTargetHarbour, m_uId, kTransportByShip);
    m_iTargetHarbour = 0;
    if (IsBuilding(m_iDepartHarbour)) {
        m_iTargetHarbour = m_iDepartHarbour;
        m_iDepartHarbour = 0;
        if (t.RegisterIncomingTrader)
            t.RegisterIncomingTrader(m_iTargetHarbour, m_uId, kTransportByShip, m_bNeutralTrader != 0);
        m_bGoToTarget = 1;
        m_bGoToSource = 0;
        MoveToPosition(ShipApproach(m_iTargetHarbour));
        return;
    }
    DropCargo();
    m_iJobType = JOB_TYPE_FREE;
    MoveToPosition(m_iHomePosition);
}

// An arrival at the source concerns the depart harbour alone; one at the target goes to both
// harbours, through different calls. The go flags are left as they are here.
void CTransportShip::ShipArrived()
{
    STradingRoleCalls& t = VehicleServices().Trading;
    if (m_bGoToSource && IsBuilding(m_iDepartHarbour) && t.VehicleArrived)
        t.VehicleArrived(m_iDepartHarbour, m_uId, kTransportByShip);
    if (m_bGoToTarget) {
        if (IsBuilding(m_iTargetHarbour) && t.VehicleArrived)
            t.VehicleArrived(m_iTargetHarbour, m_uId, kTransportByShip);
        if (IsBuilding(m_iDepartHarbour) && t.VehicleArrivedAtTarget)
            t.VehicleArrivedAtTarget(m_iDepartHarbour, m_uId, kTransportByShip);
    }
    if (m_bGoingHome) {
        m_bGoingHome = 0;
        DropCargo();
    }
}

void CTransportShip::ConvertEventIntoGoal(CEntityEvent* event)
{
    // The sender stands in the second parameter, as for carts.
    const bool lost = event && (event->m_iType == EntityEventType::kStop || event->m_iType == EntityEventType::kGone);
    // An unset harbour is 0, so a sender of 0 has to be kept out or it would match one. The base
    // class still gets the event afterwards.
    if (lost && event->m_iParam2 != 0) {
        if (event->m_iParam2 == m_iTargetHarbour)
            TargetHarbourDestroyed();
        if (event->m_iParam2 == m_iDepartHarbour)
            DepartHarbourDestroyed();
    }
    CShip::ConvertEventIntoGoal(event);
}

// Noting the new kind keeps a job taken by order, in the middle of a walk, from looking like an
// arrival at the next update.
void CTransportShip::TakeJob()
{
    CShip::TakeJob();
    m_iLastJobKind = m_iJobKind;
}

void CTransportShip::VehicleLogicUpdate()
{
    if (FullUpdateDue())
        RepairNearShipyard();
    if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK)
        FillDialog(true);
    int walked = 0;
    switch (m_iJobKind) {
    case JOB_IDLE:
        // While goods are being loaded or unloaded the ship takes no idle step.
        if (m_iJobType != JOB_TYPE_UNLOADING && m_iJobType != JOB_TYPE_LOADING)
            IdleStep();
        break;
    case JOB_WAIT: GetNextJob(); break;
    case JOB_WALK:
        m_iLastJobKind = JOB_WALK;
        walked = WalkStep(true);
        break;
    default: break;
    }
    if (m_iJobKind != m_iLastJobKind && m_iLastJobKind == JOB_WALK)
        ShipArrived();
    // Both values are tested because InitCommonTaskValues sets m_uLastWalkResult to 8, which would
    // wipe the bit 0x40 of a walk that has just ended.
    if ((m_uLastWalkResult | walked) & 0x40)
        TargetHarbourDestroyed();
    m_iLastJobKind = m_iJobKind;
}

void CTransportShip::FillDialog(bool refresh)
{
    // Cleared first: the record is shared with the carts, whose flags would
    // otherwise show on the ship.
    CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    r.Clear();
    r.m_iInfoKind = kVehicleLoadInfoKind;
    for (int i = 0; i < kSlots; ++i) {
        r.m_aEntries[i].m_iGood = m_aSlots[i].m_iGood;
        r.m_aEntries[i].m_iAmount = m_aSlots[i].m_iAmount;
    }
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &r);
}

// Returns the static record that all vehicles share, so its contents last only until the next
// vehicle is drawn.
SGfxObjectInfo* CTransportShip::GetGfxInfos()
{
    FillShipGfxInfo();
    if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK)
        s_sGfxInfo.m_uHealthAccessory = static_cast<uint16_t>(GetHealthDisplayID());
    return &s_sGfxInfo;
}
