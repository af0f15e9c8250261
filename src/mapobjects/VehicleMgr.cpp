/*
 * Vehicles are built here by type and race, then tracked per player and type in two counters and a
 * doubly linked list that runs through the vehicles themselves. AddVehicle builds, counts and
 * links; CountBecameReady moves a finished vehicle between the counters; CheckOutVehicle reverses
 * the bookkeeping on removal. Links are entity ids, not pointers, and go back through VehicleOf at
 * each use, so an id that no longer names a vehicle is noticed. Saving writes only the vehicle
 * records, and loading rebuilds counters and list heads from them.
 */
#include "mapobjects/VehicleMgr.h"

#include "Pathing/Tiles.h"
#include "baselib/DbgReport.h"
#include "baselib/EventTypes.h"
#include "baselib/Persistence.h"
#include "baselib/QWException.h"
#include "baselib/StateHash.h"
#include "baselib/Trace.h"
#include "main/PlayerManager.h"
#include "mapobjects/Cart.h"
#include "mapobjects/MayaCatapult.h"
#include "mapobjects/MayaWarShip.h"
#include "mapobjects/RomanCatapult.h"
#include "mapobjects/RomanWarShip.h"
#include "mapobjects/VikingCatapult.h"
#include "mapobjects/VikingWarShip.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FerryShip.h"
#include "mapobjects/GroupDestinations.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/TransportShip.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleInfoMgr.h"
#include "mapobjects/VehicleInfoRecords.h"
#include "mapobjects/VehicleServices.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/Water.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CVehicleMgr g_cVehicleMgr;

namespace {

constexpr int kVehicleGroupInfoKind = 20;

// The kind is tested before the cast, so an id whose slot holds any other entity gives null
// instead of a wrongly typed pointer. The list code and the selection loop rely on that null.
CVehicle* VehicleOf(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    if (!e || (e->m_uKind != ENTITY_KIND_SHIP && e->m_uKind != ENTITY_KIND_WHEELER))
        return nullptr;
    return dynamic_cast<CVehicle*>(e);
}

// Tells which counter a vehicle is in at this moment. A cart at 100 percent still counts as under
// construction while it waits for its donkey, but only as long as its construction flag is set.
bool IsUnderConstructionCount(CVehicle& v)
{
    if (v.BuildingProgress() < 100)
        return true;
    // A finished cart from a map or script never waits for a donkey.
    const CCart* cart = dynamic_cast<const CCart*>(&v);
    return cart && cart->m_bWaitingForDonkey && (v.m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION);
}

// The catapult of the player's race; null for a race without one.
CCatapult* NewCatapult(int x, int y, int player, int id, int direction, bool underConstruction)
{
    // Only the low four bits of the race choose the class, so a value of 0x12 gives 2 and builds
    // the Maya catapult.
    switch (CPlayerManager::m_cPlayerInfos[player].m_iRace & 0x0F) {
    case 0: return new CRomanCatapult(x, y, player, id, VEHICLE_WARMACHINE, direction, underConstruction);
    case 1: return new CVikingCatapult(x, y, player, id, VEHICLE_WARMACHINE, direction, underConstruction);
    case 2: return new CMayaCatapult(x, y, player, id, VEHICLE_WARMACHINE, direction, underConstruction);
    default: return nullptr;
    }
}

// The war ship of the player's race; null for a race without one.
CWarShip* NewWarShip(int x, int y, int player, int id, int direction, bool underConstruction)
{
    switch (CPlayerManager::m_cPlayerInfos[player].m_iRace & 0x0F) {
    case 0: return new CRomanWarShip(x, y, player, id, VEHICLE_WARSHIP, direction, underConstruction);
    case 1: return new CVikingWarShip(x, y, player, id, VEHICLE_WARSHIP, direction, underConstruction);
    case 2: return new CMayaWarShip(x, y, player, id, VEHICLE_WARSHIP, direction, underConstruction);
    default: return nullptr;
    }
}

} // namespace

// The pool hands out blocks of one fixed size, which is why the vehicle classes assert at compile
// time that they fit in kBlockSize.
CVehicleMgr::CVehicleMgr() : MemoryAllocator(kBlockSize, kBlocksPerChunk) {}

