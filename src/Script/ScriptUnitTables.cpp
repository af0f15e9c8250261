// The tables Buildings, Homlings, Vehicles and Goods: create, count, find,
// select-test and remove the game's map objects.
#include <vector>

#include "Script/ScriptTableSupport.h"
#include "Script/ScriptTables.h"
#include "logic/IAIMain.h"
#include "logic/IPileMgr.h"
#include "logic/InfoRecords.h"
#include "logic/InputProcessor.h"
#include "logic/Statistic.h"
#include "mapobjects/Cart.h"
#include "mapobjects/IGroupMgr.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Vehicle.h"
#include "mapobjects/VehicleMgr.h"
#include "mapobjects/Homling/HomlingMgr.h"
#include "mapobjects/building/BuildingInfoMgr.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/building/IBuildingRole.h"
#include "main/PlayerManager.h"
#include "Pathing/Tiles.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"

using namespace ScriptArgs;

namespace {

// Values of m_uKind. The code compares them for equality and casts an entity to its class only
// after such a test.
constexpr int kKindHomling = 1;
constexpr int kKindShip = 2;
constexpr int kKindWheeled = 4;
constexpr int kKindBuilding = 8;
// Bits of m_uFlags. Area searches count a homling or vehicle only with the ready bit set, and the
// removal functions for buildings and homlings skip objects with the dying bit.
constexpr uint32_t kReadyFlag = 0x2000000u;
constexpr uint32_t kDyingFlag = 0x4000000u;
constexpr int kBuildingTypes = 80;
constexpr int kHomlingTypes = 61;
// Stands for homlings of every type in the area functions. It lies outside 0 to 60, so it cannot
// be mistaken for a real type, and HomlingType refuses it elsewhere.
constexpr int kAnyHomling = 1088;
constexpr int kMaxGroup = 100;
constexpr int kAIEventVehicleAmmo = 25;
constexpr int kCartType = 5;
// The types HomlingGoTo gathers for type 0. The order matters: earlier types fill the group first
// when there are more than kMaxGroup units.
const int kWarriorTypes[] = {45, 35, 36, 37, 44, 29, 30, 31, 38, 39, 40, 41, 42, 43, 32, 33, 34};

// A position packs x in the low and y in the high 16 bits: 0x00320064 is x 100, y 50.
int X(const IEntity* e)
{
    return static_cast<int>(static_cast<uint32_t>(e->m_iPosition) & 0xFFFFu);
}
// The cast to unsigned comes before the shift so that a set top bit does not give a negative y.
int Y(const IEntity* e)
{
    return static_cast<int>(static_cast<uint32_t>(e->m_iPosition) >> 16);
}

// Accepts type 0, which the functions that add or count buildings refuse with their own test from
// 1 up.
bool BuildingType(int type)
{
    return type >= 0 && type < kBuildingTypes;
}
bool HomlingType(int type)
{
    return type >= 0 && type < kHomlingTypes;
}
// Checks the number alone, not whether such a player takes part in the game.
bool Player8(int p)
{
    return p >= 1 && p <= 8;
}

// Turns an id from a script or a list into a building. Unknown ids and objects of another kind
// give null, so the cast is reached with a real building only.
CBuilding* BuildingOf(int id)
{
    IEntity* e = CMapObjectMgr::GetEntity(id);
    return e && e->m_uKind == kKindBuilding ? static_cast<CBuilding*>(e) : nullptr;
}

// Visits the player's buildings of a type in list order.
template <typename F>
void ForBuildings(int player, int type, F f)
{
    // The visitor returns false to stop early. The next id is read from the building after the
    // visit, so a visitor must not remove the building it is given. The guard ends the walk after
    // 4000 steps even if the links form a circle.
    for (int id = g_cBuildingMgr.GetFirstBuildingId(player, type), guard = 0; id != 0 && guard < 4000; ++guard) {
        CBuilding* b = BuildingOf(id);
        if (!b)
            break;
        if (!f(*b))
            return;
        id = b->m_uNextBuilding;
    }
}

// Visits the player's homlings of a type in list order, under the same rules as ForBuildings:
// false stops the walk, and the visitor must leave the current unit in place because its successor
// is looked up afterwards.
template <typename F>
void ForHomlings(int player, int type, F f)
{
    for (int id = g_cHomlingMgr.GetFirstHomlingId(player, type), guard = 0; id != 0 && guard < 32767; ++guard) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        // A list entry that is missing or of another kind ends the walk, as its link could not be
        // trusted to lead on to homlings.
        if (!e || e->m_uKind != kKindHomling)
            break;
        if (!f(*e))
            return;
        id = g_cHomlingMgr.GetNextHomlingId(id);
    }
}

