/*
 * Creates people units, keeps their counts and lists, and picks units for orders. Adding runs from
 * the checks through the making of the role and TakeId to the unit's constructor, then into list
 * and counts; CheckOutHomling undoes this when the unit's Delete calls it. Selectable types are
 * chained by unit id per player and type, newest first, and two of the order functions walk these
 * chains for the nearest free unit. Unselectable types are counted and offered by their eco sector
 * instead. Units added here, door units included, count against one common limit.
 */
#include "mapobjects/Homling/HomlingMgr.h"

#include <algorithm>

#include <cstdlib>

#include "Pathing/Tiles.h"
#include "baselib/DbgReport.h"
#include "baselib/Trace.h"
#include "logic/EcoSector.h"
#include "logic/IAIMain.h"
#include "logic/IEffects.h"
#include "logic/Logic.h"
#include "logic/Statistic.h"
#include "main/PlayerManager.h"
#include "mapobjects/AIEntityInfo.h"
#include "mapobjects/EntityEvent.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/MapObjectServices.h"
#include "mapobjects/building/BuildingMgr.h"
#include "mapobjects/building/CBuilding.h"
#include "mapobjects/Homling/Homling.h"
#include "mapobjects/Homling/HomlingRoleFactory.h"
#include "mapobjects/Homling/HomlingWorld.h"
#include "world/Grid.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

// {type, selection kind} pairs, ended by 0.
const uint8_t s_sHomlingWarriorTypeInfos[][2] = {
    {29, 2}, {30, 2}, {31, 2}, {32, 3}, {33, 3}, {34, 3}, {35, 4}, {36, 4}, {37, 4}, {38, 4}, {39, 4},
    {40, 4}, {41, 4}, {42, 4}, {43, 4}, {44, 5}, {45, 6}, {46, 7}, {47, 7}, {48, 7}, {49, 7}, {50, 7},
    {52, 7}, {53, 1}, {54, 4}, {55, 1}, {60, 14}, {0, 0},
};

constexpr unsigned int kPoolRefill = 32;
// This bit and the next must equal those of the same names in the unit's own code, which sets and
// tests them too.
constexpr uint32_t kListed = 0x40000000u;
constexpr uint32_t kInStoneLayer = 0x10000000u;
constexpr uint32_t kOrderMask = 0x200A000u;
// Under the mask this asks for 0x2000000 and 0x2000 to be set and 0x8000 to be clear.
constexpr uint32_t kOrderReady = 0x2002000u;
constexpr int kAIEventNewUnit = 20;
constexpr int kEventVehicleOrder = 24;
constexpr int kEventGoToBuilding = 1;
constexpr int kAngelSound = 41;
constexpr int kAddSearch = 20000;
constexpr int kSpaceSearch = 1000;
constexpr int kFreeRings = 15;
constexpr uint8_t kAddBlockers = 0x39;
constexpr uint8_t kEcoSectorBlockers = 0x21;

// Guards the tables indexed by player and type. Functions whose arguments fail it return 0 or do
// nothing.
bool ValidPlayerType(int player, int type)
{
    return player >= 0 && player < CHomlingMgr::kPlayers && type >= 0 && type < CHomlingMgr::kTypes;
}

// Null when the id names no people unit. The chains end with link 0, and walks over them stop when
// this gives null.
CHomling* UnitOf(int id)
{
    IEntity* e = HomlingWorld::EntityOfKind(id, CHomling::kKind);
    return dynamic_cast<CHomling*>(e);
}

int LandAreaAt(int index)
{
    return index >= 0 ? CTiles::LandSectorIdAt(index) : 0;
}

int HexDistance(int a, int b)
{
    // Packed positions hold x in the low and y in the high 16 bits: 0x00050003 is x 3, y 5. The
    // unsigned casts keep the shift from spreading a sign bit.
    return Grid::Distance(static_cast<int>(static_cast<uint32_t>(a) & 0xFFFF) - static_cast<int>(static_cast<uint32_t>(b) & 0xFFFF),
                    static_cast<int>(static_cast<uint32_t>(a) >> 16) - static_cast<int>(static_cast<uint32_t>(b) >> 16));
}

