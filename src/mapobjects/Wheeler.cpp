/*
 * Moves a land vehicle over the map-object layer and takes it on and off ferries. A step lifts the
 * old footprint, tests the target and puts down a footprint at either the new or the old element.
 * Boarding runs over several calls: a move order at a ferry becomes a request, the come-to-vehicle
 * event sets the meeting point and destination, and the step result that finds the vehicle there
 * hands it to the ferry. m_iFerry holds the booking and m_iFerryPosition the meeting point; both
 * are saved with the vehicle.
 */
#include "mapobjects/Wheeler.h"

#include <algorithm>

#include "Pathing/Walking.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/GroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/VehicleServices.h"
#include "mapobjects/WarMap.h"
#include "world/HexPoints.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CStaticConfigVarInt CWheeler::s_iWheelerRepairRate("Vehicle", "WheelerRepairRate", 1);

namespace {

constexpr int kAIEventBoarding = 18;
constexpr uint16_t kAccessorySelection = 74;
constexpr uint16_t kAccessorySelection2 = 91;

// Looks the id up afresh, so a ferry deleted since the booking gives null. Wheelers pass the kind
// test too, which is why callers that need a CFerryShip cast the result again.
CVehicle* FerryOf(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e || (e->m_uKind != ENTITY_KIND_SHIP && e->m_uKind != ENTITY_KIND_WHEELER))
        return nullptr;
    return dynamic_cast<CVehicle*>(e);
}

} // namespace

CWheeler::CWheeler(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CVehicle(x, y, player, id, vehicleType, direction, underConstruction)
{
    // The base constructor must have set m_iPosition and m_uId by now, as the footprint is written
    // from them.
    PlaceVehicle(m_iPosition);
    if (MapObjectServices().WarMapAddEntity)
        MapObjectServices().WarMapAddEntity(*this);
}

CWheeler::CWheeler(IJ6Chunk& chunk) : CVehicle(chunk)
{
    // The fields are read in the order Store writes them, directly behind the vehicle's own
    // record; a change to one side needs the same change to the other and a new version.
    if (LOAD_UINT32(chunk) != kWheelerRecordVersion)
        throw CJ6InvalidMapException("wheeler record version");
    m_iFerryPosition = LOAD_INT32(chunk);
    m_iFerry = LOAD_INT32(chunk);
    m_uReserved = LOAD_UINT32(chunk);
}

void CWheeler::Store(IJ6Chunk& chunk)
{
    CVehicle::Store(chunk);
    SAVE_UINT32(chunk, kWheelerRecordVersion);
    SAVE_INT32(chunk, m_iFerryPosition);
    SAVE_INT32(chunk, m_iFerry);
    SAVE_UINT32(chunk, m_uReserved);
}

int CWheeler::PlaceVehicle(int position)
{
    const int x = Y16X16::X(position);
    const int y = Y16X16::Y(position);
    if (g_cWorld.IsOnMap(x, y))
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), m_uId);
    // Neighbours get 1 to 6 in place of an id, which tells in which direction from the centre they
    // lie. Elements off the map are left out, so a footprint at the edge is smaller.
    for (int d = 0; d < 6; ++d) {
        const int nx = x + g_sNeighborPoints[d].dx;
        const int ny = y + g_sNeighborPoints[d].dy;
        if (g_cWorld.IsOnMap(nx, ny))
            g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(nx, ny), d + 1);
    }
    return m_uId;
}

void CWheeler::RemoveVehicle(int position)
{
    const int x = Y16X16::X(position);
    const int y = Y16X16::Y(position);
    if (g_cWorld.IsOnMap(x, y))
        g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(x, y), 0);
    // Writes 0 without looking at what is there, so the position must be one where this vehicle's
    // footprint stands.
    for (int d = 0; d < 6; ++d) {
        const int nx = x + g_sNeighborPoints[d].dx;
        const int ny = y + g_sNeighborPoints[d].dy;
        if (g_cWorld.IsOnMap(nx, ny))
            g_cWorld.SetMapObjectId(g_cWorld.WorldIdx(nx, ny), 0);
    }
}