// Visits the player's vehicles of a type, ships and wheeled ones alike, with the same stop rule as
// the two walks above.
template <typename F>
void ForVehicles(int player, int type, F f)
{
    for (int id = g_cVehicleMgr.FirstVehicle(player, type), guard = 0; id != 0 && guard < 65535; ++guard) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e || (e->m_uKind != kKindShip && e->m_uKind != kKindWheeled))
            break;
        if (!f(*e))
            return;
        // The link to the next vehicle is kept in m_uClassValue2, a CVehicle member; the kind test
        // above is what permits this cast.
        id = static_cast<CVehicle*>(e)->m_uClassValue2;
    }
}

// Entities on the map-object layer within rings 0 to r of (x, y).
template <typename F>
void ForObjectsInRings(int x, int y, int r, F f)
{
    // Radii beyond the offset table are cut to its largest ring, so the index below stays inside
    // the table.
    const int last = CSpiralOffsets::Last(r < CSpiralOffsets::kMaxRing ? r : CSpiralOffsets::kMaxRing);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int ex = x + o.dx, ey = y + o.dy;
        // Near the map edge part of a ring falls outside; the test has to precede WorldIdx, which
        // is then asked for elements on the map only.
        if (!ValidPosition(ex, ey))
            continue;
        if (IEntity* e = CMapObjectMgr::GetEntity(g_cWorld.MapObjectId(g_cWorld.WorldIdx(ex, ey))))
            f(*e);
    }
}

// The sector of the element's tile (0 for none).
int SectorAt(int x, int y)
{
    // A place off the map or a missing tile layer also counts as no sector.
    if (!ValidPosition(x, y) || !g_cWorld.m_pTileIds)
        return 0;
    const unsigned int t = (*g_cWorld.m_pTileIds)[static_cast<size_t>(g_cWorld.WorldIdx(x, y))];
    return CTiles::InUse(t) ? CTiles::m_cTiles[t].m_uSector : 0;
}

// The limit is inclusive: at r = 0 the entity has to stand on (x, y) itself, at r = 5 a distance
// of 5 still counts.
bool HexWithin(int x, int y, const IEntity& e, int r)
{
    return Grid::Distance(X(&e) - x, Y(&e) - y) <= r;
}

// Selection count of Homlings.IsSelected and Vehicles.IsSelected.
int SelectedOfKind(bool vehicles, int type, int n)
{
    // Answers whether at least n units of the type are selected, for n from 1 up. Each match
    // lowers n: with n = 2 the first match leaves 1, the second leaves 0 and the answer is 1. If
    // the selection runs out before that, it is 0.
    const std::vector<uint16_t> selection = CInputProcessor::m_vSelection;
    for (uint16_t id : selection) {
        const IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e)
            continue;
        const bool kind = vehicles ? (e->m_uKind == kKindShip || e->m_uKind == kKindWheeled) : e->m_uKind == kKindHomling;
        if (!kind)
            continue;
        if (e->m_uType == type)
            --n;
        if (n == 0)
            return 1;
    }
    return 0;
}

// ---- Buildings ----

void AddBuildingWithin(int ring)
{
    const int x = Int(1), y = Int(2), player = Int(3), type = Int(4);
    if (!ValidPosition(x, y) || !PlayerInGame(player) || type < 1 || type >= kBuildingTypes) {
        Result(0);
        return;
    }
    Result(g_cBuildingMgr.SearchSpaceForBuilding(x, y, player, type, 0, ring));
}

