/*
 * Runs a cart, which either carries goods between trading buildings or, as a foundation cart,
 * gathers pioneers and goods for a new settlement. m_bFoundation decides which. A trip is held in
 * the departure and target ids and two heading flags; VehicleLogicUpdate notices the end of a walk
 * by comparing the job kind with the previous one, and CartArrived then tells the buildings. If a
 * building is lost, the cart turns back or goes home. Ordinary goods lie in slots, where good 0
 * marks an empty one, while foundation goods and riders have their own lists.
 */
#include "mapobjects/Cart.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "Pathing/Walking.h"
#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "main/PlayerManager.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleDirInfos.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"
#include "world/SpiralOffsets.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

static_assert(sizeof(CCart) <= CVehicleMgr::kBlockSize, "a cart fits the vehicle block");

uint32_t CCart::m_iClassID = 0xFFFFFFFFu;
CStaticConfigVarInt CCart::m_iAmountOfPioneers("FoundationCart", "AmountOfPioneers", 8);
CStaticConfigVarInt CCart::m_iAmountOfCarrier("FoundationCart", "AmountOfCarrier", 2);
CStaticConfigVarInt CCart::m_iAmountOfBoard("FoundationCart", "AmountOfBoards", 4);
CStaticConfigVarInt CCart::m_iAmountOfStone("FoundationCart", "AmountOfStones", 8);
CStaticConfigVarInt CCart::m_iAmountOfHammer("FoundationCart", "AmountOfHammer", 2);
CStaticConfigVarInt CCart::m_iAmountOfRecycledBoard("FoundationCart", "AmountOfRecycledBoard", 5);

namespace {

CPersistentClassInstaller s_cInstall("CCart", &CCart::New, &CCart::m_iClassID);

using W = SVehicleProperties;

constexpr int kDialogKind = 21;

// Building ids are kept across updates, so each use checks that the id still names a building.
bool IsBuilding(int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    return id != 0 && e && e->m_uKind == ENTITY_KIND_BUILDING;
}

int EnsignOf(int building)
{
    // Without the hook the building's own position serves as the goal; if the entity is gone too,
    // the result is 0.
    if (VehicleServices().BuildingEnsign)
        return VehicleServices().BuildingEnsign(building);
    const IEntity* e = CMapObjectMgr::GetEntity(building);
    return e ? e->m_iPosition : 0;
}

// A map-object entry a unit may stand on: empty or a real entity, not a
// vehicle footprint placeholder.
bool MeetingPointFree(int x, int y)
{
    if (!g_cWorld.IsOnMap(x, y))
        return false;
    const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y));
    if (id == 0)
        return true;
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind != 0;
}

} // namespace

