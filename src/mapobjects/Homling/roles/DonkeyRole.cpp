/*
 * Carries goods between two trading buildings, brings goods from a pile to a vehicle, or walks to
 * a cart that waits for it. An event sets up the trip and starts a task list; TakeJob begins a
 * task, LogicUpdateJob finishes it and GetNextJob moves on until the list ends and SetFree drops
 * the cargo. DonkeyArrived is where the legs of a trip meet: it informs the trading buildings, the
 * pile or the cart. The departure and target building ids, 0 for none, are shared by these steps,
 * and m_bGoToSource and m_bGoToTarget tell it which leg has ended.
 */
#include "mapobjects/Homling/roles/DonkeyRole.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "baselib/Trace.h"
#include "mapobjects/BuildingRoles/CTradingBuildingRole.h"
#include "mapobjects/Cart.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "mapobjects/Homling/roles/RoleSupport.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Pile/CPile.h"
#include "mapobjects/Pile/CPileMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/building/CBuilding.h"
#include "world/WorldFlags.h"
#include "world/Y16X16.h"

uint32_t CDonkeyRole::m_iClassID = 0xFFFFFFFFu;

namespace {

// The installer gets the address of m_iClassID. That field has a constant initial value, set
// before this constructor runs, so the initialisation cannot overwrite an id stored here.
CPersistentClassInstaller s_cInstall("CDonkeyRole", &PersistentFactory<CDonkeyRole>, &CDonkeyRole::m_iClassID);

constexpr uint32_t kTargetMarks = ENTITY_FLAG_TARGET_BITS;
constexpr uint32_t kInitCleared = 0x20000u | 0x10000u | ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_SELECTED;
constexpr int kPileWalk = 0x1000;
constexpr int kUnknownJobDelay = 3;
constexpr int kPileTarget = 2;
constexpr int kTransport = CTradingBuildingRole::kDonkey;
// One past the highest task kind accepted from a saved record; a kind added behind
// CHANGE_JOB_COME_TO_WORK must move this bound.
constexpr int kTaskKinds = CEntityTask::CHANGE_JOB_COME_TO_WORK + 1;

// Null both when the building is missing and when its role is not a trading one, so callers need a
// single test.
CTradingBuildingRole* TradingRoleOf(int id)
{
    CBuilding* b = RoleSupport::BuildingOf(id);
    return b ? dynamic_cast<CTradingBuildingRole*>(b->Role()) : nullptr;
}

bool Alive(const IEntity* e)
{
    return e && (e->m_uFlags & ENTITY_FLAG_ALIVE) && !(e->m_uUniqueId & UNIQUE_ID_KILLED);
}

// Rejects a good outside 0 to kGoods - 1 while loading, so a slot cannot start with an unknown
// good. 0 is accepted, as it marks an empty slot.
int32_t LoadGood(IJ6Chunk& c)
{
    const int32_t g = CPersistence::LOAD_INT32(c);
    if (g < 0 || g >= CDonkeyRole::kGoods)
        throw CJ6InvalidMapException("donkey good");
    return g;
}

} // namespace

// Reads the fields in exactly the order Store writes them. Later versions only append: a version 3
// record ends after m_iUnloaded, and the newer fields keep their defaults. A new field therefore
// goes last, behind a higher version number.
CDonkeyRole::CDonkeyRole(IJ6Chunk& c) : IHomlingRole(c)
{
    const uint32_t version = c.LoadUnsigned32();
    if (version < 1 || version > kVersion)
        throw CJ6InvalidMapException("donkey record version");
    m_uPrevTaskKind = LOAD_UINT8(c);
    m_bVehicleRun = LOAD_UINT8(c);
    m_bGoToSource = LOAD_UINT8(c);
    m_bGoToTarget = LOAD_UINT8(c);
    RoleSupport::LoadInts(c, {&m_iOwnId, &m_iTargetBuilding, &m_iDepartBuilding, &m_iCart, &m_iJobType, &m_iVehicleAmount});
    m_uVehicleGood = LOAD_UINT8(c);
    m_uPile = LOAD_UINT16(c);
    m_uVehicle = LOAD_UINT16(c);
    for (SSlot& s : m_aSlots) {
        s.m_iAmount = LOAD_INT32(c);
        s.m_iReserved = LOAD_INT32(c);
        s.m_iGood = LoadGood(c);
    }
    if (version >= 2)
        m_bNeutral = LOAD_UINT8(c);
    if (version >= 3)
        m_iUnloaded = LOAD_INT32(c);
    if (version >= 4)
        m_iNeutralState = LOAD_INT32(c);
    if (version >= 5)
        m_bGoingHome = LOAD_UINT8(c);
    // The checks run after the whole record has been read, so the values are refused before the
    // role is put to use. A neutral state is 0, 1 or 2.
    if (m_uPrevTaskKind >= kTaskKinds || m_iJobType < JOB_IDLE || m_iJobType > JOB_TO_CART || m_uVehicleGood >= kGoods ||
        m_iNeutralState < 0 || m_iNeutralState > 2 || m_iVehicleAmount < 0)
        throw CJ6InvalidMapException("donkey state");
    // Good 0 means an empty slot, so an amount without a good is refused, as is a negative amount.
    // RemoveGood keeps the same rule when it empties a slot.
    for (const SSlot& s : m_aSlots)
        if (s.m_iAmount < 0 || (s.m_iGood == 0 && s.m_iAmount != 0))
            throw CJ6InvalidMapException("donkey cargo");
}

