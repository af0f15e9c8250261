/*
 * Carries people and vehicles over water by keeping a cargo entry for each passenger from request
 * to landing. Request reserves room and sends passenger and ship towards each other, EntityEnter
 * marks the arrival, OnLoad takes the passenger off the map, and Unload puts it ashore.
 * VehicleLogicUpdate ties these to the ship's movement by comparing the job kind with that of the
 * previous update. The registered size counts passengers from their request on, the loaded size
 * just those aboard. An entry whose count is 0 is finished and waits for RemoveEmptyEntries.
 */
#include "mapobjects/FerryShip.h"

#include <algorithm>

#include "Pathing/AStarTiling.h"
#include "Pathing/Waypoints.h"
#include "baselib/ClassRegistry.h"
#include "baselib/EventTypes.h"
#include "baselib/QWException.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityEventTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"
#include "world/Grid.h"
#include "world/LandscapeProperties.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

uint32_t CFerryShip::m_iClassID = 0xFFFFFFFFu;

namespace {

// Ferries have to fit the vehicle manager's block size, so new members can make this fail.
static_assert(sizeof(CFerryShip) <= CVehicleMgr::kBlockSize, "Sizes mismatch.");
CPersistentClassInstaller s_cInstall("CFerryShip", &CFerryShip::New, &CFerryShip::m_iClassID);


bool IsLand(int x, int y)
{
    return g_cWorld.IsOnMap(x, y) && !IsWaterLandscape(g_cWorld.LandscapeType(g_cWorld.WorldIdx(x, y)));
}

bool IsPassengerKind(const IEntity& e)
{
    return e.m_uKind == ENTITY_KIND_HOMLING || e.m_uKind == ENTITY_KIND_WHEELER;
}

} // namespace

CFerryShip::CFerryShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction)
    : CShip(x, y, player, id, vehicleType, direction, underConstruction)
{
    // Starting with equal kinds keeps the first update from seeing a job change that never took
    // place.
    m_iPreviousJobKind = m_iJobKind;
}

CFerryShip::CFerryShip(IJ6Chunk& chunk) : CShip(chunk)
{
    if (LOAD_UINT32(chunk) != kFerryRecordVersion)
        throw CJ6InvalidMapException("ferry record version");
    m_iLoadedSize = LOAD_INT32(chunk);
    m_iRegisteredSize = LOAD_INT32(chunk);
    // Both sizes only ever grow and shrink by one entry's size: out of the
    // range the record's entries can give, the arithmetic on them overflows.
    constexpr int32_t kMostSize = 255 * kVehicleSize;
    if (m_iLoadedSize < 0 || m_iLoadedSize > kMostSize || m_iRegisteredSize < 0 || m_iRegisteredSize > kMostSize)
        throw CJ6InvalidMapException("ferry load size");
    m_iLoadState = LOAD_INT32(chunk);
    m_iPreviousJobKind = LOAD_INT32(chunk);
    const unsigned n = LOAD_UINT8(chunk);
    // An entry takes 22 bytes, five 32-bit values and two flags, so a count the chunk cannot hold
    // is refused before any entry is read.
    if (n * 22u > chunk.BytesLeft())
        throw CJ6InvalidMapException("ferry cargo count");
    for (unsigned i = 0; i < n; ++i) {
        CCargo c;
        c.m_iType = LOAD_INT32(chunk);
        c.m_iCount = LOAD_INT32(chunk);
        // An entry stands for one passenger, or for none once it left.
        if (c.m_iCount != 0 && c.m_iCount != 1)
            throw CJ6InvalidMapException("ferry cargo entry");
        c.m_iId = LOAD_INT32(chunk);
        c.m_iUnloadPosition = LOAD_INT32(chunk);
        c.m_bEntered = LOAD_UINT8(chunk);
        c.m_iKind = LOAD_INT32(chunk);
        c.m_bLoaded = LOAD_UINT8(chunk);
        m_vCargo.push_back(c);
    }
}