void BuildingsAddBuilding()
{
    AddBuildingWithin(4);
}

void BuildingsAddBuildingEx()
{
    AddBuildingWithin(-1);
}

// A wrong player, type or state gives the same 0 as having no such building, so a script cannot
// tell the two apart.
void BuildingsAmount()
{
    const int player = Int(1), type = Int(2), state = Int(3);
    Result(PlayerInGame(player) && type >= 1 && type < kBuildingTypes && state >= 0 && state <= 2
               ? g_cBuildingMgr.GetNumberOfBuildings(player, type, state)
               : 0);
}

void BuildingsCrushBuilding()
{
    CBuilding* b = BuildingOf(Int(1));
    // A building already dying is left alone, so repeated calls from a script do not start its end
    // twice.
    if (b && !(b->m_uFlags & kDyingFlag))
        b->CrushBuilding();
}

void BuildingsExistsBuildingInArea()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4), r = Int(5);
    // Without a sixth argument state is 1, which looks for ready buildings.
    const int state = Present(6) ? Int(6) : 1;
    if (!PlayerInRange(player) || !BuildingType(type) || !ValidPosition(x, y) || r < 0) {
        Result(0);
        return;
    }
    int found = 0;
    ForBuildings(player, type, [&](CBuilding& b) {
        const bool ready = (b.m_uFlags & kReadyFlag) != 0;
        // State 2 takes buildings in either condition, 1 takes ready ones, and 0 or another number
        // takes those not yet ready.
        const bool stateOk = state == 2 || (state == 1 ? ready : !ready);
        if (stateOk && HexWithin(x, y, b, r))
            found = 1;
        // Returning false after the first hit ends the walk, since the script only asks whether
        // one exists.
        return found == 0;
    });
    Result(found);
}

void BuildingsIsWorkingArea()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4);
    if (!PlayerInRange(player) || !BuildingType(type) || !ValidPosition(x, y)) {
        Result(0);
        return;
    }
    // The player has been checked above, which keeps the index into the player infos in range. The
    // race is needed because the radius is looked up by race and type.
    const SBuildingInfos* info = g_cBuildingInfoMgr.GetBuildingInfo(CPlayerManager::m_cPlayerInfos[player].m_iRace, type);
    const int radius = info ? info->m_iWorkingRadius : 0;
    int found = 0;
    ForBuildings(player, type, [&](CBuilding& b) {
        const int cx = static_cast<int>(static_cast<uint32_t>(b.m_iWorkingAreaPos) & 0xFFFFu);
        const int cy = static_cast<int>(static_cast<uint32_t>(b.m_iWorkingAreaPos) >> 16);
        // The limit is exclusive here, unlike in HexWithin: with radius 10 a distance of 9 counts
        // and 10 does not. Without a building record the radius is 0 and nothing matches.
        if (Grid::Distance(cx - x, cy - y) < radius)
            found = 1;
        return found == 0;
    });
    Result(found);
}

void BuildingsResetWorkingArea()
{
    const int player = Int(1), type = Int(2);
    if (!PlayerInRange(player) || !BuildingType(type)) {
        Result(0);
        return;
    }
    ForBuildings(player, type, [](CBuilding& b) {
        // The work area moves back onto the building itself. The role is told afterwards, so that
        // it finds the new position when it reacts.
        b.m_iWorkingAreaPos = b.m_iPosition;
        if (b.Role())
            b.Role()->WorkingAreaChanged();
        return true;
    });
}

void BuildingsIsBuildingSelected()
{
    const int type = Int(1);
    const std::vector<uint16_t> selection = CInputProcessor::m_vSelection;
    int found = 0;
    // Selected ids are resolved through BuildingOf, so selected units whose type number happens to
    // equal the wanted one do not count.
    for (uint16_t id : selection)
        if (CBuilding* b = BuildingOf(id); b && b->m_uType == type)
            found = 1;
    Result(found);
}