IHomlingRole* CDonkeyRole::Create()
{
    return new CDonkeyRole();
}

// Writes the newest version whatever version was loaded. The order, including that inside the
// integer lists, must match the loading constructor.
void CDonkeyRole::Store(IJ6Chunk& c)
{
    StoreBase(c);
    c.SaveUnsigned32(kVersion);
    SAVE_UINT8(c, m_uPrevTaskKind);
    SAVE_UINT8(c, m_bVehicleRun);
    SAVE_UINT8(c, m_bGoToSource);
    SAVE_UINT8(c, m_bGoToTarget);
    RoleSupport::SaveInts(c, {m_iOwnId, m_iTargetBuilding, m_iDepartBuilding, m_iCart, m_iJobType, m_iVehicleAmount});
    SAVE_UINT8(c, m_uVehicleGood);
    SAVE_UINT16(c, m_uPile);
    SAVE_UINT16(c, m_uVehicle);
    for (const SSlot& s : m_aSlots)
        RoleSupport::SaveInts(c, {s.m_iAmount, s.m_iReserved, s.m_iGood});
    SAVE_UINT8(c, m_bNeutral);
    SAVE_INT32(c, m_iUnloaded);
    SAVE_INT32(c, m_iNeutralState);
    SAVE_UINT8(c, m_bGoingHome);
}

// Looks the unit up by id on each call instead of keeping a pointer. The result can be null, which
// is why the methods here test it before use.
CHomling* CDonkeyRole::Unit() const
{
    return RoleSupport::UnitOf(m_iOwnId, this);
}

void CDonkeyRole::Init(CHomling* unit)
{
    m_iOwnId = unit->m_uId;
    m_uSelfId = unit->m_uId;
    RoleSupport::JoinWarMap(*unit);
    // Clears the selection bits along with the other start flags, then marks the unit as one that
    // is selected alone.
    unit->m_uFlags = (unit->m_uFlags & ~kInitCleared) | ENTITY_FLAG_SELECT_ALONE;
    m_iJobType = JOB_IDLE;
    m_iTargetBuilding = m_iDepartBuilding = 0;
}

void CDonkeyRole::PostLoadInit(CHomling* unit)
{
    // The id is the unit's whatever the record says.
    m_iOwnId = unit->m_uId;
    RoleSupport::RejoinWarMap(*unit);
}

CWalking* CDonkeyRole::InitWalking(CHomling* unit)
{
    return RoleSupport::NewWalking(*unit, WALKING_TYPE_NORMAL);
}

// Cargo.

int CDonkeyRole::GetGoodAmount(int good) const
{
    // Sums over the slots, since one good may fill several. Good 0 gives 0, so empty slots do not
    // count as cargo.
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0)
            n += s.m_iAmount;
    return n;
}