void CFerryShip::Store(IJ6Chunk& chunk)
{
    CShip::Store(chunk);
    SAVE_UINT32(chunk, kFerryRecordVersion);
    SAVE_INT32(chunk, m_iLoadedSize);
    SAVE_INT32(chunk, m_iRegisteredSize);
    SAVE_INT32(chunk, m_iLoadState);
    SAVE_INT32(chunk, m_iPreviousJobKind);
    // The count is stored in one byte, so at most 255 entries are written.
    const size_t n = std::min<size_t>(m_vCargo.size(), 255);
    SAVE_UINT8(chunk, static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i) {
        const CCargo& c = m_vCargo[i];
        SAVE_INT32(chunk, c.m_iType);
        SAVE_INT32(chunk, c.m_iCount);
        SAVE_INT32(chunk, c.m_iId);
        SAVE_INT32(chunk, c.m_iUnloadPosition);
        SAVE_UINT8(chunk, c.m_bEntered);
        SAVE_INT32(chunk, c.m_iKind);
        SAVE_UINT8(chunk, c.m_bLoaded);
    }
}

// Takes the first land field in spiral order around the ship, whether or not it is occupied. The
// result is -1 when there is none, unlike the meeting point, where 0 means none.
int CFerryShip::NearestShore() const
{
    for (int i = 0; i <= CSpiralOffsets::Last(m_iLandRange); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        if (IsLand(X() + o.dx, Y() + o.dy))
            return Y16X16::Pack(X() + o.dx, Y() + o.dy);
    }
    return -1;
}

int CFerryShip::GetMeetingPointXY(int, int id)
{
    const int shore = NearestShore();
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (shore < 0 || !e)
        return 0;
    // The range itself is already too far: with a range of 10, a passenger at distance 9 is
    // accepted and one at 10 is not.
    if (Grid::Distance(e->X() - X(), e->Y() - Y()) >= m_iPassengerRange)
        return 0;
    int x = Y16X16::X(shore), y = Y16X16::Y(shore);
    return FindLoadPosition(id, x, y) ? Y16X16::Pack(x, y) : 0;
}

// On entry x and y are the centre of the search, on success the place found. They are written just
// before returning, because each step of the loop adds its offset to the original centre.
bool CFerryShip::FindLoadPosition(int id, int& x, int& y) const
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e)
        return false;
    IMovingEntity* moving = dynamic_cast<IMovingEntity*>(e);
    const bool vehicle = e->m_uKind == ENTITY_KIND_WHEELER;
    for (int i = 0; i <= CSpiralOffsets::Last(kLandRange); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int nx = x + o.dx, ny = y + o.dy;
        if (!IsLand(nx, ny))
            continue;
        const int index = g_cWorld.WorldIdx(nx, ny);
        if (g_cWorld.MapObjectId(index) != 0 || (g_cWorld.Flags(index) & WORLD_FLAG_BLOCKED))
            continue;
        if (vehicle) {
            if (!g_cVehicleMgr.IsPositionFreeForVehicle(nx, ny, e->m_uType))
                continue;
        } else if (moving && moving->Walking() && (!moving->IsNotBlocked(index) || !moving->IsNotOccupied(index))) {
            continue;
        }
        CWaypoints route;
        const int mode = vehicle ? CAStarTiling::MODE_CATAPULT : CAStarTiling::MODE_LAND;
        // The path search comes last, so it runs just for fields that passed the cheaper lookups.
        // A free field the passenger cannot reach is no meeting point.
        if (!CAStarTiling::FindPath(e->m_iPosition, Y16X16::Pack(nx, ny), route, mode << 8))
            continue;
        x = nx;
        y = ny;
        return true;
    }
    return false;
}