// Counter 1 is under construction and 2 is ready; entry 0 exists only so that these constants
// index directly, and it stays 0. Arguments out of range also give 0.
int CVehicleMgr::Count(int player, int type, int counter) const
{
    return Valid(player, type) && counter >= 0 && counter < 3 ? m_aCounts[player][type][counter] : 0;
}

// The newest vehicle of the list; the others follow through m_uClassValue2 until it is 0. An empty
// list and an invalid pair both give 0.
int CVehicleMgr::FirstVehicle(int player, int type) const
{
    return Valid(player, type) ? m_aFirst[player][type] : 0;
}

// Builds the object only: counters, list and statistics are left to AddVehicle. The pointer from
// new is not kept, because callers reach the vehicle through its id.
int CVehicleMgr::Create(int x, int y, int player, int type, int direction, bool underConstruction)
{
    if (player < 0 || player >= kPlayers)
        return 0;
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id <= 0)
        return 0;
    switch (type) {
    case 1:
        if (NewWarShip(x, y, player, id, direction, underConstruction))
            return id;
        break;
    case 2:
        new CFerryShip(x, y, player, id, type, direction, underConstruction);
        return id;
    case 3:
        new CTransportShip(x, y, player, id, type, direction, underConstruction);
        return id;
    case 5:
        new CCart(x, y, player, id, type, direction, underConstruction);
        return id;
    case 4:
        if (NewCatapult(x, y, player, id, direction, underConstruction))
            return id;
        break;
    default:
        break;
    }
    // A race without its war ship or catapult, or an unknown type.
    QWSupportDbgReport(DBG_ERROR, "mapobjects/VehicleMgr", __LINE__, "The program can't use this vehicle at the moment!");
    return 0;
}

// The pair is checked before anything is built, so a refused call leaves no object behind.
// Counting and linking wait until the new id really resolves to a vehicle.
int CVehicleMgr::AddVehicle(int x, int y, int player, int type, int direction, bool underConstruction)
{
    if (!Valid(player, type))
        return 0;
    const int id = Create(x, y, player, type, direction, underConstruction);
    if (id <= 0 || !VehicleOf(id))
        return 0;
    // CheckOutVehicle later picks the counter from the vehicle's state, so CountBecameReady has to
    // run in between when construction ends. A cart added unfinished gives 1 under construction,
    // then 0 and 1 ready, then 0 and 0 after removal.
    ++m_aCounts[player][type][underConstruction ? kUnderConstruction : kReady];
    AttachVehicle(player, type, id);
    if (VehicleServices().AddVehicle)
        VehicleServices().AddVehicle(player, type, 1);
    return id;
}

// Puts the vehicle at the head of its list. With 7 as head, attaching 9 sets 9's next to 7, 7's
// previous to 9 and the head to 9. Both links of the vehicle are overwritten, so it must not be in
// a list already.
void CVehicleMgr::AttachVehicle(int player, int type, int id)
{
    CVehicle* v = VehicleOf(id);
    if (!v || !Valid(player, type))
        return;
    const int first = m_aFirst[player][type];
    v->m_uClassValue1 = 0;
    v->m_uClassValue2 = static_cast<uint16_t>(first);
    if (CVehicle* f = VehicleOf(first))
        f->m_uClassValue1 = static_cast<uint16_t>(id);
    m_aFirst[player][type] = static_cast<uint16_t>(id);
}

// Joins the two neighbours and clears the vehicle's own links. In the list 9, 7, 4, detaching 7
// makes 4 the next of 9 and 9 the previous of 4.
void CVehicleMgr::DetachVehicle(int player, int type, int id)
{
    CVehicle* v = VehicleOf(id);
    if (!v || !Valid(player, type))
        return;
    const int prev = v->m_uClassValue1;
    const int next = v->m_uClassValue2;
    // Without a previous vehicle the head moves on, but only if it names this vehicle; detaching
    // one that is not listed must not cut off the others.
    if (CVehicle* p = VehicleOf(prev))
        p->m_uClassValue2 = static_cast<uint16_t>(next);
    else if (m_aFirst[player][type] == id)
        m_aFirst[player][type] = static_cast<uint16_t>(next);
    if (CVehicle* n = VehicleOf(next))
        n->m_uClassValue1 = static_cast<uint16_t>(prev);
    v->m_uClassValue1 = v->m_uClassValue2 = 0;
}