// Frees a unit for an order: no longer box-selectable, out of the local
// player's selection.
void TakeForOrder(CHomling& unit)
{
    // The searching order functions skip units without this flag, so a unit taken for one order is
    // not picked for the next while the flag stays clear.
    unit.m_uFlags &= ~ENTITY_FLAG_BOX_SELECTABLE;
    if (unit.OwnerPlayer() == CPlayerManager::m_iLocalPlayer && MapObjectServices().DeSelectEntity)
        MapObjectServices().DeSelectEntity(unit.m_uId);
}

void SendToBuilding(CHomling& unit, int building)
{
    // The unit is attached before it gets the event, so the tie to the building exists by the time
    // the event is handled.
    unit.AttachToBuilding(building);
    unit.SetEvent(CEntityEvent(kEventGoToBuilding, 0, building));
}

int RoomForHomlings(int counter)
{
    if (counter < CHomlingMgr::kMaxHomlings)
        return 1;
    CTrace::Print("No more homling allowed!");
    return 0;
}

} // namespace

// Selection kind by type number. A type without a pair above, such as 1 or 51, stays 0 and is not
// selectable.
uint8_t CHomlingMgr::m_uHomlingWarriorTypes[64] = {};

CHomlingMgr g_cHomlingMgr;

CHomlingMgr::CHomlingMgr() : MemoryAllocator(sizeof(CHomling), kPoolRefill)
{
    for (const auto& p : s_sHomlingWarriorTypeInfos) {
        if (p[0] == 0)
            break;
        m_uHomlingWarriorTypes[p[0]] = p[1];
    }
    // The job sounds' chance is the only use of the library generator.
    std::srand(kSoundSeed);
}

// Takes over the role, which is destroyed here when the entity table is full. With a valid id the
// common counter has already gone up, so the caller has to create the unit; CheckOutHomling takes
// the count back.
int CHomlingMgr::TakeId(IHomlingRole* role)
{
    if (!role)
        return 0;
    // The id first: a full table makes nothing and counts nothing.
    const int id = CMapObjectMgr::GetFreeSlot();
    if (id < 0) {
        delete role;
        return 0;
    }
    ++m_iHomlingCounter;
    return id;
}

// Returns 0 on every refusal. The place is only tested to be on the map; whether it is free is up
// to the caller, and AddHomlings looks for that itself.
int CHomlingMgr::AddHomling(int x, int y, int player, int type, int aiTag)
{
    if (!RoomForHomlings(m_iHomlingCounter))
        return 0;
    if (!ValidPlayerType(player, type) || HomlingWorld::Index(x, y) < 0)
        return 0;
    const int race = HomlingWorld::RaceOfPlayer(player);
    const int index = HomlingWorld::Index(x, y);
    // A carrier set down on land that is not its player's starts with the flee role instead of the
    // role of its type.
    IHomlingRole* role = type == CHomling::kCarrier && HomlingWorld::OwnerAt(index) != player ? CreateFleeRole()
                                                                                              : CreateHomlingRole(race, type);
    const int id = TakeId(role);
    if (id <= 0)
        return 0;
    CHomling* unit = new CHomling(x, y, type, player, role, id);
    // Selectable units enter their type list here; for the others the constructor has dealt with
    // the sector. The AI hears only of selectable units with a positive tag.
    if (SelectionKind(type) != 0) {
        AttachHomling(*unit);
        if (aiTag > 0)
            AIMain::PostAIEvent(kAIEventNewUnit, player, id, aiTag);
    }
    IncNumberOfHomling(player, type);
    return id;
}

void CHomlingMgr::AddHomlings(int x, int y, int player, int type, int n, int aiTag)
{
    // The search asks for more places than the spiral table holds.
    const int places = std::min(kAddSearch, CSpiralOffsets::kOffsetCount);
    // Goes outward from (x, y) and lowers n only for a unit really made, so a refusal moves on to
    // the next place. Fewer than n units result when the places run out.
    for (int i = 0; i < places && n > 0; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int index = HomlingWorld::Index(x + o.dx, y + o.dy);
        if (index < 0 || HomlingWorld::LayerAt(index) != 0 || (HomlingWorld::FlagsAt(index) & kAddBlockers))
            continue;
        if (AddHomling(x + o.dx, y + o.dy, player, type, aiTag) > 0)
            --n;
    }
}