// Like FindLoadPosition, this searches around x and y and changes them on success alone. It needs
// no path, as the passenger is put down directly.
bool CFerryShip::FindUnLoadPosition(int kind, int& x, int& y) const
{
    for (int i = 0; i <= CSpiralOffsets::Last(m_iLandRange); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int nx = x + o.dx, ny = y + o.dy;
        // Nobody is put ashore in the water.
        if (!IsLand(nx, ny))
            continue;
        const int index = g_cWorld.WorldIdx(nx, ny);
        if (kind == ENTITY_KIND_HOMLING) {
            if (g_cWorld.Flags(index) & WORLD_FLAG_BLOCKED)
                continue;
        } else if (!g_cVehicleMgr.IsPositionFreeForVehicle(nx, ny, kind)) {
            continue;
        }
        if (g_cWorld.MapObjectId(index) != 0)
            continue;
        // Neighbours shared with an unload place lie within two steps of it.
        const bool crowded = std::any_of(m_vCargo.begin(), m_vCargo.end(), [&](const CCargo& c) {
            return c.m_iUnloadPosition > 0 &&
                   Grid::Distance(Y16X16::X(c.m_iUnloadPosition) - nx, Y16X16::Y(c.m_iUnloadPosition) - ny) <= 2;
        });
        if (crowded)
            continue;
        x = nx;
        y = ny;
        return true;
    }
    return false;
}

// The checks run from the ship's and passenger's state to room and then to the meeting point, and
// nothing is changed until all have passed. A refused request therefore leaves no entry, no
// reserved size and no event behind.
int CFerryShip::Request(int kind, int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!(m_uFlags & ENTITY_FLAG_READY) || !e || !IsPassengerKind(*e))
        return REQUEST_NOT_POSSIBLE;
    if (e->m_uKind == ENTITY_KIND_WHEELER && e->m_uType != VEHICLE_WARMACHINE && e->m_uType != VEHICLE_CART)
        return REQUEST_NO_ROOM;
    if (e->OwnerPlayer() != OwnerPlayer() || e->GetObserverTarget(static_cast<T_OBSERVER_TARGET>(0)) != 0 ||
        HasRegisterdCargo(id))
        return REQUEST_REFUSED;
    const int size = SizeOf(e->m_uKind);
    // Both sizes are tested, so passengers still on their way take up room too. With a capacity of
    // 20 and 16 registered, a passenger of size 4 just fits, while with 17 registered it does not.
    if (m_iCapacity < size + m_iLoadedSize || m_iCapacity < size + m_iRegisteredSize)
        return REQUEST_NO_ROOM;
    const int meeting = GetMeetingPointXY(kind, id);
    if (meeting == 0)
        return REQUEST_NOT_POSSIBLE;
    e->SetEvent(CEntityEvent(EntityEventType::kComeToVehicle, 0, m_uId, meeting));
    // The passenger waits on land but the ship needs water, so it heads for the first water field
    // around the meeting point. If none is in range, the meeting point itself stays the goal.
    int goal = meeting;
    const int mx = Y16X16::X(meeting), my = Y16X16::Y(meeting);
    for (int i = 0; i <= CSpiralOffsets::Last(kLandRange); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int nx = mx + o.dx, ny = my + o.dy;
        if (g_cWorld.IsOnMap(nx, ny) && IsWaterLandscape(g_cWorld.LandscapeType(g_cWorld.WorldIdx(nx, ny)))) {
            goal = Y16X16::Pack(nx, ny);
            break;
        }
    }
    SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, goal));
    // A ship already at its goal makes no voyage whose end could trigger the loading, so the
    // entering passenger has to trigger it.
    m_iLoadState = goal == m_iPosition ? LOAD_WHEN_ENTERED : LOAD_ON_ARRIVAL;
    CCargo c;
    c.m_iKind = e->m_uKind;
    c.m_iType = e->m_uType;
    c.m_iCount = 1;
    c.m_iId = id;
    // The sail this request starts must not send the passenger away.
    c.m_iUnloadPosition = kPendingSail;
    m_vCargo.push_back(c);
    m_iRegisteredSize += size;
    return REQUEST_ACCEPTED;
}

void CFerryShip::EntityEnter(int id)
{
    // Searches from the back to find the newest entry, should the id occur more than once.
    auto it = std::find_if(m_vCargo.rbegin(), m_vCargo.rend(), [id](const CCargo& c) { return c.m_iId == id; });
    if (it == m_vCargo.rend())
        return;
    it->m_bEntered = 1;
    // While the ship is still under way the mark is enough; VehicleLogicUpdate loads everyone who
    // has entered when the walk ends.
    if (m_iLoadState == LOAD_ON_ARRIVAL && m_iJobKind != JOB_IDLE)
        return;
    OnLoad();
    m_iLoadState = LOAD_NONE;
}