CCart::CCart(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CWheeler(x, y, player, id, vehicleType, direction, underConstruction)
{
    const int sector = OwnEcoSector();
    const SVehicleServices& s = VehicleServices();
    // Sector 0 counts as no sector, so a cart there may not found.
    m_bMayFound = sector != 0 && s.EcoSectorPlayer && s.EcoSectorPlayer(sector) == player;
    // Starts equal to the job kind, so the first update does not take a difference for an arrival.
    m_iLastJobKind = m_iJobKind;
    m_bWaitingForDonkey = underConstruction;
    if (!underConstruction)
        SetSelectable();
}

// Reads the fields in exactly the order Store writes them. Versions 1 and 2 differ only in the
// last byte, the neutral trader flag, which is 0 for a version 1 record.
CCart::CCart(IJ6Chunk& chunk) : CWheeler(chunk)
{
    const uint32_t version = LOAD_UINT32(chunk);
    if (version != 1 && version != 2)
        throw CJ6InvalidMapException("cart record version");
    m_uPioneersAboard = LOAD_UINT8(chunk);
    m_uCarriersAboard = LOAD_UINT8(chunk);
    m_uPioneersToOrder = LOAD_UINT8(chunk);
    m_uCarriersToOrder = LOAD_UINT8(chunk);
    m_bFoundation = LOAD_UINT8(chunk);
    m_bMayFound = LOAD_UINT8(chunk);
    m_uGoodsArrived = LOAD_UINT8(chunk);
    m_uGoodsNeeded = LOAD_UINT8(chunk);
    m_uCartReserved = LOAD_UINT32(chunk);
    // The construction fields, written a second time: the later copy wins.
    LoadConstruction(chunk);
    m_bHeadingForDeparture = LOAD_UINT8(chunk);
    m_uReservedTrip = LOAD_UINT8(chunk);
    m_bHeadingForTarget = LOAD_UINT8(chunk);
    m_bWaitingForDonkey = LOAD_UINT8(chunk);
    m_iHomePosition = LOAD_INT32(chunk);
    m_iTargetBuilding = LOAD_INT32(chunk);
    m_iDepartBuilding = LOAD_INT32(chunk);
    m_iTradeJob = LOAD_INT32(chunk);
    m_iLastJobKind = LOAD_INT8(chunk);
    const uint8_t riders = LOAD_UINT8(chunk);
    for (int i = 0; i < riders; ++i) {
        CHomlingStatus h;
        h.m_uOrdered = LOAD_UINT32(chunk);
        h.m_bAboard = LOAD_UINT8(chunk);
        h.m_iId = LOAD_INT32(chunk);
        h.m_iType = LOAD_INT32(chunk);
        m_vRidingUnits.push_back(h);
    }
    const uint8_t cargo = LOAD_UINT8(chunk);
    for (int i = 0; i < cargo; ++i) {
        CFoundationCardCargo c;
        c.m_iNeeded = LOAD_INT32(chunk);
        c.m_iGood = LOAD_INT32(chunk);
        c.m_iArrived = LOAD_INT32(chunk);
        c.m_iComing = LOAD_INT32(chunk);
        m_vFoundationCargo.push_back(c);
    }
    LOAD_UINT32(chunk);  // slot size: always 12
    const uint32_t slots = LOAD_UINT32(chunk);
    // Each slot takes 12 bytes, so with 40 bytes left at most 3 slots are accepted. This keeps a
    // damaged count from driving the loop below.
    if (slots > chunk.BytesLeft() / 12)
        throw CJ6InvalidMapException("cart slot count");
    for (uint32_t i = 0; i < slots; ++i) {
        SSlot s;
        s.m_iGood = LOAD_INT32(chunk);
        s.m_iAmount = LOAD_INT32(chunk);
        s.m_iReserved = LOAD_INT32(chunk);
        if (s.m_iGood < 0 || s.m_iGood >= kGoods || s.m_iAmount < 0 || s.m_iAmount > kSlotCapacity)
            throw CJ6InvalidMapException("cart slot");
        // Surplus slots are still read and checked, then dropped, so that the byte after them is
        // found at the right place. Slots missing from the record keep their initial values.
        if (i < kSlots)
            m_aSlots[i] = s;
    }
    m_bNeutralTrader = version == 2 ? LOAD_UINT8(chunk) : 0;
    // The selectable flags stay as saved, not recomputed: the running game
    // recomputes them on the cart's next update only, so a cart whose crew
    // and goods came in since would turn box-selectable on a load alone.
}

void CCart::Store(IJ6Chunk& chunk)
{
    CWheeler::Store(chunk);
    SAVE_UINT32(chunk, kCartRecordVersion);
    for (uint8_t v : {m_uPioneersAboard, m_uCarriersAboard, m_uPioneersToOrder, m_uCarriersToOrder, m_bFoundation,
                      m_bMayFound, m_uGoodsArrived, m_uGoodsNeeded})
        SAVE_UINT8(chunk, v);
    SAVE_UINT32(chunk, m_uCartReserved);
    StoreConstruction(chunk);
    for (uint8_t v : {m_bHeadingForDeparture, m_uReservedTrip, m_bHeadingForTarget, m_bWaitingForDonkey})
        SAVE_UINT8(chunk, v);
    for (int32_t v : {m_iHomePosition, m_iTargetBuilding, m_iDepartBuilding, m_iTradeJob})
        SAVE_INT32(chunk, v);
    SAVE_INT8(chunk, m_iLastJobKind);
    // The count has one byte, so it is cut at 255, and the loop must stop at the same limit or the
    // reader would lose its place. The cargo list below follows the same rule.
    SAVE_UINT8(chunk, static_cast<uint8_t>(std::min<size_t>(m_vRidingUnits.size(), 255)));
    for (size_t i = 0; i < m_vRidingUnits.size() && i < 255; ++i) {
        const CHomlingStatus& h = m_vRidingUnits[i];
        SAVE_UINT32(chunk, h.m_uOrdered);
        SAVE_UINT8(chunk, h.m_bAboard);
        SAVE_INT32(chunk, h.m_iId);
        SAVE_INT32(chunk, h.m_iType);
    }
    SAVE_UINT8(chunk, static_cast<uint8_t>(std::min<size_t>(m_vFoundationCargo.size(), 255)));
    for (size_t i = 0; i < m_vFoundationCargo.size() && i < 255; ++i) {
        const CFoundationCardCargo& c = m_vFoundationCargo[i];
        for (int32_t v : {c.m_iNeeded, c.m_iGood, c.m_iArrived, c.m_iComing})
            SAVE_INT32(chunk, v);
    }
    // The size of one slot in bytes: three 32-bit values.
    SAVE_UINT32(chunk, 12);
    SAVE_UINT32(chunk, kSlots);
    for (const SSlot& s : m_aSlots)
        for (int32_t v : {s.m_iGood, s.m_iAmount, s.m_iReserved})
            SAVE_INT32(chunk, v);
    SAVE_UINT8(chunk, m_bNeutralTrader);
}

// Cargo ---------------------------------------------------------------

int CCart::GetGoodAmount(int good) const
{
    int n = 0;
    // Good 0 marks an empty slot, so asking for it gives 0 instead of summing empty slots.
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0)
            n += s.m_iAmount;
    return n;
}