// A door unit enters neither a type list nor the counts per type, only the common counter.
// CheckOutHomling treats types above 60 in the same way.
int CHomlingMgr::AddGuardHomling(int x, int y, int player)
{
    if (!RoomForHomlings(m_iHomlingCounter))
        return 0;
    if (player < 0 || player >= kPlayers || HomlingWorld::Index(x, y) < 0)
        return 0;
    IHomlingRole* role = CHomlingRoleFactory::Create(IHomlingRole::DOOR_ROLE);
    const int id = TakeId(role);
    if (id <= 0)
        return 0;
    new CHomling(x, y, player, role, id);
    return id;
}

void CHomlingMgr::DeleteHomling(int id)
{
    // Only a living people unit: another entity in the slot stays.
    const IEntity* e = HomlingWorld::EntityOfKind(id, CHomling::kKind);
    if (e && g_pMapObjectMgr && !(e->m_uUniqueId & UNIQUE_ID_KILLED))
        g_pMapObjectMgr->Kill(id, 0);
}

void CHomlingMgr::CheckFlee(int id, int value)
{
    if (CHomling* unit = UnitOf(id))
        unit->CheckFlee(value);
}

// Resets the tables only; the links and list flags in the units stay as they are.
void CHomlingMgr::Clear()
{
    for (int p = 0; p < kPlayers; ++p)
        for (int t = 0; t < kTypes; ++t)
            m_iFirstHomling[p][t] = m_iNumberOfHomling[p][t] = m_iListedHomling[p][t] = 0;
    m_iHomlingCounter = 0;
}

IHomlingRole* CHomlingMgr::CreateHomlingRole(int race, int type)
{
    const SHomlingInfo* info = Info(race, type);
    const int roleId = info ? info->m_uRoleId : 0;
    // A race and type without a record give role id 0. A null role is reported and then still
    // returned: TakeId and ChangeType both take it as a refusal.
    IHomlingRole* role = IsKeptRoleId(roleId) ? CHomlingRoleFactory::Create(roleId) : nullptr;
    if (!role) {
        CTrace::Print("This homling type %d has no role ... ", type);
        QWSupportDbgReport(1, __FILE__, __LINE__,
                           "Internal error (HO4) - aborting!\nInterner Fehler (HO4) - Programm wird abgebrochen!");
    }
    return role;
}

ITowerSoldier* CHomlingMgr::CreateTowerSoldier()
{
    IHomlingRole* role = CHomlingRoleFactory::Create(IHomlingRole::TOWER_SOLDIER_ROLE);
    // The factory returns the general role type; a role that is no tower soldier is destroyed
    // here, since the caller gets only null.
    ITowerSoldier* soldier = dynamic_cast<ITowerSoldier*>(role);
    if (!soldier)
        delete role;
    return soldier;
}

IHomlingRole* CHomlingMgr::CreateFleeRole()
{
    return CHomlingRoleFactory::Create(IHomlingRole::FLEE_ROLE);
}

IHomlingRole* CHomlingMgr::LoadHomlingRole(IJ6Chunk& chunk, int roleId)
{
    return CHomlingRoleFactory::Load(chunk, roleId);
}

int CHomlingMgr::GetFirstHomlingId(int player, int type)
{
    return ValidPlayerType(player, type) ? m_iFirstHomling[player][type] : 0;
}

// DetachHomling clears the links, so a walk that removes units has to fetch the next id first.
int CHomlingMgr::GetNextHomlingId(int id)
{
    const CHomling* unit = UnitOf(id);
    return unit ? unit->NextLink() : 0;
}

int CHomlingMgr::ListedCount(int player, int type) const
{
    return ValidPlayerType(player, type) ? m_iListedHomling[player][type] : 0;
}