// Tops up slots that already hold the good, then opens empty ones, and returns what did not fit.
// With room for 3 in a started slot and n = 5, 3 go there and 2 into an empty slot. An invalid
// good changes nothing and hands n back, a negative n as 0.
int CDonkeyRole::AddGood(int good, int n)
{
    if (good <= 0 || good >= kGoods || n <= 0)
        return std::max(n, 0);
    bool wasEmpty[kSlots];
    for (int i = 0; i < kSlots; ++i)
        wasEmpty[i] = m_aSlots[i].m_iGood == 0;
    for (SSlot& s : m_aSlots)
        if (s.m_iGood == good && n > 0) {
            const int k = std::clamp(kSlotCapacity - s.m_iAmount, 0, n);
            s.m_iAmount += k;
            n -= k;
        }
    for (int i = 0; i < kSlots && n > 0; ++i)
        if (wasEmpty[i]) {
            SSlot& s = m_aSlots[i];
            const int k = std::min(kSlotCapacity - s.m_iAmount, n);
            if (k <= 0)
                continue;
            s.m_iGood = good;
            s.m_iAmount += k;
            n -= k;
        }
    RefreshIfSelected();
    return n;
}

// Returns the part that could not be taken: asked for 8 with 5 on board, it removes 5 and returns
// 3. The 5 are also added to m_iUnloaded, which counts until DonkeyArrived resets it.
int CDonkeyRole::RemoveGood(int good, int n)
{
    if (good <= 0 || n <= 0)
        return std::max(n, 0);
    // Only slots holding the good give: another good stays on board.
    for (SSlot& s : m_aSlots) {
        if (s.m_iGood != good || n <= 0)
            continue;
        const int k = std::min(s.m_iAmount, n);
        s.m_iAmount -= k;
        n -= k;
        m_iUnloaded += k;
        // An emptied slot must lose its good too, or it would stay tied to that good and not count
        // as free space.
        if (s.m_iAmount <= 0) {
            s.m_iAmount = 0;
            s.m_iGood = 0;
        }
    }
    RefreshIfSelected();
    return n;
}

bool CDonkeyRole::IsSpaceAvailable(int good) const
{
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0 || (s.m_iGood == good && s.m_iAmount < kSlotCapacity))
            return true;
    return false;
}

// Counts the room left in slots that already hold this good. Empty slots are left to the overload
// without an argument, so adding both results counts no slot twice.
int CDonkeyRole::GetAvailableSpace(int good) const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0)
            n += std::max(kSlotCapacity - s.m_iAmount, 0);
    return n;
}

int CDonkeyRole::GetAvailableSpace() const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0)
            n += kSlotCapacity;
    return n;
}

bool CDonkeyRole::IsFull() const
{
    const SSlot& a = m_aSlots[0];
    const SSlot& b = m_aSlots[1];
    // A neutral trader is full from 16 goods on, in the first slot or in both together: 10 and 6
    // are enough. Otherwise both slots must be occupied and at capacity.
    if (m_bNeutral)
        return a.m_iAmount > 15 || a.m_iAmount + b.m_iAmount > 15;
    return a.m_iGood != 0 && b.m_iGood != 0 && a.m_iAmount >= kSlotCapacity && b.m_iAmount >= kSlotCapacity;
}

bool CDonkeyRole::HasLoadedSomething() const
{
    return m_aSlots[0].m_iAmount > 0 || m_aSlots[1].m_iAmount > 0;
}

void CDonkeyRole::DropGoods(CHomling* unit)
{
    if (!unit)
        return;
    // Puts the cargo down in packets of at most one slot's capacity. The amount is read again
    // after each removal, which is what ends the inner loop.
    for (int good = 0; good < kGoods; ++good)
        for (int n = GetGoodAmount(good); n > 0; n = GetGoodAmount(good)) {
            const int k = std::min(n, kSlotCapacity);
            g_cPileMgr.SearchSpaceForGoods(unit->X(), unit->Y(), good, k);
            RemoveGood(good, k);
        }
}

// Ends the current work: the cargo goes to the ground, the target marks are cleared and the unit
// takes its wait list. The job type and building ids stay as they are, so callers that end a trip
// reset them separately.
void CDonkeyRole::SetFree()
{
    CHomling* unit = Unit();
    if (!unit)
        return;
    DropGoods(unit);
    unit->m_uFlags &= ~kTargetMarks;
    unit->TakeWaitList();
}

void CDonkeyRole::RefreshIfSelected()
{
    if (const CHomling* unit = Unit(); unit && (unit->m_uFlags & ENTITY_FLAG_SELECTED))
        FillDialog(true);
}