void BuildingsIsBuildingSelectedByID()
{
    const int wanted = Int(1);
    const std::vector<uint16_t> selection = CInputProcessor::m_vSelection;
    int found = 0;
    for (uint16_t id : selection)
        if (id == wanted && BuildingOf(id))
            found = 1;
    Result(found);
}

void BuildingsCheckBuildingInhabitants()
{
    const int player = Int(1), type = Int(2);
    if (!Player8(player) || !BuildingType(type)) {
        Result(0);
        return;
    }
    int count = 0;
    bool all = true;
    ForBuildings(player, type, [&](CBuilding& b) {
        ++count;
        // A building without a role counts as uninhabited and turns the answer to 0.
        all = all && b.Role() && b.Role()->m_bWorkerInside;
        return true;
    });
    // The count is needed because all starts as true: a player without such a building would
    // otherwise get 1.
    Result(count > 0 && all ? 1 : 0);
}

void BuildingsGetInhabitantAmount()
{
    const int player = Int(1), type = Int(2);
    if (!Player8(player) || !BuildingType(type)) {
        Result(0);
        return;
    }
    int sum = 0;
    // The military roles' soldier counters are not in this build yet.
    const bool military = CBuildingMgr::IsMilitary(type);
    ForBuildings(player, type, [&](CBuilding& b) {
        if (!military && !(b.Role() && b.Role()->m_bWorkerInside))
            ++sum;
        return true;
    });
    Result(sum);
}

void BuildingsGetFirstBuilding()
{
    const int player = Int(1), type = Int(2);
    // The script gets the head of the player's list for the type, or 0 for bad arguments.
    Result(Player8(player) && BuildingType(type) ? g_cBuildingMgr.GetFirstBuildingId(player, type) : 0);
}

void BuildingsGetTarget()
{
    // No trading role in this build keeps a trade target yet.
    (void)BuildingOf(Int(1));
    Result(0);
}

void BuildingsDelete()
{
    CBuilding* b = BuildingOf(Int(1));
    const int mode = Int(2);
    // The dying test covers the three modes together, so none of them acts on a building whose end
    // has begun.
    if (!b || (b->m_uFlags & kDyingFlag))
        return;
    // Mode 0 deletes, 1 crushes and 2 destroys; other numbers leave the building standing. As a
    // missing argument reads as 0, a call with the id alone deletes.
    if (mode == 0)
        b->Delete();
    else if (mode == 1)
        b->CrushBuilding();
    else if (mode == 2)
        b->DestroyBuilding(0);
}

// One body serves both coordinates, chosen at compile time by kX. It reports the first building in
// the player's list, and 0 when there is none.
template <bool kX>
void BuildingsGetPos()
{
    const int player = Int(1), type = Int(2);
    const CBuilding* b =
        Player8(player) && BuildingType(type) ? BuildingOf(g_cBuildingMgr.GetFirstBuildingId(player, type)) : nullptr;
    Result(b ? (kX ? X(b) : Y(b)) : 0);
}

// ---- Homlings ----

void HomlingAmount()
{
    const int player = Int(1), type = Int(2);
    // Type 0 is let through here, unlike in the building count.
    Result(PlayerInRange(player) && HomlingType(type) ? g_cHomlingMgr.NumberOfHomling(player, type) : 0);
}

void HomlingAmountInSector()
{
    const int player = Int(1), type = Int(2), sector = Int(3);
    if (!PlayerInRange(player) || !HomlingType(type)) {
        Result(0);
        return;
    }
    int count = 0;
    ForHomlings(player, type, [&](IEntity& e) {
        // Units standing where no sector is known have sector 0, so a script asking for sector 0
        // counts those.
        if (SectorAt(X(&e), Y(&e)) == sector)
            ++count;
        return true;
    });
    Result(count);
}

// Decides which objects the area functions for homlings take. Units without the ready bit are left
// out, and kAnyHomling drops the type test but keeps the owner test.
bool HomlingMatches(const IEntity& e, int player, int type)
{
    return e.m_uKind == kKindHomling && (e.m_uFlags & kReadyFlag) && e.OwnerPlayer() == player &&
           (type == kAnyHomling || e.m_uType == type);
}