bool CCart::IsSpaceAvailable(int good) const
{
    // Any empty slot will do, whatever the good; otherwise a slot already started with this good
    // must have room.
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0 || (s.m_iGood == good && s.m_iAmount < kSlotCapacity))
            return true;
    return false;
}

// Counts only the room left in slots already started with this good; empty slots are counted by
// the overload without a parameter. The full room for a good is the sum of both.
int CCart::GetAvailableSpace(int good) const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0)
            n += kSlotCapacity - s.m_iAmount;
    return n;
}

int CCart::GetAvailableSpace() const
{
    int n = 0;
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0)
            n += kSlotCapacity;
    return n;
}

bool CCart::IsFull() const
{
    for (const SSlot& s : m_aSlots)
        if (s.m_iGood == 0 || s.m_iAmount < kSlotCapacity)
            return false;
    return true;
}

void CCart::RefreshDialogIfSelected(uint32_t mask)
{
    if (m_uFlags & mask)
        FillDialog(true);
}

void CCart::UpdateCargoFlags()
{
    // A neutral trader does not get the target bits, even when loaded.
    if (HasLoadedSomething() && !m_bNeutralTrader)
        m_uFlags |= ENTITY_FLAG_TARGET_BITS;
    else
        m_uFlags &= ~ENTITY_FLAG_TARGET_BITS;
}

// Returns what found no room. A good of 0 or less is refused, so the whole amount comes back; an
// amount of 0 or less gives 0.
int CCart::AddGood(int good, int n)
{
    if (good <= 0 || n <= 0)
        return n > 0 ? n : 0;
    bool wasEmpty[kSlots];
    for (int i = 0; i < kSlots; ++i)
        wasEmpty[i] = m_aSlots[i].m_iGood == 0;
    // Started slots are topped up before empty ones are opened, so a good does not spread over
    // more slots than it needs. With one slot 2 short of full, one empty slot and 5 to add, 2 go
    // into the first and 3 into the empty one, and 0 is returned.
    for (SSlot& s : m_aSlots)
        if (s.m_iGood == good && n > 0) {
            const int m = std::min(n, kSlotCapacity - s.m_iAmount);
            if (m > 0) {
                s.m_iAmount += m;
                n -= m;
            }
        }
    for (int i = 0; i < kSlots && n > 0; ++i)
        if (wasEmpty[i]) {
            const int m = std::min(n, kSlotCapacity);
            m_aSlots[i].m_iGood = good;
            m_aSlots[i].m_iAmount = m;
            n -= m;
        }
    RefreshDialogIfSelected(ENTITY_FLAG_SELECTION_BITS);
    UpdateCargoFlags();
    return n;
}

// Takes from the slots in order and returns what was not there. With 3 and 4 in two slots and 5 to
// remove, the first gives 3 and the second 2, leaving 2, and the result is 0.
int CCart::RemoveGood(int good, int n)
{
    for (SSlot& s : m_aSlots)
        if (s.m_iGood == good && good != 0 && n > 0) {
            const int m = std::min(n, s.m_iAmount);
            s.m_iAmount -= m;
            n -= m;
            // An emptied slot must lose its good, or it would stay closed to other goods.
            if (s.m_iAmount == 0)
                s.m_iGood = 0;
        }
    RefreshDialogIfSelected(ENTITY_FLAG_SELECTED);
    if (!HasLoadedSomething())
        m_uFlags &= ~ENTITY_FLAG_TARGET_BITS;
    return n;
}