// Takes aboard each entry that has entered and is not yet loaded, so calling it again counts
// nobody twice. It gives 0 at the first entry whose entity is missing or of the wrong kind; those
// loaded before that stay loaded.
int CFerryShip::OnLoad()
{
    for (CCargo& c : m_vCargo) {
        if (!c.m_bEntered || c.m_bLoaded)
            continue;
        IEntity* e = CMapObjectMgr::GetEntity(c.m_iId);
        if (!e || !IsPassengerKind(*e))
            return 0;
        if (e->m_uKind == ENTITY_KIND_WHEELER) {
            if (CVehicle* v = dynamic_cast<CVehicle*>(e)) {
                // RemoveVehicle needs the old position, so it is cleared afterwards.
                if (v->m_iPosition > 0)
                    v->RemoveVehicle(v->m_iPosition);
                v->m_iPosition = 0;
                v->UnRegisterFromLogicUpdate();
            }
            e->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
        } else {
            if (MapObjectServices().WarMapRemoveEntity)
                MapObjectServices().WarMapRemoveEntity(*e);
            // The field is cleared just if it still names this passenger, or another entity
            // standing there would vanish from the map.
            if (g_cWorld.HasLayers() && g_cWorld.IsOnMap(e->X(), e->Y()) &&
                g_cWorld.MapObjectId(e->WorldIdx()) == e->m_uId)
                g_cWorld.SetMapObjectId(e->WorldIdx(), 0);
            e->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
            if ((e->m_uFlags & ENTITY_FLAG_SELECTED) && MapObjectServices().DeSelectEntity)
                MapObjectServices().DeSelectEntity(e->m_uId);
        }
        DetachWithoutNotify(c.m_iId);
        c.m_bLoaded = 1;
        // Just the loaded size grows here, since the registered size was taken when the entry was
        // made.
        m_iLoadedSize += SizeOf(c.m_iKind);
    }
    if (m_uFlags & ENTITY_FLAG_SELECTED)
        FillDialog(true);
    return 1;
}

void CFerryShip::Unload()
{
    if (m_uFlags & ENTITY_FLAG_DYING)
        return;
    const int shore = NearestShore();
    if (shore < 0)
        return;
    for (CCargo& c : m_vCargo) {
        if (!c.m_bLoaded || c.m_iCount <= 0)
            continue;
        // The search starts at the shore again for each passenger, because FindUnLoadPosition
        // moves x and y.
        int x = Y16X16::X(shore), y = Y16X16::Y(shore);
        IEntity* e = CMapObjectMgr::GetEntity(c.m_iId);
        // A passenger without a free place stays aboard with its sizes unchanged and can be landed
        // by a later call.
        if (!FindUnLoadPosition(c.m_iKind, x, y) || !e)
            continue;
        const int place = Y16X16::Pack(x, y);
        if (c.m_iKind == ENTITY_KIND_HOMLING)
            e->SetEvent(CEntityEvent(EntityEventType::kLeaveVehicle, 0, m_uId, place));
        else
            e->SetEvent(CEntityEvent(EntityEventType::kLeaveVehicle, 0, m_uId, x, y));
        c.m_bLoaded = 0;
        c.m_iCount = 0;
        // The finished entry stays in the list until the loop is over. Its place then keeps the
        // next passengers at a distance, and erasing it here would disturb the iteration.
        c.m_iUnloadPosition = place;
        m_iLoadedSize -= SizeOf(c.m_iKind);
        m_iRegisteredSize -= SizeOf(c.m_iKind);
    }
    RemoveEmptyEntries();
    FillDialog(true);
}