void CDonkeyRole::FillDialog(bool refresh)
{
    // The record is a shared global and is passed on by pointer, so the next call overwrites it.
    // It is cleared first to keep old entries from showing through.
    CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    r.Clear();
    r.m_iInfoKind = kDialogKind;
    for (int i = 0; i < kSlots; ++i) {
        r.m_aEntries[i].m_iGood = m_aSlots[i].m_iGood;
        r.m_aEntries[i].m_iAmount = m_aSlots[i].m_iAmount;
    }
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &r);
}

// The trip.

void CDonkeyRole::SetJobType(int job)
{
    m_iJobType = job;
    CHomling* unit = Unit();
    // Going idle forgets the target building but keeps the departure building. Job types other
    // than idle, loading and unloading are stored without touching the unit's activity.
    if (job == JOB_IDLE) {
        m_iTargetBuilding = 0;
        if (unit)
            unit->SetActivity(CHomling::kWalking);
    } else if ((job == JOB_UNLOADING || job == JOB_LOADING) && unit) {
        unit->SetActivity(CHomling::kWorking);
    }
}

void CDonkeyRole::SetHomePlace()
{
    if (const CHomling* unit = Unit())
        m_iStartPosition = unit->m_iPosition;
}

int CDonkeyRole::OwnerId() const
{
    const CHomling* unit = Unit();
    return unit ? unit->OwnerPlayer() : 0;
}

void CDonkeyRole::NextStep()
{
    if (CHomling* unit = Unit())
        Register(unit, 1);
}

void CDonkeyRole::SetNeutralTraderStatus(bool on)
{
    if (!on) {
        ClearNeutralTraderStatus();
        return;
    }
    // Each call with true switches the state: 0 to 1, 1 to 2, 2 back to 1. GoToHomeTradingBuilding
    // reads it to decide which of the two buildings is home.
    m_iNeutralState = m_iNeutralState == 1 ? 2 : 1;
    m_bNeutral = 1;
    // Nobody attacks a neutral trader.
    if (CHomling* unit = Unit())
        unit->m_uFlags &= ~kTargetMarks;
}

void CDonkeyRole::ClearNeutralTraderStatus()
{
    m_iNeutralState = 0;
    m_bNeutral = 0;
}

void CDonkeyRole::MoveToTarget(int position, int flags)
{
    CHomling* unit = Unit();
    if (!unit || position == 0)
        return;
    // The arrival at a cart or at home is seen as the end of a walk: a walk
    // begun outside the donkey's update is one too, and one that ends at its
    // first step (the donkey stood there) arrives at once.
    m_uPrevTaskKind = CEntityTask::GO;
    RoleSupport::WalkTo(*unit, position, flags);
    // When the walk has already ended, the previous kind is set to the current one first.
    // Otherwise LogicUpdateJob would see the change from GO as well and report the same arrival
    // twice.
    if (m_uTaskKind != CEntityTask::GO && (m_iCart != 0 || m_bGoingHome)) {
        m_uPrevTaskKind = m_uTaskKind;
        DonkeyArrived();
    }
}

// The result tells whether the building exists, not whether a walk began: with no ensign position
// it returns true and the unit stays put. Callers use false to choose another goal.
bool CDonkeyRole::WalkToEnsign(CHomling* unit, int building)
{
    const CBuilding* b = RoleSupport::BuildingOf(building);
    if (!b || !unit)
        return false;
    if (b->m_iEnsignPos != 0)
        RoleSupport::WalkTo(*unit, b->m_iEnsignPos, 0);
    return true;
}

void CDonkeyRole::GoToHomeTradingBuilding()
{
    CHomling* unit = Unit();
    if (!unit)
        return;
    // State 1 leads to the departure building, state 2 to the target. The choice must come before
    // ClearNeutralTraderStatus, which resets the state.
    const int home = m_iNeutralState == 1 ? m_iDepartBuilding : m_iNeutralState == 2 ? m_iTargetBuilding : 0;
    if (!WalkToEnsign(unit, home))
        MoveToTarget(m_iStartPosition, 0);
    ClearNeutralTraderStatus();
    m_bGoingHome = 1;
    // The two ends change places, so the next trip runs the other way.
    std::swap(m_iDepartBuilding, m_iTargetBuilding);
}