void CCart::DropGoods()
{
    const SVehicleServices& s = VehicleServices();
    // Goods are put down in lots of at most one slot's capacity. Each lot leaves the cart whether
    // or not space for it was found, so the loop is sure to end.
    for (int good = 0; good < kGoods; ++good)
        for (int amount = GetGoodAmount(good); amount > 0; amount = GetGoodAmount(good)) {
            const int m = std::min(amount, kSlotCapacity);
            if (s.SearchSpaceForGoods)
                s.SearchSpaceForGoods(X(), Y(), good, m);
            RemoveGood(good, m);
        }
    // The slots are empty by now; these calls deal with the foundation goods and the riders.
    UnLoadCargo();
    UnLoadHomling();
    m_uFlags &= ~ENTITY_FLAG_TARGET_BITS;
}

void CCart::SetFree()
{
    if (HasLoadedSomething())
        DropGoods();
}

// Trade -------------------------------------------------------------------

int CCart::OwnEcoSector() const
{
    return CTiles::EcoSectorIdAtPosition(m_iPosition);
}

void CCart::SetJobType(int job)
{
    // Job 0 ends the trade, so the target goes with it; the departure building stays.
    m_iTradeJob = job;
    if (job == 0)
        m_iTargetBuilding = 0;
}

void CCart::MoveToTarget()
{
    if (!m_iTargetBuilding)
        return;
    // Exactly one heading flag is set before the walk begins, because CartArrived decides by these
    // flags which building to tell.
    m_bHeadingForTarget = 1;
    m_bHeadingForDeparture = 0;
    const int ensign = EnsignOf(m_iTargetBuilding);
    MoveTo(Y16X16::X(ensign), Y16X16::Y(ensign), 0);
}

void CCart::CartArrived()
{
    const STradingRoleCalls& t = VehicleServices().Trading;
    if (m_bHeadingForDeparture && IsBuilding(m_iDepartBuilding) && t.VehicleArrived)
        t.VehicleArrived(m_iDepartBuilding, m_uId, kTransportByCart);
    if (m_bHeadingForTarget) {
        // The flag is dropped only if the target still stands. The departure building hears of the
        // arrival afterwards, provided it still stands too.
        if (IsBuilding(m_iTargetBuilding)) {
            if (t.VehicleArrived)
                t.VehicleArrived(m_iTargetBuilding, m_uId, kTransportByCart);
            m_bHeadingForTarget = 0;
        }
        if (IsBuilding(m_iDepartBuilding) && t.VehicleArrivedAtTarget)
            t.VehicleArrivedAtTarget(m_iDepartBuilding, m_uId, kTransportByCart);
    }
}

void CCart::TryToGoHome()
{
    // Positions below 1 mean that no home is set, and the present place is taken instead.
    const int home = m_iHomePosition >= 1 ? m_iHomePosition : m_iPosition;
    // With home in another sector the cart sets off still loaded and keeps its trip. Home becomes
    // -1, so a later call takes the place the cart has then reached, finds the sectors equal,
    // drops the goods and ends the trip.
    if (CTiles::EcoSectorIdAtPosition(home) != OwnEcoSector()) {
        MoveTo(Y16X16::X(home), Y16X16::Y(home), 0);
        m_iHomePosition = -1;
        return;
    }
    if (HasLoadedSomething())
        DropGoods();
    MoveTo(Y16X16::X(home), Y16X16::Y(home), 0);
    m_iDepartBuilding = m_iTargetBuilding = 0;
    m_bHeadingForDeparture = m_bHeadingForTarget = 0;
}

// A cart already past the departure building just forgets it and goes on to its target. Only one
// still on its way there gives up the whole trip.
void CCart::DepartBuildingDestroyed()
{
    const int old = m_iDepartBuilding;
    m_iDepartBuilding = 0;
    if (!m_bHeadingForDeparture)
        return;
    const STradingRoleCalls& t = VehicleServices().Trading;
    if (IsBuilding(old) && t.UnregisterIncomingTrader)
        t.UnregisterIncomingTrader(old, m_uId, kTransportByCart);
    m_iTargetBuilding = 0;
    m_iTradeJob = 0;
    TryToGoHome();
}