// The shared check for HomlingAmountInArea and HomlingSetHealthInArea; the radius may be 0 to 75.
bool AreaArgsValid(int player, int type, int x, int y, int r)
{
    return PlayerInRange(player) && (HomlingType(type) || type == kAnyHomling) && ValidPosition(x, y) &&
           ValidRadius(r, 0, 75);
}

void HomlingAmountInArea()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4), r = Int(5);
    if (!AreaArgsValid(player, type, x, y, r)) {
        Result(0);
        return;
    }
    int count = 0;
    // The area is searched through the map's object layer rather than the player's list, so the
    // cost grows with the radius and not with the number of units.
    ForObjectsInRings(x, y, r, [&](IEntity& e) {
        if (HomlingMatches(e, player, type))
            ++count;
    });
    Result(count);
}

void HomlingsAddHomlings()
{
    const int x = Int(1), y = Int(2), player = Int(3), type = Int(4), count = Int(5);
    // A count outside 1 to 1000 is ignored as a whole, not cut down to the limit. The script gets
    // no result in either case.
    if (ValidPosition(x, y) && PlayerInGame(player) && type >= 1 && type < kHomlingTypes && count >= 1 &&
        count <= 1000)
        g_cHomlingMgr.AddHomlings(x, y, player, type, count, 1);
}

void HomlingKill()
{
    // Only living people units: ids of other objects or dying ones are left.
    const int id = Int(1);
    const IEntity* e = CMapObjectMgr::GetEntity(id);
    if (e && e->m_uKind == kKindHomling && !(e->m_uFlags & kDyingFlag))
        g_cHomlingMgr.DeleteHomling(id);
}

void HomlingProductionAmount()
{
    const int type = Int(1);
    int amount = 0;
    // The first entry for the type decides; a type that is not listed gives 0.
    for (const auto& entry : g_cHomlingProductionInfo.m_aEntries)
        if (entry.m_iType == type) {
            amount = entry.m_iCount;
            break;
        }
    Result(amount);
}

void HomlingIsSelected()
{
    Result(SelectedOfKind(false, Int(1), Int(2)));
}

void HomlingSetHealthInArea()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4), r = Int(5), health = Int(6);
    if (!AreaArgsValid(player, type, x, y, r)) {
        Result(0);
        return;
    }
    // The ids are gathered before health is changed, so that a unit lost through the change cannot
    // disturb the search of the map. Each id is looked up again below because its unit may be gone
    // by then.
    std::vector<int> ids;
    ForObjectsInRings(x, y, r, [&](IEntity& e) {
        if (HomlingMatches(e, player, type))
            ids.push_back(e.m_uId);
    });
    for (int id : ids) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e)
            continue;
        // An increase by 0 serves to read the present health.
        const int current = e->Increase(0);
        if (health < current)
            e->Decrease(current - health);
        else
            e->Increase(current - health);
    }
}

void HomlingGoTo()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4);
    if (!PlayerInRange(player) || !(type == 0 || HomlingType(type)) || !ValidPosition(x, y)) {
        Result(0);
        return;
    }
    // Room for one group command. The test in collect keeps the writes within these 100 entries,
    // and further units are left out of the command.
    unsigned short ids[kMaxGroup];
    int count = 0;
    auto collect = [&](IEntity& e) {
        if (count < kMaxGroup)
            ids[count++] = e.m_uId;
        // False once the group is full, which ends the current list walk.
        return count < kMaxGroup;
    };
    // Type 0 stands for the warrior types together. When the group fills up early, the remaining
    // lists are still started, but collect stores nothing more and stops each at its first unit.
    if (type != 0)
        ForHomlings(player, type, collect);
    else
        for (int t : kWarriorTypes)
            ForHomlings(player, t, collect);
    // An empty group is not sent. The script gets 0 whether or not a command went out.
    if (count > 0 && g_pGroupMgr)
        g_pGroupMgr->SendGroupCommand(count, ids, x, y, 0);
    Result(0);
}