void CWheeler::SetObserverTarget(T_OBSERVER_TARGET kind, int id)
{
    if (kind != 0)
        return;
    m_iFerry = id;
    // The flag follows the booking: an id of 0 or below clears it.
    if (id >= 1)
        m_uFlags |= ENTITY_FLAG_BOUND_FOR_FERRY;
    else
        m_uFlags &= ~ENTITY_FLAG_BOUND_FOR_FERRY;
}

int CWheeler::GetObserverTarget(T_OBSERVER_TARGET kind) const
{
    return kind == 0 ? m_iFerry : 0;
}

void CWheeler::WalkDir(int walkResult)
{
    // The low four bits are the direction; values above 5 mean no step, and only the boarding test
    // and the stored result remain.
    const int d = walkResult & 15;
    if (d <= 5) {
        const int old = m_iPosition;
        const int target = old + Y16X16::g_iNeighborY16X16Modifiers[d];
        const int tx = Y16X16::X(target);
        const int ty = Y16X16::Y(target);
        // The target is a neighbour and so holds this vehicle's own placeholder; the footprint has
        // to go before the test, or the vehicle would stand in its own way.
        RemoveVehicle(old);
        const int index = g_cWorld.IsOnMap(tx, ty) ? g_cWorld.WorldIdx(tx, ty) : -1;
        if (index < 0 || !IsNotBlocked(index) || !IsNotOccupied(index)) {
            PlaceVehicle(old);
            // Marks the step as refused. Bit 3 also pushes the direction out of range: 0x02
            // becomes 0x8a, whose low four bits are 10. The position stays as it was.
            walkResult |= 0x88;
        } else {
            PlaceVehicle(target);
            if (d != m_uDirection)
                InitTurn(d);
            m_iPosition = target;
            InitDistance();
            // Comes after m_iPosition is set, so the war map finds the new position in the vehicle
            // and gets the old one as argument.
            if (CWarMap::m_iInitialized)
                CWarMap::NotifyMove(*this, old);
        }
    }
    // A ferry gone meanwhile leaves the booking in place: event 7 or the
    // vehicle's deletion ends it.
    if ((walkResult & 0x20) && m_iFerry && m_iFerryPosition == m_iPosition) {
        if (CVehicle* ferry = FerryOf(m_iFerry)) {
            ferry->EntityEnter(m_uId);
            m_uLastWalkResult = static_cast<uint8_t>(walkResult);
            m_iFerry = 0;
            return;
        }
    }
    m_uLastWalkResult = static_cast<uint8_t>(walkResult);
}

void CWheeler::ConvertEventIntoGoal(CEntityEvent* event)
{
    if (!event)
        return;
    switch (event->m_iType) {
    case EntityEventType::kStop:
        m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
        m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
        m_iFerryPosition = 0;
        m_iFerry = 0;
        // The destination is the vehicle's own element, which replaces the one it was driving to.
        if (NewDestination(X(), Y(), 0) == 1)
            m_bCallTakeJob = true;
        return;
    case EntityEventType::kComeToVehicle:
        OnComeToFerry(event->m_iParam2);
        return;
    case EntityEventType::kLeaveVehicle: {
        const int x = event->m_iParam3;
        const int y = event->m_iParam4;
        // When the exit element is taken, the vehicle gets no footprint and goes back to the ferry
        // named in the event through EmergencyReload.
        if (g_cVehicleMgr.IsPositionFreeForVehicle(x, y, m_uType)) {
            m_iPosition = Y16X16::Pack(x, y);
            PlaceVehicle(m_iPosition);
            m_iFerryPosition = 0;
            m_uFlags |= ENTITY_FLAG_BOX_SELECTABLE;
            m_uFlags &= ~ENTITY_FLAG_NOT_IN_LAYER;
        } else {
            m_iFerryPosition = 0;
            if (CFerryShip* ferry = dynamic_cast<CFerryShip*>(FerryOf(event->m_iParam2)))
                ferry->EmergencyReload(m_uId);
        }
        return;
    }
    case EntityEventType::kMoveOrder:
        // A move pointing at a ferry becomes a boarding request.
        if (event->m_iParam1 == EntityEventType::kOrderMove && m_iFerry == 0 && event->m_iParam4 != 0)
            if (CFerryShip* ferry =
                    g_cVehicleMgr.GetFerryShipAt(Y16X16::X(event->m_iParam4), Y16X16::Y(event->m_iParam4))) {
                // The order ends here without a destination; the vehicle starts driving only when
                // a come-to-vehicle event arrives. Without a ferry at the target, or with one
                // already booked, the base class handles the order.
                ferry->Request(m_uKind, m_uId);
                return;
            }
        break;
    default:
        break;
    }
    CVehicle::ConvertEventIntoGoal(event);
}