// Puts a passenger straight back aboard, with no capacity check, meeting point or entering step.
void CFerryShip::EmergencyReload(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    CCargo c;
    c.m_iId = id;
    c.m_iCount = 1;
    if (e) {
        c.m_iKind = e->m_uKind;
        c.m_iType = e->m_uType;
        e->m_uFlags |= ENTITY_FLAG_NOT_IN_LAYER;
    } else {
        // With no entity to ask, the entry is booked at a vehicle's size.
        c.m_iKind = ENTITY_KIND_WHEELER;
    }
    m_vCargo.push_back(c);
    auto it = std::find_if(m_vCargo.begin(), m_vCargo.end(), [id](const CCargo& k) { return k.m_iId == id; });
    it->m_bEntered = 1;
    it->m_bLoaded = 1;
    // Unload gives back both sizes, so both are taken again.
    m_iLoadedSize += SizeOf(c.m_iKind);
    m_iRegisteredSize += SizeOf(c.m_iKind);
    if (m_uFlags & ENTITY_FLAG_SELECTED)
        FillDialog(true);
}

void CFerryShip::EntityOrderCanceled(int id)
{
    auto it = std::find_if(m_vCargo.begin(), m_vCargo.end(), [id](const CCargo& c) { return c.m_iId == id; });
    if (it == m_vCargo.end())
        return;
    // A move order to the ship's own position ends the voyage to the meeting point.
    SetEvent(CEntityEvent(EntityEventType::kMoveOrder, EntityEventType::kOrderMove, 0, m_iPosition));
    m_iLoadState = LOAD_NONE;
    // An entry with count 0 has given its size back already, so the product takes nothing off a
    // second time.
    m_iRegisteredSize -= it->m_iCount * SizeOf(it->m_iKind);
    m_vCargo.erase(it);
}

void CFerryShip::NotifyDetach(int id)
{
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    // Just a passenger that is gone or dead loses its entry; a living one may detach and remain
    // cargo.
    if (!e || !e->IsAlive())
        EntityOrderCanceled(id);
}

bool CFerryShip::HasRegisterdCargo(int id) const
{
    return std::any_of(m_vCargo.begin(), m_vCargo.end(), [id](const CCargo& c) { return c.m_iId == id; });
}

// Meant for passengers not yet aboard: it gives back the registered size and leaves the loaded
// size alone. The entry is just marked with count 0, because the callers are looping over the
// list.
void CFerryShip::Release(CCargo& c)
{
    if (IEntity* e = CMapObjectMgr::GetEntity(c.m_iId))
        e->SetEvent(CEntityEvent(EntityEventType::kStop, 0, m_uId));
    DetachWithoutNotify(c.m_iId);
    m_iRegisteredSize -= SizeOf(c.m_iKind);
    c.m_bEntered = 0;
    c.m_iCount = 0;
}

void CFerryShip::RemoveEmptyEntries()
{
    m_vCargo.erase(std::remove_if(m_vCargo.begin(), m_vCargo.end(), [](const CCargo& c) { return c.m_iCount == 0; }),
                   m_vCargo.end());
}

void CFerryShip::Delete()
{
    for (CCargo& c : m_vCargo) {
        if (c.m_iCount <= 0)
            continue;
        if (c.m_iKind != ENTITY_KIND_HOMLING) {
            // Vehicles still on their way drive on; only those aboard sink.
            if (c.m_bLoaded)
                g_cVehicleMgr.DeleteVehicle(c.m_iId);
            else
                Release(c);
        } else if (c.m_bLoaded && VehicleServices().DeleteHomling) {
            VehicleServices().DeleteHomling(c.m_iId);
        }
    }
    // The list has to be dealt with before the base class deletes the ship; clearing it also drops
    // the entries Release has marked.
    m_vCargo.clear();
    CVehicle::Delete();
}

bool CFerryShip::SelectedAlone() const
{
    const std::vector<uint16_t>* sel = VehicleServices().m_pSelection;
    return sel && sel->size() == 1 && (*sel)[0] == m_uId;
}