void CDonkeyRole::TryToGoHome()
{
    CHomling* unit = Unit();
    // Nothing happens when the start position lies in another eco sector than the unit: it stays
    // where it is and keeps its cargo.
    if (!unit || CTiles::EcoSectorIdAtPosition(m_iStartPosition) != CTiles::EcoSectorIdAt(unit->WorldIdx()))
        return;
    SetFree();
    unit->m_uFrame = 1;
    // Set before the walk, because a donkey already standing at home arrives inside MoveToTarget,
    // which calls DonkeyArrived only if this flag or a cart is set.
    m_bGoingHome = 1;
    MoveToTarget(m_iStartPosition, 0);
}

void CDonkeyRole::DepartBuildingDestroyed()
{
    // While the donkey is heading for the source, that building still expects it, so the
    // registration is taken back before the id is cleared.
    if (m_bGoToSource)
        if (CTradingBuildingRole* r = TradingRoleOf(m_iDepartBuilding))
            r->UnregisterIncomingTrader(m_iOwnId, kTransport);
    m_iDepartBuilding = 0;
    // With a target left the trip goes on. Only when both ends are gone does the donkey become
    // idle and try to go home.
    if (m_iTargetBuilding != 0)
        return;
    SetJobType(JOB_IDLE);
    TryToGoHome();
}

void CDonkeyRole::TargetBuildingDestroyed()
{
    // Takes back the registration before the id is cleared, then either turns the donkey round to
    // the departure building or, without one, ends the trip.
    if (m_bGoToTarget)
        if (CTradingBuildingRole* r = TradingRoleOf(m_iTargetBuilding))
            r->UnregisterIncomingTrader(m_iOwnId, kTransport);
    m_iTargetBuilding = 0;
    CTradingBuildingRole* depart = TradingRoleOf(m_iDepartBuilding);
    if (!depart) {
        // No departure, or it is no (trading) building any more.
        m_iDepartBuilding = 0;
        SetFree();
        TryToGoHome();
        SetJobType(JOB_IDLE);
        return;
    }
    // Back to where the trip began, which now waits for the donkey.
    m_iTargetBuilding = m_iDepartBuilding;
    m_iDepartBuilding = 0;
    // The old departure building is now the target, so it is registered with and the leg flags are
    // switched; the next arrival is then reported to it as a target.
    depart->RegisterIncomingTrader(m_iOwnId, kTransport, m_bNeutral != 0);
    m_bGoToSource = 0;
    m_bGoToTarget = 1;
    WalkToEnsign(Unit(), m_iTargetBuilding);
}

void CDonkeyRole::DonkeyArrived()
{
    CHomling* unit = Unit();
    m_iUnloaded = 0;
    if (m_bGoToSource) {
        if (CTradingBuildingRole* r = TradingRoleOf(m_iDepartBuilding))
            r->VehicleArrived(m_iOwnId, kTransport);
        // On a vehicle run the first arrival is at the pile. A good of 0 means nothing has been
        // picked up yet, so the type is taken from the pile once and the list moves on at once,
        // without waiting for an update.
        if (m_bVehicleRun && m_uVehicleGood == 0) {
            if (CPile* pile = RoleSupport::PileOf(m_uPile)) {
                m_uVehicleGood = static_cast<uint8_t>(std::clamp(pile->GetGoodType(), 0, kGoods - 1));
                pile->ChangeAmountAndDetach(m_iOwnId);
            }
            m_uPile = 0;
            if (unit)
                GetNextJob(unit);
        }
    } else if (m_bGoToTarget) {
        if (CTradingBuildingRole* r = TradingRoleOf(m_iTargetBuilding))
            r->VehicleArrived(m_iOwnId, kTransport);
        // The departure building is told as well that its donkey has reached the other end.
        if (CTradingBuildingRole* r = TradingRoleOf(m_iDepartBuilding))
            r->VehicleArrivedAtTarget(m_iOwnId, kTransport);
    }
    if (m_iCart != 0) {
        // The id is copied and cleared before the cart is called, so this arrival cannot be handed
        // over a second time.
        const int cart = m_iCart;
        m_iCart = 0;
        // The cart takes the donkey off the map: nothing more for it.
        if (CCart* c = dynamic_cast<CCart*>(RoleSupport::VehicleOf(cart))) {
            c->DonkeyArrived(m_iOwnId);
            return;
        }
    }
    // The flag is cleared before SetFree, so a later walk does not count as coming home.
    if (m_bGoingHome) {
        m_bGoingHome = 0;
        SetFree();
    }
}