void CCart::TargetBuildingDestroyed()
{
    const STradingRoleCalls& t = VehicleServices().Trading;
    if (m_iTargetBuilding) {
        if (IsBuilding(m_iTargetBuilding) && t.UnregisterIncomingTrader)
            t.UnregisterIncomingTrader(m_iTargetBuilding, m_uId, kTransportByCart);
        m_iTargetBuilding = 0;
    }
    if (!m_iDepartBuilding) {
        m_iTradeJob = 0;
        TryToGoHome();
        return;
    }
    // The way back becomes an ordinary trip with the old departure building as target, so the load
    // returns to where it came from. With the departure id cleared, losing that building as well
    // sends the cart home instead of turning it round again.
    m_iTargetBuilding = m_iDepartBuilding;
    m_bHeadingForTarget = 0;
    m_iDepartBuilding = 0;
    if (IsBuilding(m_iTargetBuilding)) {
        if (t.RegisterIncomingTrader)
            t.RegisterIncomingTrader(m_iTargetBuilding, m_uId, kTransportByCart, m_bNeutralTrader != 0);
        m_bHeadingForTarget = 1;
        m_bHeadingForDeparture = 0;
        const int ensign = EnsignOf(m_iTargetBuilding);
        MoveTo(Y16X16::X(ensign), Y16X16::Y(ensign), 0);
    } else {
        // The old departure building is gone too, so nobody can take the load; it is put down here
        // before the cart goes home.
        SetFree();
        m_iTargetBuilding = 0;
        m_iTradeJob = 0;
        TryToGoHome();
    }
}

// Behaviour ---------------------------------------------------------------

bool CCart::IsUnEmployed()
{
    // A foundation cart is not offered as free, even while it stands waiting.
    return CVehicle::IsUnEmployed() && !m_bFoundation;
}

void CCart::Detach(int id)
{
    EntityOrderCanceled(id);
    CVehicle::Detach(id);
}

void CCart::UnloadToPosition(int position)
{
    // The position must be set first, because the war map is handed the cart itself. Clearing the
    // not-in-layer flag makes Delete treat the cart as standing on the land again.
    m_iPosition = position;
    PlaceVehicle(position);
    if (MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(*this);
    m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
    m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE | ENTITY_FLAG_VISIBLE;
}

int CCart::GetMeetingPointXY(int, int)
{
    if (!(m_uFlags & ENTITY_FLAG_READY))
        return 0;
    // Starts opposite to the cart's direction and goes round: direction 1 tries 4, 5, 0, 1, 2, 3.
    // Each point lies two elements away, and 0 means that none is free.
    for (int j = 0; j < 6; ++j) {
        const int d = (m_uDirection + j + 3) % 6;
        const int x = X() + 2 * g_sNeighborPoints[d].dx;
        const int y = Y() + 2 * g_sNeighborPoints[d].dy;
        if (MeetingPointFree(x, y))
            return Y16X16::Pack(x, y);
    }
    return 0;
}

int CCart::GetFrontMeetingPointXY(int, int)
{
    for (int j = 0; j < 6; ++j) {
        const int m = (m_uDirection + j + 3) % 6;
        // Directions 0 to 5 pick the table entries 17, 19, 21, 23, 25 and 27. The search begins
        // opposite to the cart's direction as in GetMeetingPointXY, but the ready flag is not
        // asked for.
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[17 + 2 * m];
        const int x = X() + o.dx;
        const int y = Y() + o.dy;
        if (MeetingPointFree(x, y))
            return Y16X16::Pack(x, y);
    }
    return 0;
}

void CCart::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (!event)
        return;
    if (event->m_iType == EntityEventType::kStop || event->m_iType == EntityEventType::kGone) {
        // TargetBuildingDestroyed leaves the departure id at 0, so the second test then fails and
        // one event does not run both handlers.
        if (m_iTargetBuilding && event->m_iParam2 == m_iTargetBuilding)
            TargetBuildingDestroyed();
        if (m_iDepartBuilding && event->m_iParam2 == m_iDepartBuilding)
            DepartBuildingDestroyed();
    } else if (event->m_iType == EntityEventType::kMoveOrder && event->m_iParam1 == EntityEventType::kOrderMove) {
        // A plain move order makes the place the cart leaves its home. This has to happen before
        // the base class acts on the order.
        m_iHomePosition = m_iPosition;
    }
    CWheeler::ConvertEventIntoGoal(event);
}