void CFerryShip::VehicleLogicUpdate()
{
    if (FullUpdateDue())
        RepairNearShipyard();
    if (((m_uFlags & ENTITY_FLAG_SELECTED_ALONE_MARK) || m_iJobKind == JOB_WALK) && SelectedAlone())
        FillDialog(true);
    // The step may change the job kind, so the comparison below has to follow it to notice a
    // voyage starting or ending in this same update.
    switch (m_iJobKind) {
    case JOB_IDLE: IdleStep(); break;
    case JOB_WAIT:
        GetNextJob();
        IdleStep();
        break;
    case JOB_WALK: WalkStep(true); break;
    default: break;
    }
    if (m_iJobKind != m_iPreviousJobKind) {
        if (m_iPreviousJobKind == JOB_WALK && m_iLoadState == LOAD_ON_ARRIVAL) {
            if (OnLoad()) {
                m_iLoadState = LOAD_NONE;
            } else {
                // Loading failed on arrival, so the next passenger to enter triggers it again
                // through EntityEnter.
                m_iLoadState = LOAD_WHEN_ENTERED;
                RegisterForLogicUpdate(16);
            }
        } else if (m_iJobKind == JOB_WALK) {
            // The ship sails off, so passengers still on their way are told to stop and their room
            // is freed. Those aboard stay, as do those whose own request started this voyage.
            for (CCargo& c : m_vCargo) {
                if (c.m_iCount <= 0 || c.m_bLoaded || c.m_iUnloadPosition == kPendingSail)
                    continue;
                // Returning leaves the previous job kind as it was, so if the ship is still
                // sailing the next update takes up this change again. Entries released so far have
                // count 0 and are skipped then.
                if (!CMapObjectMgr::GetEntity(c.m_iId))
                    return;
                Release(c);
            }
            RemoveEmptyEntries();
        }
        m_iPreviousJobKind = m_iJobKind;
    }
    // Comes after the release loop, which still had to see the mark. From here on a new voyage
    // releases these passengers if they are not aboard yet.
    for (CCargo& c : m_vCargo)
        if (c.m_iUnloadPosition == kPendingSail)
            c.m_iUnloadPosition = 0;
}

void CFerryShip::FillDialog(bool refresh)
{
    CFerryLoadInfo& f = g_cFerryLoadInfo;
    // The record is shared by all ferries and the counters below just add up, so it has to be
    // emptied first.
    f.Clear();
    f.m_iInfoKind = kFerryLoadInfoKind;
    bool any = false;
    for (const CCargo& c : m_vCargo) {
        if (!c.m_bLoaded)
            continue;
        any = true;
        f.m_iPlacesUsed += SizeOf(c.m_iKind);
        if (c.m_iKind != ENTITY_KIND_HOMLING) {
            if (c.m_iType == VEHICLE_WARMACHINE)
                ++f.m_iWarMachines;
            else if (c.m_iType == VEHICLE_CART)
                ++f.m_iCarts;
            continue;
        }
        // A type without a branch here, such as 46, still adds to the places used but to none of
        // the counters.
        const int t = c.m_iType;
        if (t >= 29 && t <= 31)
            ++f.m_iSwordsmen;
        else if (t >= 32 && t <= 34)
            ++f.m_iBowmen;
        else if (t >= 35 && t <= 43)
            ++f.m_iThirdSoldiers;
        else if (t == 44)
            ++f.m_iSquadLeaders;
        else if (t == 45)
            ++f.m_iPriests;
        else if (t == 47)
            ++f.m_iPioneers;
        else if (t == 48)
            ++f.m_iThieves;
        else if (t == 49)
            ++f.m_iGeologists;
        else if (t == 50)
            ++f.m_iGardeners;
    }
    // The shore search is skipped for a ship with nobody aboard.
    f.m_iLandInReach = any && NearestShore() >= 0 ? 1 : 0;
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &f);
}

SGfxObjectInfo* CFerryShip::GetGfxInfos()
{
    FillShipGfxInfo();
    // Written after FillShipGfxInfo, so that the filling cannot overwrite it.
    if (m_uFlags & ENTITY_FLAG_SELECTED)
        s_sGfxInfo.m_uHealthAccessory = static_cast<uint16_t>(GetHealthDisplayID());
    return &s_sGfxInfo;
}