void CDonkeyRole::ComeToBuildUpCart(int position, int cart)
{
    CHomling* unit = Unit();
    if (!unit)
        return;
    RoleSupport::StartList(*unit, kComeToCartList);
    // The cart id must be set before MoveToTarget: if the donkey already stands at the position,
    // the arrival happens inside that call and needs the id.
    m_iCart = cart;
    m_iJobType = JOB_TO_CART;
    MoveToTarget(position, 0);
}

void CDonkeyRole::UpdateCatapultPosition(int position)
{
    if (!m_bVehicleRun)
        return;
    // Before the last leg only the destination is stored, and GO_TO_TARGET uses it later. Once
    // that leg has begun, the donkey is sent to the new position at once.
    m_iDestination = position;
    if (m_bGoToTarget)
        MoveToTarget(position, 0);
}

// Events.

void CDonkeyRole::VehicleRunDropped(CHomling* unit, int sender)
{
    // Losing the pile or the vehicle ends the run, and the donkey detaches from the one that sent
    // the event. Only the loss of the vehicle sends it home from here.
    if (sender != 0 && sender == m_uPile) {
        if (CPile* pile = RoleSupport::PileOf(m_uPile))
            pile->Detach(unit->m_uId);
        m_uPile = 0;
    } else if (sender != 0 && sender == m_uVehicle) {
        if (IEntity* v = CMapObjectMgr::GetEntity(m_uVehicle);
            v && (v->m_uKind & (ENTITY_KIND_WHEELER | ENTITY_KIND_PILE | ENTITY_KIND_SHIP)))
            v->Detach(unit->m_uId);
        m_uVehicle = 0;
        TryToGoHome();
    }
    m_bVehicleRun = 0;
}

void CDonkeyRole::ConvertEventIntoGoal(CHomling* unit, CEntityEvent* e)
{
    // The meaning depends on the event: for stop and gone p1 is the sender's id, for fetching
    // goods p1 is the amount, p2 the pile and p3 the vehicle.
    const int p1 = e->m_iParam2, p2 = e->m_iParam3, p3 = e->m_iParam4;
    switch (e->m_iType) {
    case EntityEventType::kStop:
    case EntityEventType::kGone:
        if (m_bVehicleRun) {
            VehicleRunDropped(unit, p1);
        } else if (p1 != 0 && p1 == m_iTargetBuilding) {
            // An id of 0 stands for no building, so a sender of 0 must not match an unset end of
            // the trip.
            TargetBuildingDestroyed();
        } else if (p1 != 0 && p1 == m_iDepartBuilding) {
            DepartBuildingDestroyed();
            // The trip may simply go on to its target, in which case nothing above books the unit,
            // so it is done here.
            RoleSupport::BookUnlessBooked(*unit);
        }
        return;
    case EntityEventType::kCarryGood: {
        if (!m_iDepartBuilding || !m_iTargetBuilding)
            return;
        // A new transport cancels a walk home, or its end would count as an arrival at home and
        // drop the cargo.
        m_bGoingHome = 0;
        m_bVehicleRun = 0;
        const bool depart = Alive(RoleSupport::BuildingOf(m_iDepartBuilding));
        const bool target = Alive(RoleSupport::BuildingOf(m_iTargetBuilding));
        if (depart && target) {
            RoleSupport::StartList(*unit, kTransportList);
        } else if (!depart) {
            // With both ends gone the departure goes first. It clears its id and returns because a
            // target is still set; the target call then finds nowhere to turn back to and ends the
            // trip once.
            DepartBuildingDestroyed();
            if (!target)
                TargetBuildingDestroyed();
        } else {
            TargetBuildingDestroyed();
        }
        return;
    }
    case EntityEventType::kFetchGoods: {
        CVehicle* v = RoleSupport::VehicleOf(p3);
        // Only an idle donkey or one on its way to a cart accepts the order. Otherwise the vehicle
        // is told that the order is off.
        if (m_iJobType != JOB_IDLE && m_iJobType != JOB_TO_CART) {
            if (v)
                v->EntityOrderCanceled(unit->m_uId);
            return;
        }
        m_bGoToTarget = 0;
        m_uVehicleGood = 0;
        CPile* pile = RoleSupport::PileOf(p2);
        // Never more than the pile holds: asked for 8 with 5 in the pile, n is 5. No pile or
        // nothing to take ends the order before anything is attached.
        const int n = pile ? std::min(p1, pile->Amount()) : 0;
        if (n <= 0)
            return;
        const int meeting = v ? v->GetMeetingPointXY(ENTITY_KIND_HOMLING, unit->m_uId) : 0;
        // A missing vehicle gives meeting 0, so the second test is reached only with a vehicle to
        // read from.
        if (!meeting || !(v->m_uFlags & ENTITY_FLAG_ALIVE)) {
            SetFree();
            return;
        }
        m_iDestination = meeting;
        m_uPile = static_cast<uint16_t>(p2);
        m_uVehicle = static_cast<uint16_t>(p3);
        // A vehicle run has no trading buildings. With both ids at 0, GO_TO_SOURCE_PILE falls back
        // from the ensign to the pile itself.
        m_iDepartBuilding = m_iTargetBuilding = 0;
        m_iVehicleAmount = n;
        m_bVehicleRun = 1;
        m_iJobType = JOB_TRAVEL;
        pile->AttachAndIncAmountLeaving(unit->m_uId, n, static_cast<T_OBSERVER_TARGET>(kPileTarget));
        v->Attach(unit->m_uId);
        v->GoodIsComming(pile->GetGoodType(), n);
        RoleSupport::StartList(*unit, kVehicleList);
        return;
    }
    default:
        if (!(unit->m_uFlags & ENTITY_FLAG_BOOKED)) {
            CTrace::Print("ConvertEventIntoGoal DonkeyRole - unknown event %u", static_cast<unsigned>(e->m_iType));
            Register(unit, 1);
        }
        return;
    }
}