// Puts the unit at the head: unit 20 turns the list 12, 7 into 20, 12, 7 and becomes the previous
// one of 12. A unit already listed is left alone, as a second entry would break the chain.
void CHomlingMgr::AttachHomling(CHomling& unit)
{
    const int player = unit.OwnerPlayer(), type = unit.m_uType;
    if (!ValidPlayerType(player, type) || (unit.m_uFlags & kListed))
        return;
    const int head = m_iFirstHomling[player][type];
    unit.SetPrevLink(0);
    unit.SetNextLink(head);
    if (CHomling* old = UnitOf(head))
        old->SetPrevLink(unit.m_uId);
    m_iFirstHomling[player][type] = unit.m_uId;
    // The sector's idle list uses the same two links, so a unit can be in only one of the two
    // lists, and the offered flag goes when it enters this one.
    unit.m_uFlags = (unit.m_uFlags | kListed) & ~ENTITY_FLAG_OFFERED;
    ++m_iListedHomling[player][type];
}

// Finds the list by the unit's present owner and type, so it must run before either changes.
// Taking 12 out of 20, 12, 7 links 20 and 7 to each other; taking out the head makes the next unit
// the head.
void CHomlingMgr::DetachHomling(CHomling& unit)
{
    const int player = unit.OwnerPlayer(), type = unit.m_uType;
    if (!ValidPlayerType(player, type) || !(unit.m_uFlags & kListed))
        return;
    unit.m_uFlags &= ~(kListed | ENTITY_FLAG_OFFERED);
    if (m_iListedHomling[player][type] > 0)
        --m_iListedHomling[player][type];
    const int prev = unit.PrevLink(), next = unit.NextLink();
    if (CHomling* p = prev ? UnitOf(prev) : nullptr)
        p->SetNextLink(next);
    else if (m_iFirstHomling[player][type] == unit.m_uId)
        m_iFirstHomling[player][type] = next;
    if (CHomling* n = UnitOf(next))
        n->SetPrevLink(prev);
    unit.SetPrevLink(0);
    unit.SetNextLink(0);
}

// Counts the units of the type whether they are chained or not; m_iListedHomling holds only the
// chained ones.
void CHomlingMgr::IncNumberOfHomling(int player, int type)
{
    if (!ValidPlayerType(player, type))
        return;
    ++m_iNumberOfHomling[player][type];
    g_cStatistic.AddHomling(player, type);
}

void CHomlingMgr::DecNumberOfHomling(int player, int type)
{
    if (!ValidPlayerType(player, type))
        return;
    if (m_iNumberOfHomling[player][type] > 0)
        --m_iNumberOfHomling[player][type];
    g_cStatistic.DecHomling(player, type);
}

int CHomlingMgr::NumberOfHomling(int player, int type)
{
    return ValidPlayerType(player, type) ? m_iNumberOfHomling[player][type] : 0;
}

// Takes back what TakeId and AddHomling counted. Type, owner and selection kind must still be
// those the unit was entered under, since they decide which list and counts it leaves.
void CHomlingMgr::CheckOutHomling(int id)
{
    CHomling* unit = dynamic_cast<CHomling*>(CMapObjectMgr::GetEntity(id));
    if (!unit)
        return;
    if (unit->m_uType > CHomling::kLastType) {
        if (m_iHomlingCounter > 0)
            --m_iHomlingCounter;
        return;
    }
    const int player = unit->OwnerPlayer(), type = unit->m_uType;
    if (unit->SelectionKind() != 0) {
        DetachHomling(*unit);
    } else if (CEcoSector* s = HomlingWorld::OwnSectorAt(HomlingWorld::IndexOf(unit->m_iPosition), player)) {
        // A unit still on offer has to leave the sector's list, or the sector could hand out a
        // unit that is gone.
        if (unit->m_uFlags & ENTITY_FLAG_OFFERED)
            s->GetHomlingOutOfOffer(id);
        const bool fleeing = unit->Role() && unit->Role()->GetHomlingRole() == IHomlingRole::FLEE_ROLE;
        // Delete has already marked the unit as not in the layer, so its own marker tells that the
        // unit stood on the map until then. A unit that was off the layer before has no marker,
        // and the sector's count stays as it is.
        const bool onMap = !(unit->m_uFlags & ENTITY_FLAG_NOT_IN_LAYER) || (unit->m_uFlags & kInStoneLayer);
        if (!fleeing && !(unit->m_uFlags & ENTITY_FLAG_OUTSIDE_SECTOR) && onMap) {
            s->ChangeNrOfHomling(type, -1);
            unit->m_uFlags &= ~kInStoneLayer;
        }
    }
    DecNumberOfHomling(player, type);
    if (m_iHomlingCounter > 0)
        --m_iHomlingCounter;
}