// Moves one vehicle from one counter to the other without looking at any vehicle, so it must be
// called exactly once for each vehicle that finishes.
void CVehicleMgr::CountBecameReady(int player, int type)
{
    if (!Valid(player, type))
        return;
    --m_aCounts[player][type][kUnderConstruction];
    ++m_aCounts[player][type][kReady];
}

// Must run while the id still resolves and while owner, type and construction state are those the
// vehicle was counted under, since all three are read back from it to find the counter and the
// list.
void CVehicleMgr::CheckOutVehicle(int id)
{
    CVehicle* v = VehicleOf(id);
    if (!v)
        return;
    const int player = v->OwnerPlayer();
    const int type = v->m_uType;
    if (!Valid(player, type))
        return;
    --m_aCounts[player][type][IsUnderConstructionCount(*v) ? kUnderConstruction : kReady];
    DetachVehicle(player, type, id);
    if (VehicleServices().DecVehicle)
        VehicleServices().DecVehicle(player, type, 1);
}

// Counters and list are not touched here; that is the work of CheckOutVehicle. An id that names no
// vehicle is ignored.
void CVehicleMgr::DeleteVehicle(int id)
{
    CVehicle* v = VehicleOf(id);
    if (!v)
        return;
    if ((v->m_uFlags & ENTITY_FLAG_SELECTION_BITS) && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(id);
    if (g_pMapObjectMgr)
        g_pMapObjectMgr->Kill(id, 0);
}

// Searches outward in spiral order and ends at the first element that holds a map object. That
// object is returned if it is a ferry; otherwise the answer is null.
CFerryShip* CVehicleMgr::GetFerryShipAt(int x, int y)
{
    for (int i = 0; i <= CSpiralOffsets::Last(2); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int nx = x + o.dx;
        const int ny = y + o.dy;
        if (!g_cWorld.IsOnMap(nx, ny))
            continue;
        const int id = g_cWorld.MapObjectId(g_cWorld.WorldIdx(nx, ny));
        if (id == 0)
            continue;
        return dynamic_cast<CFerryShip*>(CMapObjectMgr::GetEntity(id));
    }
    return nullptr;
}

bool CVehicleMgr::IsPositionFreeForVehicle(int x, int y, int type)
{
    if (!g_cWorld.IsOnMap(x, y))
        return false;
    // For the three ship types the water test alone decides; the object and neighbour tests below
    // apply to land vehicles.
    if (type >= 1 && type <= 3)
        return CWater::IsPlaceShipOk(Y16X16::Pack(x, y)) != 0;
    if (type != 4 && type != 5)
        return false;
    if (CGroupDestinations::CatapultSectorId(x, y) == 0)
        return false;
    if (g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0)
        return false;
    // A land vehicle needs a free ring around it. A neighbour off the map counts as occupied, so
    // elements on the map's edge are refused.
    for (int d = 0; d < 6; ++d) {
        const int nx = x + g_sNeighborPoints[d].dx;
        const int ny = y + g_sNeighborPoints[d].dy;
        if (!g_cWorld.IsOnMap(nx, ny) || g_cWorld.MapObjectId(g_cWorld.WorldIdx(nx, ny)) != 0)
            return false;
    }
    return true;
}

// Refills the one global record from the current selection and passes its address with the event.
// The event is sent even when no vehicle is selected, with all group counts at zero.
void CVehicleMgr::FillVehicleGroupMenu(bool refresh, bool)
{
    CVehicleInfo& r = g_cVehicleInfo;
    r.Clear();
    r.m_iInfoKind = kVehicleGroupInfoKind;
    r.m_iWarMachineType = VEHICLE_WARMACHINE;
    r.m_iWarShipType = VEHICLE_WARSHIP;
    r.m_iFerryType = VEHICLE_FERRY;
    if (const std::vector<uint16_t>* sel = VehicleServices().m_pSelection)
        for (uint16_t id : *sel) {
            CVehicle* v = VehicleOf(id);
            if (!v)
                continue;
            if (v->m_uType == VEHICLE_WARMACHINE) {
                ++r.m_iWarMachines;
                // One war machine of a race other than 1, the Viking one in NewCatapult, sets this
                // for the whole group.
                if (v->Race() != 1)
                    r.m_bOtherRaceWarMachine = 1;
            } else if (v->m_uType == VEHICLE_WARSHIP) {
                ++r.m_iWarShips;
            } else if (v->m_uType == VEHICLE_FERRY) {
                ++r.m_iFerries;
                r.m_bFerrySelected = 1;
            }
        }
    if (VehicleServices().SendGuiEvent)
        VehicleServices().SendGuiEvent(refresh ? EventType::kRefreshContextMenu : EventType::kOpenContextMenu, &r);
}

void CVehicleMgr::LoadInfo()
{
    if (g_pVehicleInfoMgr)
        g_pVehicleInfoMgr->InitializeVehicleProperties(false, false);
}

// Resets the bookkeeping only; the vehicles stay alive. Load adds to the counters as it finds
// them, so they must be zero before it runs.
void CVehicleMgr::Clear()
{
    for (auto& p : m_aCounts)
        for (auto& t : p)
            for (auto& c : t)
                c = 0;
    for (auto& p : m_aFirst)
        for (auto& t : p)
            t = 0;
}

// The count precedes the records, so the ids are walked twice with the same test; both walks must
// accept the same vehicles or Load would read a wrong number of records.
void CVehicleMgr::Save(IJ6Chunk& chunk)
{
    CTrace::Print("CVehicleMgr store");
    uint32_t n = 0;
    for (int id = 0; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (VehicleOf(id))
            ++n;
    chunk.SaveUnsigned32(kChunkVersion);
    chunk.SaveUnsigned32(n);
    for (int id = 0; id <= CMapObjectMgr::m_iLastUsedId; ++id)
        if (CVehicle* v = VehicleOf(id))
            v->Store(chunk);
}

void CVehicleMgr::Load(IJ6Chunk& chunk)
{
    CTrace::Print("CVehicleMgr load");
    if (chunk.LoadUnsigned32() != kChunkVersion)
        throw CJ6InvalidMapException("vehicle chunk version");
    const uint32_t n = chunk.LoadUnsigned32();
    // Bounds the loop before any object is built by asking for at least 8 bytes per record: with
    // 80 bytes left, a count of 10 passes and 11 is refused.
    if (n > chunk.BytesLeft() / 8)
        throw CJ6InvalidMapException("vehicle count");
    std::vector<CVehicle*> loaded;
    for (uint32_t i = 0; i < n; ++i) {
        CPersistence* p = nullptr;
        try {
            p = CPersistence::New(chunk);
        } catch (const CPersistence::Error&) {
            throw CJ6InvalidMapException("vehicle record class");
        }
        CVehicle* v = dynamic_cast<CVehicle*>(p);
        if (!v) {
            delete p;
            throw CJ6InvalidMapException("vehicle record of another class");
        }
        v->m_uFlags &= ~ENTITY_FLAG_SELECTED;
        v->PostLoadInit();
        const int player = v->OwnerPlayer();
        const int type = v->m_uType;
        // Owner and type come from the record and index the counter and head arrays below, so they
        // are checked before first use.
        if (!Valid(player, type))
            throw CJ6InvalidMapException("vehicle type");
        // A killed vehicle waiting for its removal was counted out and
        // unlinked when it was killed.
        if (!(v->m_uUniqueId & UNIQUE_ID_KILLED)) {
            loaded.push_back(v);
            ++m_aCounts[player][type][(v->m_uFlags & ENTITY_FLAG_UNDER_CONSTRUCTION) ? kUnderConstruction : kReady];
        }
    }
    // Linking waits until all records are read, because a link may name a vehicle that comes later
    // in the chunk.
    LinkLoadedVehicles(loaded);
    // A live ship on land sinks, once it is listed (so that it leaves its
    // list). A killed ship waits off the water for its removal: sinking it
    // again cleared the visible flag the saving game had kept.
    const unsigned short* water = ITiling::m_pTileIds[1];
    for (CVehicle* v : loaded) {
        if (v->m_uKind != ENTITY_KIND_SHIP)
            continue;
        // Without a water layer or a valid position the flags are 0, which fails the test below,
        // so the ship sinks. Flags of 0xC012 mask to 0xC000 and the ship stays; 0xC100 keeps its
        // extra bit and the ship sinks.
        const unsigned flags = water && v->m_iPosition > 0 ? water[v->WorldIdx()] : 0;
        if ((flags & 0xC300u) != 0xC000u) {
            v->m_uFlags &= ~ENTITY_FLAG_VISIBLE;
            v->Decrease(0x4000);
        }
    }
}

// Mutual links alone are not enough: 5 and 6 naming each other both ways form a ring that passes
// that test. If 9 is the only head of the same list, the walk from 9 reaches 1 of 3 members and
// the links are rejected.
bool CVehicleMgr::StoredLinksHold(const std::vector<CVehicle*>& vehicles) const
{
    // Every link mutual between live vehicles of one list, and from each
    // list's one head every vehicle of it reached.
    int heads[kPlayers][kTypes] = {};
    int members[kPlayers][kTypes] = {};
    // A link has to lead to another live vehicle of the same owner and type; a vehicle naming
    // itself is refused.
    const auto sameList = [](const CVehicle& a, const CVehicle* b) {
        return b && b != &a && !(b->m_uUniqueId & UNIQUE_ID_KILLED) && b->OwnerPlayer() == a.OwnerPlayer() &&
               b->m_uType == a.m_uType;
    };
    for (const CVehicle* v : vehicles) {
        // Load has already checked this pair, so it can index the arrays directly.
        const int p = v->OwnerPlayer(), t = v->m_uType;
        ++members[p][t];
        const CVehicle* prev = v->m_uClassValue1 ? VehicleOf(v->m_uClassValue1) : nullptr;
        const CVehicle* next = v->m_uClassValue2 ? VehicleOf(v->m_uClassValue2) : nullptr;
        if (v->m_uClassValue1 && (!sameList(*v, prev) || prev->m_uClassValue2 != v->m_uId))
            return false;
        if (v->m_uClassValue2 && (!sameList(*v, next) || next->m_uClassValue1 != v->m_uId))
            return false;
        if (!v->m_uClassValue1) {
            if (heads[p][t])
                return false;
            heads[p][t] = v->m_uId;
        }
    }
    for (int p = 0; p < kPlayers; ++p)
        for (int t = 0; t < kTypes; ++t) {
            int reached = 0;
            // The bound ends the walk one step past the member count, so a chain that is too long
            // fails the comparison instead of running on.
            for (const CVehicle* v = heads[p][t] ? VehicleOf(heads[p][t]) : nullptr; v && reached <= members[p][t];
                 v = v->m_uClassValue2 ? VehicleOf(v->m_uClassValue2) : nullptr)
                ++reached;
            if (reached != members[p][t])
                return false;
        }
    return true;
}

void CVehicleMgr::LinkLoadedVehicles(const std::vector<CVehicle*>& vehicles)
{
    // The lists as the saved game kept them; links that do not make whole
    // lists (a damaged save) give the lists in the reverse order of the ids.
    if (StoredLinksHold(vehicles)) {
        // Only the heads need setting, as the links between the vehicles came with their records.
        for (const CVehicle* v : vehicles)
            if (!v->m_uClassValue1)
                m_aFirst[v->OwnerPlayer()][v->m_uType] = v->m_uId;
        return;
    }
    // Stale links need no clearing first, because AttachVehicle overwrites both values of each
    // vehicle.
    for (CVehicle* v : vehicles)
        AttachVehicle(v->OwnerPlayer(), v->m_uType, v->m_uId);
}

// Runs Save into a hashing chunk, so the value covers exactly what a saved game would hold. The
// counters and list heads are not written by Save and do not enter it directly.
uint64_t CVehicleMgr::StateHash()
{
    CStateHash h;
    CStateHashChunk chunk(h);
    Save(chunk);
    return h.Value();
}