// Tells whether a unit lies beyond a boundary on either axis; a boundary of 0 switches its axis
// off. Mode 1 looks for larger x or larger y, 2 for smaller x or larger y, 3 for larger x or
// smaller y, and 4 for smaller x or smaller y. With x = 100, y = 0 and mode 1, a unit at x 101 is
// out of place and one at 100 is not.
bool OutOfPlace(const IEntity& e, int x, int y, int mode)
{
    const int hx = X(&e), hy = Y(&e);
    if (x != 0 && ((mode == 1 || mode == 3) ? hx > x : hx < x))
        return true;
    return y != 0 && ((mode == 1 || mode == 2) ? hy > y : hy < y);
}

int TypeInBlockedPlace(int player, int type, int x, int y, int mode)
{
    if (!Player8(player) || mode < 1 || mode > 4)
        return 0;
    // The walk stops at the first unit out of place, so found keeps the result of the last unit
    // tested.
    auto test = [&](int t) {
        bool found = false;
        ForHomlings(player, t, [&](IEntity& e) {
            found = OutOfPlace(e, x, y, mode);
            return !found;
        });
        return found;
    };
    // A given type is returned when one of its units is out of place, otherwise 0.
    if (type != 0)
        return HomlingType(type) && test(type) ? type : 0;
    // For type 0 the types 29 to 60 are tried in rising order and the lowest one with a unit out
    // of place is returned. 60 is the last valid type.
    for (int t = 29; t <= 60; ++t)
        if (test(t))
            return t;
    return 0;
}

void HomlingGetTypeInBlockedPlace()
{
    Result(TypeInBlockedPlace(Int(1), Int(2), Int(3), Int(4), Int(5)));
}

// Works like BuildingsGetPos for the first homling in the player's list, with 0 when there is
// none.
template <bool kX>
void HomlingGetPos()
{
    const int player = Int(1), type = Int(2);
    const IEntity* e = Player8(player) && HomlingType(type)
                           ? CMapObjectMgr::GetEntity(g_cHomlingMgr.GetFirstHomlingId(player, type))
                           : nullptr;
    Result(e ? (kX ? X(e) : Y(e)) : 0);
}

// ---- Vehicles ----

bool VehicleType(int type)
{
    return type >= 1 && type <= 5;
}

void VehiclesAddVehicle()
{
    const int x = Int(1), y = Int(2), player = Int(3), type = Int(4), direction = Int(5), ammo = Int(6),
              flag = Int(7);
    // The free-position test comes last, so it runs with a valid place and type only. When it
    // fails the script gets 0 and nothing is created.
    if (!ValidPosition(x, y) || !PlayerInGame(player) || !VehicleType(type) ||
        !g_cVehicleMgr.IsPositionFreeForVehicle(x, y, type)) {
        Result(0);
        return;
    }
    const int id = g_cVehicleMgr.AddVehicle(x, y, player, type, direction, false);
    // An id of 0 means no vehicle was made; the statistic is then not raised.
    if (id != 0) {
        g_cStatistic.AddProducedVehicle(player, type, 1);
        IEntity* e = CMapObjectMgr::GetEntity(id);
        // Ammunition is loaded only when the seventh argument is exactly 1. The kind is checked
        // before the cast, and the AI event goes out after the ammunition has been added.
        if (flag == 1 && e && (e->m_uKind == kKindShip || e->m_uKind == kKindWheeled)) {
            static_cast<CVehicle*>(e)->IncreaseAmmo(ammo);
            AIMain::PostAIEvent(kAIEventVehicleAmmo, player, id, 1);
        }
    }
    Result(id);
}

void VehiclesAmount()
{
    const int player = Int(1), type = Int(2);
    // A missing third argument counts as state 1, as in BuildingsExistsBuildingInArea; an explicit
    // 0 is kept apart from it by the test for presence.
    const int state = Present(3) ? Int(3) : 1;
    Result(PlayerInGame(player) && VehicleType(type) && state >= 0 && state <= 2
               ? g_cVehicleMgr.Count(player, type, state)
               : 0);
}