void CHomlingMgr::ShowAngel(const CHomling& unit)
{
    const uint32_t r = HomlingWorld::Random();
    // 21625 still gives the first kind, 21626 to 43252 the second, and larger numbers the third.
    // The number is drawn even when there are no effects, so the random sequence does not depend
    // on them.
    const T_EFFECT_ANGEL kind = r <= 21625 ? EFFECT_ANGEL_1 : r <= 43252 ? EFFECT_ANGEL_2 : EFFECT_ANGEL_3;
    if (g_pLogic && g_pLogic->Effects())
        g_pLogic->Effects()->AddAngel(kind, kAngelSound, unit.X(), unit.Y(), unit.OwnerPlayer(), 0);
}

// Sends the nearest free unit of the type to the vehicle and returns its id, or 0 if there is
// none. Units on another land area are passed over, however near they are.
int CHomlingMgr::OrderSpecialist(int vehicle, int type)
{
    const IEntity* v = CMapObjectMgr::GetEntity(vehicle);
    if (!v || (v->m_uKind != ENTITY_KIND_SHIP && v->m_uKind != ENTITY_KIND_WHEELER))
        return 0;
    const int player = v->OwnerPlayer();
    if (!ValidPlayerType(player, type))
        return 0;
    const int area = LandAreaAt(HomlingWorld::IndexOf(v->m_iPosition));
    CHomling* best = nullptr;
    int bestDistance = 0;
    for (CHomling* u = UnitOf(m_iFirstHomling[player][type]); u; u = UnitOf(u->NextLink())) {
        if (!(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE) || LandAreaAt(HomlingWorld::IndexOf(u->m_iPosition)) != area)
            continue;
        const int d = HexDistance(u->m_iPosition, v->m_iPosition);
        // Strictly smaller, so of two units equally near, the one met first, which was listed
        // later, is taken.
        if (!best || d < bestDistance) {
            best = u;
            bestDistance = d;
        }
    }
    if (!best)
        return 0;
    TakeForOrder(*best);
    best->SetEvent(CEntityEvent(kEventVehicleOrder, 0, vehicle));
    return best->m_uId;
}

// Does not search: the building's AI record names the one unit that may be sent, and 0 comes back
// if it fails any test.
int CHomlingMgr::OrderAIWarrior(int building, int selectionKind)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    const CAIEntityInfo* info = b ? b->GetAIEntityInfoPtr() : nullptr;
    CHomling* u = info ? UnitOf(info->m_uLink) : nullptr;
    if (!u || (u->m_uFlags & kOrderMask) != kOrderReady)
        return 0;
    const int kind = u->SelectionKind();
    // Only kinds 2 and 3, which are types 29 to 34, can be sent, and only when the caller asked
    // for that same kind.
    if ((kind != 2 && kind != 3) || kind != selectionKind || u->OwnerPlayer() != b->OwnerPlayer())
        return 0;
    if (LandAreaAt(HomlingWorld::IndexOf(u->m_iPosition)) != LandAreaAt(b->EnsignWorldIdx()))
        return 0;
    TakeForOrder(*u);
    u->RemoveFromAllGroups();
    SendToBuilding(*u, building);
    return u->m_uId;
}

// The caller has chosen the unit, so land area, distance and the free flag are not tested. A dying
// unit or one of another player is refused.
void CHomlingMgr::OrderWarriorToTower(int building, int unit)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    CHomling* u = UnitOf(unit);
    if (!b || !u || u->IsDying() || u->OwnerPlayer() != b->OwnerPlayer())
        return;
    TakeForOrder(*u);
    u->RemoveFromAllGroups();
    SendToBuilding(*u, building);
}