// Jobs.

void CDonkeyRole::TakeJob(CHomling* unit)
{
    // Starts the current task and leaves its completion to LogicUpdateJob or to the arrival.
    // Without a current task nothing changes, so GetNextJob handles the end of the list before
    // calling this.
    if (!unit->HasCurrentTask())
        return;
    InitCommonTaskValues(unit, *unit->m_itCurrentTask);
    switch (m_uTaskKind) {
    case CEntityTask::GO_TO_TARGET:
        unit->m_uFrame = 1;
        // The task's offset is added to the meeting point and stored back: destination (100, 50)
        // with offset (2, 1) becomes (102, 51).
        m_iDestination = Y16X16::Pack(Y16X16::X(m_iDestination) + m_iTaskX, Y16X16::Y(m_iDestination) + m_iTaskY);
        m_bGoToTarget = 1;
        MoveToTarget(m_iDestination, 0);
        return;
    case CEntityTask::GO_HOME:
        TryToGoHome();
        return;
    case CEntityTask::WAIT:
        unit->SetActivity(CHomling::kIdle);
        // Waits a random 1 to 16, as the mask gives 0 to 15. The added 1 keeps the delay from
        // being 0.
        Register(unit, static_cast<int>(HomlingWorld::Random() & 0xFu) + 1);
        return;
    case CEntityTask::GO_TO_SOURCE_PILE: {
        // The place where the trip begins becomes the home that TryToGoHome returns to.
        m_iStartPosition = unit->m_iPosition;
        m_bGoToSource = 1;
        m_bGoToTarget = 0;
        if (WalkToEnsign(unit, m_iDepartBuilding))
            return;
        if (const CPile* pile = RoleSupport::PileOf(m_uPile))
            MoveToTarget(pile->m_iPosition, kPileWalk);
        return;
    }
    case CEntityTask::GO_TO_DESTINATION_PILE:
        m_bGoToSource = 0;
        m_bGoToTarget = 1;
        if (CTradingBuildingRole* r = TradingRoleOf(m_iTargetBuilding)) {
            // The target must know of the donkey before it sets out. m_bGoToTarget is what later
            // tells TargetBuildingDestroyed to take this registration back.
            r->RegisterIncomingTrader(unit->m_uId, kTransport, m_bNeutral != 0);
            WalkToEnsign(unit, m_iTargetBuilding);
            return;
        }
        // Nowhere to turn back to: the trip ends here.
        SetFree();
        TryToGoHome();
        SetJobType(JOB_IDLE);
        return;
    case CEntityTask::PUT_GOOD:
        unit->SetActivity(CHomling::kWorking);
        unit->m_uFlags &= ~kTargetMarks;
        DonkeyArrived();
        return;
    case CEntityTask::GET_GOOD:
        unit->SetActivity(CHomling::kWorking);
        DonkeyArrived();
        return;
    case CEntityTask::LOAD_GOOD:
        unit->SetActivity(CHomling::kWorking);
        Register(unit, std::max<int>(m_uDelay, 1));
        return;
    case CEntityTask::ATTACK_REACTION:
        // Half the delay less one, at least 1: a delay of 12 gives 5. LogicUpdateJob handles the
        // second half.
        Register(unit, std::max(m_uDelay / 2 - 1, 1));
        return;
    default:
        CTrace::Print("Donkey TakeJob - unknown job");
        Register(unit, kUnknownJobDelay);
        return;
    }
}