void CWheeler::OnComeToFerry(int ferryId)
{
    CVehicle* ferry = FerryOf(ferryId);
    if (!ferry)
        return;
    // WalkDir later compares this with the vehicle's position to decide on boarding; 0 means there
    // is no meeting point.
    m_iFerryPosition = ferry->GetMeetingPointXY(m_uKind, m_uId);
    if (m_iFerryPosition == 0)
        return;
    const int x = Y16X16::X(m_iFerryPosition);
    const int y = Y16X16::Y(m_iFerryPosition);
    if (!g_cWorld.IsOnMap(x, y))
        return;
    const int index = g_cWorld.WorldIdx(x, y);
    if (!IsNotBlocked(index) || !IsNotOccupied(index))
        return;
    if (NewDestination(x, y, 0) == 1)
        m_bCallTakeJob = true;
    // Reached only with a usable meeting point. From here on the vehicle belongs to the ferry, so
    // it leaves its groups and can no longer be selected.
    ferry->Attach(m_uId);
    if (g_pGroupMgr)
        g_pGroupMgr->DetachEntityFromAllGroups(m_uId);
    // Has to run before the flags are cleared below, since it tests the selected flag.
    if ((m_uFlags & ENTITY_FLAG_SELECTED) && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(m_uId);
    m_uFlags &= ~(ENTITY_FLAG_SELECTED | ENTITY_FLAG_BOX_SELECTABLE);
    if (VehicleServices().PostAIEvent)
        VehicleServices().PostAIEvent(kAIEventBoarding, OwnerPlayer(), m_uId, ferryId);
}

int CWheeler::RepairBuildingInRange() const
{
    return BuildingOfTypeInRange(kVehicleHall, REPAIT_BUILDING_SCAN_RANGE);
}

void CWheeler::RepairAt(int)
{
    RepairBy(s_iWheelerRepairRate.m_iValue);
}

void CWheeler::Delete()
{
    // Tells the ferry while the vehicle still exists, so that its booking is dropped; a ferry
    // already gone is passed over.
    if (m_iFerry)
        if (CVehicle* ferry = FerryOf(m_iFerry))
            ferry->EntityOrderCanceled(m_uId);
    CVehicle::Delete();
}

void CWheeler::FillGfxInfo(int job, int emptyShift)
{
    (void)emptyShift;
    // Fills the shared static record, so the pointer GetGfxInfos returns holds this vehicle's data
    // only until the record is filled again.
    FillCommonGfxInfo(job, 4);
    SGfxObjectInfo& g = s_sGfxInfo;
    g.m_uConstruction = (m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) ? ConstructionValue() : 0;
    // Selection wins when both flags are set.
    g.m_uSelectionAccessory = (m_uFlags & ENTITY_FLAG_SELECTED)             ? kAccessorySelection
                              : (m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK) ? kAccessorySelection2
                                                                             : 0;
}

SGfxObjectInfo* CWheeler::GetGfxInfos()
{
    FillGfxInfo(m_uGfxJob, 0);
    return &s_sGfxInfo;
}