void CCart::TakeJob()
{
    InitCommonTaskValues(CurrentTask());
    if (m_iJobKind != JOB_MOVE_ORDER) {
        if (m_iJobKind != JOB_IDLE)
            InitCommonTaskValues(nullptr);
        VehicleLogicUpdate();
        return;
    }
    // A foundation cart that cannot walk yet drops the order and becomes idle, so the update below
    // goes on asking for its crew and goods.
    if (m_bFoundation && !CanWalk()) {
        m_iJobKind = JOB_IDLE;
        VehicleLogicUpdate();
        return;
    }
    const CEntityTask* task = CurrentTask();
    // The order turns into the walking job of this vehicle type. The path is set up before the
    // update, which takes the first step.
    m_iJobKind = static_cast<int8_t>(Props()[W::kWalkTaskKind]);
    if (Walking() && task)
        Walking()->Init(Y16X16::Pack(task->m_uParam1, task->m_uParam2), 0);
    VehicleLogicUpdate();
}

// Asks again on each call and books the next one. Without that registration a waiting foundation
// cart would ask only once.
void CCart::WaitForCrewAndGoods()
{
    OnRequestHomlings();
    OnRequestCargo();
    RegisterForLogicUpdate(kConstructionDelay);
}

void CCart::VehicleLogicUpdate()
{
    const int sector = OwnEcoSector();
    const SVehicleServices& s = VehicleServices();
    // Worked out anew on each update, since the cart moves and sectors can change hands. It comes
    // before the dialog refresh, which shows it.
    m_bMayFound = sector != 0 && s.EcoSectorPlayer && s.EcoSectorPlayer(sector) == OwnerPlayer();
    SetSelectable();
    RefreshDialogIfSelected(ENTITY_FLAG_SELECTION_BITS);
    if (m_iJobKind == JOB_IDLE) {
        if (m_bFoundation)
            WaitForCrewAndGoods();
        else if (Walking())
            CVehicle::WalkDirAndRegister(Walking()->IdleWalk(m_iPosition, 0), false);
        return;
    }
    if (m_iJobKind == JOB_WAIT) {
        if (m_bFoundation)
            WaitForCrewAndGoods();
        // An ordinary cart in this state books no further update here; something else has to set
        // it going again.
        return;
    }
    if (m_uFlags & ENTITY_FLAG_READY)
        CVehicle::VehicleLogicUpdate();
    // The base update above can end the walk. If the job goes from walk to idle there, CartArrived
    // runs once in this same call.
    if (m_iJobKind != m_iLastJobKind && m_iLastJobKind == JOB_WALK)
        CartArrived();
    // Stored after CartArrived, so that a job begun by the arrival is what the next update
    // compares with.
    m_iLastJobKind = m_iJobKind;
}

int CCart::Decrease(int)
{
    // A cart loses no health; it gives up what it carries.
    m_bFoundation = 0;
    if (HasLoadedSomething()) {
        // The load is put down first, so the cart goes empty when the trip is turned back to the
        // departure building or ended at home.
        DropGoods();
        TargetBuildingDestroyed();
    }
    // The parameter is not used, and the unchanged amount is returned.
    return Amount();
}

// Everything here needs the cart's id, position and lists, so the base class comes last.
void CCart::Delete()
{
    const STradingRoleCalls& t = VehicleServices().Trading;
    if (IsBuilding(m_iDepartBuilding) && t.VehicleArriveCancel)
        t.VehicleArriveCancel(m_iDepartBuilding, m_uId, kTransportByCart);
    // A cart outside the map layer has no place to set anything down, so the riders aboard are
    // deleted with it. Those not yet aboard are only struck from the list.
    if (m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) {
        for (const CHomlingStatus& h : m_vRidingUnits)
            if (h.m_bAboard && VehicleServices().DeleteHomling)
                VehicleServices().DeleteHomling(h.m_iId);
        m_vRidingUnits.clear();
    } else {
        DropGoods();
    }
    CWheeler::Delete();
}