void VehiclesAmountInArea()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4), r = Int(5);
    if (!PlayerInGame(player) || !VehicleType(type) || !ValidPosition(x, y) || !ValidRadius(r, 0, 50)) {
        Result(0);
        return;
    }
    int count = 0;
    // Walks the player's list and measures distances instead of searching the map, and does not
    // ask for the ready bit as VehiclesKillVehicles does.
    ForVehicles(player, type, [&](IEntity& e) {
        if (HexWithin(x, y, e, r))
            ++count;
        return true;
    });
    Result(count);
}

void VehiclesAmountInSector()
{
    const int player = Int(1), type = Int(2), sector = Int(3);
    // Type 0 is allowed here and handed on to the vehicle list as it is.
    if (!PlayerInRange(player) || type < 0 || type > 5) {
        Result(0);
        return;
    }
    int count = 0;
    ForVehicles(player, type, [&](IEntity& e) {
        if (SectorAt(X(&e), Y(&e)) == sector)
            ++count;
        return true;
    });
    Result(count);
}

void VehiclesKillVehicles()
{
    const int player = Int(1), type = Int(2), x = Int(3), y = Int(4), r = Int(5), mode = Int(6);
    if (!PlayerInGame(player) || !VehicleType(type) || !ValidPosition(x, y) || !ValidRadius(r, 0, 50) ||
        !g_pMapObjectMgr)
        return;
    // Ids are gathered first, since killing while the rings are still being searched would change
    // the object layer under the search. An id that no longer resolves below is skipped.
    std::vector<int> ids;
    ForObjectsInRings(x, y, r, [&](IEntity& e) {
        if ((e.m_uKind == kKindShip || e.m_uKind == kKindWheeled) && (e.m_uFlags & kReadyFlag) &&
            e.OwnerPlayer() == player && e.m_uType == type)
            ids.push_back(e.m_uId);
    });
    for (int id : ids) {
        IEntity* e = CMapObjectMgr::GetEntity(id);
        if (!e)
            continue;
        // The flag has to be set before Kill, while the entity is sure to exist and so that Kill
        // can see it.
        if (mode == 0)
            e->m_uFlags |= 0x100u;
        g_pMapObjectMgr->Kill(id, 0);
    }
}

void VehicleIsSelected()
{
    Result(SelectedOfKind(true, Int(1), Int(2)));
}

void VehiclesAddLoadedFerry()
{
    const int x = Int(1), y = Int(2), player = Int(3), direction = Int(4);
    if (!ValidPosition(x, y) || !PlayerInGame(player) || !g_cVehicleMgr.IsPositionFreeForVehicle(x, y, kCartType)) {
        Result(0);
        return;
    }
    const int id = g_cVehicleMgr.AddVehicle(x, y, player, kCartType, direction, false);
    IEntity* e = CMapObjectMgr::GetEntity(id);
    // Kind and type are both checked before the cast to CCart. If no vehicle was created, this
    // step is passed over and the script gets the id as returned.
    if (e && e->m_uKind == kKindWheeled && e->m_uType == kCartType)
        static_cast<CCart*>(e)->CreateFoundationCart();
    Result(id);
}

// Same pattern as the other two position functions, but player 0 and type 0 are let through to the
// vehicle list.
template <bool kX>
void VehicleGetPos()
{
    const int player = Int(1), type = Int(2);
    const IEntity* e = player >= 0 && player <= 8 && type >= 0 && type <= 5
                           ? CMapObjectMgr::GetEntity(g_cVehicleMgr.FirstVehicle(player, type))
                           : nullptr;
    Result(e ? (kX ? X(e) : Y(e)) : 0);
}

// ---- Goods ----

void GoodsAmount()
{
    const int player = Int(1), good = Int(2);
    // Goods are numbered 1 to 37; another number gives 0 without asking the statistic.
    Result(PlayerInGame(player) && good >= 1 && good <= 37 ? g_cStatistic.GetGood(player, good) : 0);
}