void CDonkeyRole::LogicUpdateJob(CHomling* unit)
{
    if (unit->m_uFlags & ENTITY_FLAG_SELECTED)
        FillDialog(true);
    switch (m_uTaskKind) {
    case CEntityTask::GO:
        unit->m_uStepRemaining = 0;
        Go(unit);
        break;
    case CEntityTask::LOAD_GOOD: {
        if (CVehicle* v = RoleSupport::VehicleOf(m_uVehicle)) {
            // The goods of a vehicle run are kept in m_uVehicleGood and m_iVehicleAmount, not in
            // the slots. They are handed over before the donkey detaches and the fields are
            // cleared.
            v->GoodArrived(m_uVehicleGood, m_iVehicleAmount);
            v->Detach(unit->m_uId);
        }
        m_iVehicleAmount = 0;
        m_uVehicle = 0;
        m_bVehicleRun = 0;
        SetFree();
        TryToGoHome();
        SetJobType(JOB_IDLE);
        break;
    }
    case CEntityTask::ATTACK_REACTION: {
        const int h = m_uFrameCount / 2;
        m_uDelay = static_cast<uint8_t>(std::max(m_uDelay - h, 0));
        // With a frame count and a delay of 12, h is 6 and 6 remain, so the cargo is dropped and
        // the unit registers for 5. Once less than h remains, the reaction is over.
        if (h > 0 && m_uDelay >= h) {
            DropGoods(unit);
            Register(unit, std::max(h - 1, 1));
            break;
        }
        // The donkey turns back: the departure building becomes the target, so a
        // GO_TO_DESTINATION_PILE task that follows leads there.
        if (m_iDepartBuilding != 0) {
            m_iTargetBuilding = m_iDepartBuilding;
            m_iDepartBuilding = 0;
        }
        GetNextJob(unit);
        break;
    }
    case CEntityTask::PUT_GOOD:
    case CEntityTask::GET_GOOD:
        GetNextJob(unit);
        break;
    default:
        CTrace::Print("LogicUpdateJob Donkey - unknown task %u", static_cast<unsigned>(m_uTaskKind));
        break;
    }
    // A walk to a cart or home ends with the arrival.
    if (m_uTaskKind != m_uPrevTaskKind && m_uPrevTaskKind == CEntityTask::GO && (m_iCart != 0 || m_bGoingHome))
        DonkeyArrived();
    // Must stay last, since the test above compares this update's kind with the one before it.
    m_uPrevTaskKind = m_uTaskKind;
}

void CDonkeyRole::UpdateJob(CHomling* unit)
{
    if (m_uTaskKind != CEntityTask::ATTACK_REACTION)
        return;
    // A frame count of 0 is taken as 1 to avoid dividing by zero. With frame 10, 3 elapsed and a
    // count of 12, the animation wraps to frame 1.
    const int count = m_uFrameCount ? m_uFrameCount : 1;
    unit->m_uFrame = static_cast<uint8_t>((unit->m_uFrame + m_uElapsed) % count);
}

void CDonkeyRole::GetNextJob(CHomling* unit)
{
    // Moves past the finished task before testing for the end, so a list is freed right after its
    // last task.
    if (unit->HasCurrentTask())
        ++unit->m_itCurrentTask;
    if (!unit->HasCurrentTask()) {
        SetFree();
        return;
    }
    TakeJob(unit);
}

int CDonkeyRole::Decrease(int)
{
    CHomling* unit = Unit();
    // A loaded donkey reacts by starting the list that makes it drop its cargo. A reaction already
    // running is not restarted, and the result is 0 whatever the argument.
    if (unit && HasLoadedSomething() && m_uTaskKind != CEntityTask::ATTACK_REACTION)
        RoleSupport::StartList(*unit, kAttackReactionList);
    return 0;
}