void CCart::SetSelectable()
{
    if (m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION)
        return;
    // Must be read before DeleteSelectable, which looks at the same mark; the selection is then
    // carried over into whichever form the cart gets below.
    const bool marked = (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK) != 0;
    DeleteSelectable();
    // Box selection needs a foundation cart with all its pioneers and goods, on no trip and on no
    // ferry. Carriers are not asked for. Any other cart can be selected only alone.
    if (m_bFoundation && m_uPioneersAboard >= m_iAmountOfPioneers.m_iValue && m_uGoodsArrived >= m_uGoodsNeeded &&
        !m_bHeadingForDeparture && !m_bHeadingForTarget && !m_uReservedTrip && m_iFerry == 0) {
        m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        if (marked)
            m_uFlags |= ENTITY_FLAG_SELECTED;
    } else {
        m_uFlags |= ENTITY_FLAG_SELECT_ALONE;
        if (marked)
            m_uFlags |= ENTITY_FLAG_SELECTED_ALONE_MARK;
    }
}

void CCart::DeleteSelectable()
{
    // Both masks clear 0x400. The mark decides whether 0x4000 or 0x2000 goes with it; the other of
    // the two stays as it was.
    if (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK)
        m_uFlags &= ~0x4400u;
    else
        m_uFlags &= ~0x2400u;
}

void CCart::FillDialog(bool refresh)
{
    // The record is shared by all vehicles and cleared first, so values left by another cart do
    // not show.
    CVehicleLoadInfo& r = g_cVehicleLoadInfo;
    r.Clear();
    r.m_iInfoKind = kDialogKind;
    r.m_bFoundationCart = m_bFoundation;
    // An ordinary cart is shown as such only where it may found, in a sector of its own player.
    r.m_bNormalCart = m_bMayFound && !m_bFoundation;
    if (!m_bFoundation) {
        for (int i = 0; i < kSlots; ++i) {
            r.m_aEntries[i].m_iGood = m_aSlots[i].m_iGood;
            r.m_aEntries[i].m_iAmount = m_aSlots[i].m_iAmount;
        }
    } else {
        r.m_iPioneersLoaded = m_uPioneersAboard;
        r.m_iPioneersNeeded = m_iAmountOfPioneers.m_iValue;
        r.m_iCarriersLoaded = m_uCarriersAboard;
        r.m_iCarriersNeeded = m_iAmountOfCarrier.m_iValue;
        r.m_bSettlePossible = FreeFoundingElements() >= kFreeToFound && CanWalk();
        // The record has room for 20 entries; a longer list is cut there.
        for (size_t j = 0; j < m_vFoundationCargo.size() && j < CVehicleLoadInfo::kEntries; ++j) {
            r.m_aEntries[j].m_iGood = m_vFoundationCargo[j].m_iGood;
            // Shows what has arrived against what is needed; goods still on their way are not
            // shown.
            r.m_aEntries[j].m_iAmount = m_vFoundationCargo[j].m_iArrived;
            r.m_aEntries[j].m_iNeeded = m_vFoundationCargo[j].m_iNeeded;
        }
    }
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &r);
}

SGfxObjectInfo* CCart::GetGfxInfos()
{
    const bool empty = !HasLoadedSomething();
    if (m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) {
        // Fills the whole picture first; the three lines below then fix job, direction and frame,
        // so the unfinished cart looks the same whichever way it faces.
        FillGfxInfo(kBuildJob, 0);
        s_sGfxInfo.m_uJob = kBuildJob;
        s_sGfxInfo.m_uDirection = 2;
        s_sGfxInfo.m_uFrame = 0;
    } else {
        // The picture of the empty cart is the job directly after that of the loaded one.
        FillGfxInfo(m_uGfxJob + (empty ? 1 : 0), 0);
    }
    s_sGfxInfo.m_uSelectionAccessory = (m_uFlags & ENTITY_FLAG_SELECTION_BITS) ? 74 : 0;
    // The result is a shared record, to be used before another call fills it again.
    return &s_sGfxInfo;
}

void CCart::GetTurnGfxInfo()
{
    // The base class chooses the picture of the loaded cart, which an empty one then shifts.
    CVehicle::GetTurnGfxInfo();
    if (HasLoadedSomething())
        return;
    // The empty cart's pictures follow the full ones.
    const SVehicleDirExInfo& r = g_sVehicleDirExInfos[m_uDrawDirection & 15];
    // Directions with a turning job have their empty pictures 8 jobs further on; the rest use the
    // next job, as in GetGfxInfos.
    s_sGfxInfo.m_uJob += r.m_iTurnJob ? 8 : 1;
}