void GoodsAddPileEx()
{
    const int x = Int(1), y = Int(2), good = Int(3), count = Int(4);
    // A pile takes 1 to 8 pieces per call. Wrong arguments are dropped silently and the script
    // gets no result, even on success.
    if (ValidPosition(x, y) && good >= 1 && good <= 37 && count >= 1 && count <= 8 && g_pPileMgr)
        g_pPileMgr->SearchSpaceForGoods(x, y, good, count);
}

} // namespace

// Two functions appear under a second name: ExistsNearPt equals ExistsBuildingInArea and WaNearPt
// equals IsWorkingArea, so a change to either function affects both names. The null record ends
// the list.
const CLua::SFuncInfo s_sBuildingsFuncs[] = {
    {"AddBuilding", &BuildingsAddBuilding},
    {"AddBuildingEx", &BuildingsAddBuildingEx},
    {"Amount", &BuildingsAmount},
    {"CrushBuilding", &BuildingsCrushBuilding},
    {"ExistsBuildingInArea", &BuildingsExistsBuildingInArea},
    {"ExistsNearPt", &BuildingsExistsBuildingInArea},
    {"IsWorkingArea", &BuildingsIsWorkingArea},
    {"WaNearPt", &BuildingsIsWorkingArea},
    {"ResetWorkingArea", &BuildingsResetWorkingArea},
    {"IsSelected", &BuildingsIsBuildingSelected},
    {"IsSelectedByID", &BuildingsIsBuildingSelectedByID},
    {"CheckBuildingInhabitants", &BuildingsCheckBuildingInhabitants},
    {"GetInhabitantAmount", &BuildingsGetInhabitantAmount},
    {"GetFirstBuilding", &BuildingsGetFirstBuilding},
    {"GetTarget", &BuildingsGetTarget},
    {"Delete", &BuildingsDelete},
    {"GetXPosBuilding", &BuildingsGetPos<true>},
    {"GetYPosBuilding", &BuildingsGetPos<false>},
    {nullptr, nullptr},
};

// IsSelected here and in the vehicle list share SelectedOfKind and differ in the kind of object
// counted.
const CLua::SFuncInfo s_sHomlingsFuncs[] = {
    {"Amount", &HomlingAmount},
    {"AmountInSector", &HomlingAmountInSector},
    {"AmountInArea", &HomlingAmountInArea},
    {"AddHomlings", &HomlingsAddHomlings},
    {"Kill", &HomlingKill},
    {"ProductionAmount", &HomlingProductionAmount},
    {"IsSelected", &HomlingIsSelected},
    {"SetHealthInArea", &HomlingSetHealthInArea},
    {"GoToPosition", &HomlingGoTo},
    {"GetTypeInBlockedPlace", &HomlingGetTypeInBlockedPlace},
    {"GetXPosHomling", &HomlingGetPos<true>},
    {"GetYPosHomling", &HomlingGetPos<false>},
    {nullptr, nullptr},
};

// The position entries are two instances of one template, true for x and false for y.
const CLua::SFuncInfo s_sVehiclesFuncs[] = {
    {"AddVehicle", &VehiclesAddVehicle},
    {"Amount", &VehiclesAmount},
    {"AmountInArea", &VehiclesAmountInArea},
    {"AmountInSector", &VehiclesAmountInSector},
    {"KillVehicles", &VehiclesKillVehicles},
    {"IsSelected", &VehicleIsSelected},
    {"AddLoadedFerry", &VehiclesAddLoadedFerry},
    {"GetXPosVehicle", &VehicleGetPos<true>},
    {"GetYPosVehicle", &VehicleGetPos<false>},
    {nullptr, nullptr},
};

// Like the lists above, it has to end with the null record, and new entries go before it.
const CLua::SFuncInfo s_sGoodsFuncs[] = {
    {"Amount", &GoodsAmount},
    {"AddPileEx", &GoodsAddPileEx},
    {nullptr, nullptr},
};