int CHomlingMgr::OrderWarrior(int building, int type, int limit)
{
    CBuilding* b = CBuildingMgr::GetBuilding(building);
    if (!b)
        return 0;
    const int player = b->OwnerPlayer();
    if (!ValidPlayerType(player, type))
        return 0;
    // The land area is taken at the building's ensign, while the distance below is measured to the
    // building's position.
    const int area = LandAreaAt(b->EnsignWorldIdx());
    CHomling* best = nullptr;
    int bestDistance = 0;
    for (CHomling* u = UnitOf(m_iFirstHomling[player][type]); u; u = UnitOf(u->NextLink())) {
        if (!(u->m_uFlags & ENTITY_FLAG_BOX_SELECTABLE) || LandAreaAt(HomlingWorld::IndexOf(u->m_iPosition)) != area)
            continue;
        const int d = HexDistance(u->m_iPosition, b->m_iPosition);
        // The limit itself is already too far: with limit 20 a unit at distance 19 can be taken,
        // one at 20 cannot.
        if (d < limit && (!best || d < bestDistance)) {
            best = u;
            bestDistance = d;
        }
    }
    if (!best)
        return 0;
    TakeForOrder(*best);
    SendToBuilding(*best, building);
    return best->m_uId;
}

bool CHomlingMgr::IsAddHomlingOk(int x, int y, int owner)
{
    const int index = HomlingWorld::Index(x, y);
    if (index < 0 || (HomlingWorld::FlagsAt(index) & WORLD_FLAG_BLOCKED) || HomlingWorld::LayerAt(index) != 0)
        return false;
    // Owner 0 accepts any land; another value demands land of that player.
    return owner == 0 || HomlingWorld::OwnerAt(index) == owner;
}

// x and y are the start of the search and change only when a place is found. The sector is a land
// area here, and -1 stands for the one at the start.
int CHomlingMgr::SearchFreePositionInSector(int& x, int& y, int sector, int mask)
{
    if (sector == -1)
        sector = LandAreaAt(HomlingWorld::Index(x, y));
    if (sector <= 0)
        return 0;
    const int last = CSpiralOffsets::Last(kFreeRings);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int index = HomlingWorld::Index(x + o.dx, y + o.dy);
        // Bit 0 of the flags blocks whatever mask the caller gives.
        if (index < 0 || (HomlingWorld::FlagsAt(index) & (mask | 1)) || HomlingWorld::LayerAt(index) != 0 ||
            LandAreaAt(index) != sector)
            continue;
        x += o.dx;
        y += o.dy;
        return 1;
    }
    return 0;
}

// The same search bound to an eco sector, with a fixed set of blocking flags. There is no default
// sector: -1 is refused just like 0.
bool CHomlingMgr::SearchFreePositionInEcoSector(int& x, int& y, int sector)
{
    if (sector <= 0)
        return false;
    const int last = CSpiralOffsets::Last(kFreeRings);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int index = HomlingWorld::Index(x + o.dx, y + o.dy);
        if (index < 0 || (HomlingWorld::FlagsAt(index) & kEcoSectorBlockers) || HomlingWorld::LayerAt(index) != 0 ||
            HomlingWorld::SectorIdAt(index) != sector)
            continue;
        x += o.dx;
        y += o.dy;
        return true;
    }
    return false;
}

// Moves the unit to the first empty place on land in spiral order and starts its wait list there.
// If the first 1000 places offer none, the unit keeps its place and its list.
void CHomlingMgr::SearchSpaceForHomling(int id, int x, int y)
{
    CHomling* unit = UnitOf(id);
    if (!unit || unit->IsDying())
        return;
    for (int i = 0; i < kSpaceSearch; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int index = HomlingWorld::Index(x + o.dx, y + o.dy);
        if (index < 0 || HomlingWorld::LayerAt(index) != 0 || LandAreaAt(index) <= 0)
            continue;
        unit->PlaceInMapObjectLayer(Y16X16::Pack(x + o.dx, y + o.dy));
        unit->TakeWaitList();
        return;
    }
}
