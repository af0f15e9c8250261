// The target searches of the warrior behaviour: ring walks over the
// map-object layer for people units, the enemy-building iterator for the
// building-oriented units, and the tests they share.
#include <algorithm>

#include "Pathing/Walking.h"
#include "main/GameData.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FindEnemyBuildings.h"
#include "mapobjects/IBuildingInfoTable.h"
#include "mapobjects/IMovingEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarriorBehavior.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

constexpr uint32_t kRequiredFlags = 0x2030100u;
constexpr int kLastRing = kHexPoints8Rings - 1;
constexpr int kNoTarget = -1;
constexpr int kVehicleMark = -2;

int RingFirst(int ring) { return HexRingFirst(std::clamp(ring, 0, kLastRing)); }
// The ring is clamped before 1 is added, so kLastRing gives the final table entry, and a larger
// radius gives the same one instead of an index past the table.
int RingLast(int ring) { return HexRingFirst(std::clamp(ring, 0, kLastRing) + 1) - 1; }

// The map-object id at table entry i around the unit; -1 off the map.
int IdAt(const IEntity& unit, int i, int* position = nullptr)
{
    const int x = unit.X() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dx;
    const int y = unit.Y() + g_sSurroundingHexPoints8[static_cast<size_t>(i)].dy;
    if (!g_cWorld.IsOnMap(x, y))
        return -1;
    if (position)
        *position = Y16X16::Pack(x, y);
    return g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y));
}

// Marks lead to no entity: EntityAt gives null for 1 to 6, as it does for 0 and for the -1 of
// IdAt, so a search can chain the two and needs a single null test.
bool IsVehicleMark(int id) { return id >= 1 && id <= 6; }

// A real entity at a map-object id (vehicle marks are none).
IEntity* EntityAt(int id) { return id > 6 ? CMapObjectMgr::GetEntity(id) : nullptr; }

int SelectionKindOf(const IEntity& e) { return static_cast<int>(e.m_uFlags & ENTITY_FLAG_SELECTION_KIND); }

int Enemies(const IEntity& unit) { return static_cast<int>(CAlliances::EnemyMaskOf(unit.OwnerPlayer())); }

// Player p has bit p - 1, so player 3 tests 0x04. The range test comes first because owner 0 would
// shift by -1.
bool InMask(uint32_t mask, const IEntity& e)
{
    const int p = e.OwnerPlayer();
    return p >= 1 && p <= 8 && (mask & (1u << (p - 1)));
}

} // namespace

bool CWarriorBehavior::WarriorCheckTarget(const IEntity& target, int playerMask, int exclusionMask)
{
    if (!InMask(static_cast<uint32_t>(playerMask), target))
        return false;
    const int kind = SelectionKindOf(target);
    if (kind == 0 && target.m_uKind != ENTITY_KIND_HOMLING)
        return false;
    // Collects what speaks against the target: the required flags it lacks and the bit of its
    // kind. One bit in common with the exclusion mask rejects it; kind 2 sets 0x04, so a mask
    // holding 0x04 never accepts that kind.
    const uint32_t missing = (~target.m_uFlags & kRequiredFlags) | (1u << kind);
    return (static_cast<uint32_t>(exclusionMask) & missing) == 0;
}

bool CWarriorBehavior::IsValidTarget(const IMovingEntity& unit, const IEntity& target) const
{
    return WarriorCheckTarget(target, Enemies(unit), m_pWarriorProperties->m_iExclusionMask);
}

bool CWarriorBehavior::IsTargetInAtackRange(const IMovingEntity& unit, const IEntity& target) const
{
    const int d = Grid::Distance(target.X() - unit.X(), target.Y() - unit.Y());
    // A wheeler may stand one step further off: with a maximum of 6 it is in range at 7, any other
    // target only up to 6.
    const int maximum = m_pWarriorProperties->m_iMaxRange + (target.m_uKind == ENTITY_KIND_WHEELER ? 1 : 0);
    return d >= m_pWarriorProperties->m_iMinRange && d <= maximum;
}

bool CWarriorBehavior::IsWoundedAlly(const IMovingEntity& unit, const IEntity& e, bool needReady) const
{
    if (e.m_uKind != ENTITY_KIND_HOMLING || (needReady && !(e.m_uFlags & ENTITY_FLAG_READY)))
        return false;
    return InMask(CAlliances::AllyMaskOf(unit.OwnerPlayer()), e) && e.Amount() < e.MaxHitpoints();
}

// Check operations.

int CWarriorBehavior::WarriorCheckInflu1(IMovingEntity& unit)
{
    // The shift by 4 turns map positions into squares of 16 by 16, so x 37 reads column 2.
    return CInfluMap::EnemyInfluence(unit.X() >> 4, unit.Y() >> 4, CAlliances::TeamOf(unit.OwnerPlayer())) > 0;
}

int CWarriorBehavior::WarriorCheckOwner9(IMovingEntity& unit)
{
    return (COwnerMap::Square(unit.X() >> 4, unit.Y() >> 4)[1] & static_cast<uint32_t>(Enemies(unit))) != 0;
}

// Valid-target operations.

int CWarriorBehavior::WarriorCheckTargetAndDistance(IMovingEntity& unit, int target)
{
    const IEntity* e = CMapObjectMgr::GetEntity(target);
    return e && IsValidTarget(unit, *e) && IsTargetInAtackRange(unit, *e);
}

int CWarriorBehavior::WarriorValidLastTargetMedic(IMovingEntity& unit, int target)
{
    const IEntity* e = CMapObjectMgr::GetEntity(target);
    // A wounded ally that is ready stays valid at any distance; only an enemy has to pass the
    // range test below.
    if (e && IsWoundedAlly(unit, *e, true))
        return 1;
    return WarriorCheckTargetAndDistance(unit, target);
}

// Attack checks.

int CWarriorBehavior::WarriorAttackCheck1(IMovingEntity& unit)
{
    const int mask = m_pWarriorProperties->m_iExclusionMask;
    const int enemies = Enemies(unit);
    // Among the six neighbours the highest priority wins, equal ones keep the earlier, and
    // priority 0 is never taken. Until a real target is found, the negative result counts vehicle
    // marks: -1 none, -2 one, -3 two and so on. Only a final -2 starts the search of the second
    // ring; lower values go back to the caller, who reads them as no target.
    int result = kNoTarget, best = 0;
    for (int i = 1; i <= 6; ++i) {
        const int id = IdAt(unit, i);
        if (id < 0)
            continue;
        if (IsVehicleMark(id)) {
            if (i == 1)
                result = kVehicleMark;
            else if (result < 0)
                --result;
            continue;
        }
        const IEntity* e = EntityAt(id);
        if (!e || !WarriorCheckTarget(*e, enemies, mask))
            continue;
        const int priority = m_pWarriorProperties->Priority(SelectionKindOf(*e));
        if (i == 1 ? priority >= 1 : priority > best) {
            if (i == 6)
                return id;
            result = id;
            best = priority;
        }
    }
    if (result != kVehicleMark)
        return result;
    // One vehicle beside the unit: its centre lies in the second ring.
    for (int i = RingFirst(2); i <= RingLast(2); ++i) {
        const IEntity* e = EntityAt(IdAt(unit, i));
        if (e && WarriorCheckTarget(*e, enemies, mask))
            return e->m_uId;
    }
    return kNoTarget;
}

int CWarriorBehavior::WarriorAttackCheckMedic(IMovingEntity& unit)
{
    // Healing goes before fighting: a wounded ally within two rings is taken even if an enemy is
    // adjacent. The ally need not be ready here, unlike in the medic's scan and valid-target test.
    for (int i = 1; i <= RingLast(2); ++i) {
        const IEntity* e = EntityAt(IdAt(unit, i));
        if (e && IsWoundedAlly(unit, *e, false))
            return e->m_uId;
    }
    return WarriorAttackCheck1(unit);
}

// Walks the rings outward from minimum to maximum range, both included. A later target needs a
// strictly higher priority, so among equals the one found first stays.
int CWarriorBehavior::RangedCheck(IMovingEntity& unit)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    if (p.m_iMinRange < 1)
        return kNoTarget;
    const int enemies = Enemies(unit);
    int result = kNoTarget, best = 0;
    int end = RingLast(p.m_iMaxRange);
    for (int i = RingFirst(p.m_iMinRange); i <= end; ++i) {
        const IEntity* e = EntityAt(IdAt(unit, i));
        if (!e || !WarriorCheckTarget(*e, enemies, p.m_iExclusionMask))
            continue;
        const int priority = p.Priority(SelectionKindOf(*e));
        if (priority <= best)
            continue;
        if (priority > 7)
            return e->m_uId;
        // A priority of 4 to 7 limits the rest of the search to 200 further entries, and min can
        // only shorten it: a 5 at entry 50 sets the end to 250 at most, and a 6 at entry 120
        // leaves it there instead of moving it to 320.
        if (priority > 3)
            end = std::min(end, i + 200);
        result = e->m_uId;
        best = priority;
    }
    return result;
}

int CWarriorBehavior::WarriorAttackCheck15(IMovingEntity& unit) { return RangedCheck(unit); }

// Attack scans.

int CWarriorBehavior::FirstTargetBeyondRange(IMovingEntity& unit, int* position, bool wounded)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    const int enemies = Enemies(unit);
    // Unlike RangedCheck this ignores priorities: the first match going outward wins, and its
    // place is handed back as the position to walk to.
    for (int i = RingFirst(p.m_iMinRange + 1); i <= RingLast(p.m_iScanRadius); ++i) {
        int at = 0;
        const IEntity* e = EntityAt(IdAt(unit, i, &at));
        if (!e)
            continue;
        if (WarriorCheckTarget(*e, enemies, p.m_iExclusionMask) || (wounded && IsWoundedAlly(unit, *e, true))) {
            if (position)
                *position = at;
            return e->m_uId;
        }
    }
    return 0;
}

int CWarriorBehavior::WarriorAttackScan15(IMovingEntity& unit, int* position)
{
    // More than a shortcut: rings are clamped, so with both values at the last ring the search
    // would still run over that ring, although none lies beyond the minimum.
    if (m_pWarriorProperties->m_iScanRadius <= m_pWarriorProperties->m_iMinRange)
        return 0;
    return FirstTargetBeyondRange(unit, position, false);
}

int CWarriorBehavior::WarriorAttackScanMedic(IMovingEntity& unit, int* position)
{
    if (m_pWarriorProperties->m_iScanRadius <= m_pWarriorProperties->m_iMinRange)
        return 0;
    return FirstTargetBeyondRange(unit, position, true);
}

// Returns the id of an enemy standing closer than the minimum range, but the position is a place
// to retreat to, not the enemy's. If no such place turns up, the answer is 0 despite the enemy.
int CWarriorBehavior::WarriorEvadeScan15a(IMovingEntity& unit, int* position)
{
    const SWarriorProperties& p = *m_pWarriorProperties;
    const int enemies = Enemies(unit);
    int enemy = 0;
    for (int i = 1; i <= RingLast(p.m_iMinRange - 1) && p.m_iMinRange > 1; ++i) {
        const IEntity* e = EntityAt(IdAt(unit, i));
        if (e && WarriorCheckTarget(*e, enemies, p.m_iExclusionMask)) {
            enemy = e->m_uId;
            break;
        }
    }
    if (!enemy)
        return 0;
    const uint32_t r = g_pGameData ? g_pGameData->Random() : 0;
    // One of the neighbour directions 2 to 4, followed for six steps: a draw of 7 gives 7 % 3 = 1
    // and so direction 3.
    const SNeighborPoint& d = g_sNeighborPoints[2 + r % 3];
    const int cx = unit.X() + 6 * d.dx, cy = unit.Y() + 6 * d.dy;
    const int sector = CScanner::SectorOf(unit.X(), unit.Y());
    for (int i = 0; i <= CSpiralOffsets::Last(4); ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int x = cx + o.dx, y = cy + o.dy;
        // The first place on the map and in the unit's own sector is taken; whether something
        // occupies it is not tested.
        if (g_cWorld.IsOnMap(x, y) && CScanner::SectorOf(x, y) == sector) {
            if (position)
                *position = Y16X16::Pack(x, y);
            return enemy;
        }
    }
    return 0;
}

// Building-oriented searches: builder places of enemy buildings.

namespace {

constexpr int kRaceWithoutPlaces = 3;
// Radii for the building iterator. They exceed the distances of 2 and 8 allowed to a builder
// place, because a place lies at an offset from its building's position.
constexpr int kNearRadius = 15;
constexpr int kFarRadius = 21;

const SBuildingInfos* InfosOf(const IEntity& building)
{
    return g_pBuildingInfoTable ? g_pBuildingInfoTable->GetBuildingInfo(building.Race(), building.m_uType) : nullptr;
}

// Calls f(place position, distance to the unit) for each builder place.
template <class F>
void ForEachPlace(const IEntity& unit, const IEntity& building, F f)
{
    const SBuildingInfos* infos = InfosOf(building);
    if (!infos)
        return;
    const int n = std::clamp<int>(infos->m_iBuilderPlaceCount, 0, SBuildingInfosFixed::kMaxBuilderPlaces);
    for (int i = 0; i < n; ++i) {
        const int x = building.X() + infos->m_aBuilderPlaces[i].m_iDX;
        const int y = building.Y() + infos->m_aBuilderPlaces[i].m_iDY;
        f(x, y, Grid::Distance(x - unit.X(), y - unit.Y()));
    }
}

bool Occupied(int x, int y) { return g_cWorld.IsOnMap(x, y) && g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0; }

// The tower with the nearest builder place within reach (a place under
// the unit always wins); 0 none.
int NearestTowerPlace(const IEntity& unit, int radius, int reach, int* position)
{
    CFindEnemyBuildings find(unit.X(), unit.Y(), radius, unit.OwnerPlayer(), true);
    // Starting one above reach lets a place exactly at reach qualify. With reach 2, distances 2,
    // 1, 1 end with the first 1; a 0 is taken even after another 0, and nothing farther can
    // replace it.
    int result = 0, best = reach + 1;
    for (int id = find.NextBuilding(); id; id = find.NextBuilding()) {
        const IEntity& b = *find.m_pBuilding;
        if (b.Race() == kRaceWithoutPlaces)
            continue;
        ForEachPlace(unit, b, [&](int x, int y, int d) {
            if (d == 0 || (d <= reach && d < best)) {
                result = b.m_uId;
                best = d;
                if (position)
                    *position = Y16X16::Pack(x, y);
            }
        });
    }
    return result;
}

} // namespace

int CWarriorBehavior::WarriorAttackCheckAxeWarrior(IMovingEntity& unit)
{
    // A tower with a builder place within 2 comes before all units, whatever their priority.
    if (const int b = NearestTowerPlace(unit, kNearRadius, 2, nullptr))
        return b;
    return RangedCheck(unit);
}

int CWarriorBehavior::WarriorAttackScanAxeWarrior(IMovingEntity& unit, int* position)
{
    if (const int b = NearestTowerPlace(unit, kFarRadius, 8, position))
        return b;
    return FirstTargetBeyondRange(unit, position, false);
}

// Names a building only if the unit already stands on one of its builder places;
// WarriorAttackScanSaboteur supplies the place to walk to before that.
int CWarriorBehavior::WarriorAttackCheckSaboteur(IMovingEntity& unit)
{
    CFindEnemyBuildings find(unit.X(), unit.Y(), kNearRadius, unit.OwnerPlayer(), false);
    for (int id = find.NextBuilding(); id; id = find.NextBuilding()) {
        if (find.m_pBuilding->Race() == kRaceWithoutPlaces)
            continue;
        bool onPlace = false;
        ForEachPlace(unit, *find.m_pBuilding, [&](int, int, int d) { onPlace = onPlace || d == 0; });
        if (onPlace)
            return find.m_pBuilding->m_uId;
    }
    return kNoTarget;
}

int CWarriorBehavior::WarriorAttackScanSaboteur(IMovingEntity& unit, int* position)
{
    CFindEnemyBuildings find(unit.X(), unit.Y(), kFarRadius, unit.OwnerPlayer(), false);
    int result = 0, best = 0;
    bool underUnit = false;
    for (int id = find.NextBuilding(); id; id = find.NextBuilding()) {
        const IEntity& b = *find.m_pBuilding;
        if (b.Race() == kRaceWithoutPlaces)
            continue;
        ForEachPlace(unit, b, [&](int x, int y, int d) {
            if (d >= 13)
                return;
            // Free places first: a unit or object on or beside one costs.
            int cost = d + (Occupied(x, y) ? 8 : 0);
            // Each occupied neighbour adds 2: a taken place at distance 5 with two occupied
            // neighbours costs 5 + 8 + 4 = 17 and loses to a free one at distance 12 with clear
            // surroundings.
            for (const SNeighborPoint& n : g_sNeighborPoints)
                cost += Occupied(x + n.dx, y + n.dy) ? 2 : 0;
            // The test for result 0 admits the first candidate, as best starts at 0 and no cost
            // could be below it. A place under the unit wins at any cost, and underUnit then shuts
            // out all places farther away.
            const bool take = d == 0 ? true : !underUnit && (result == 0 || cost < best);
            if (!take)
                return;
            underUnit = underUnit || d == 0;
            result = b.m_uId;
            best = cost;
            if (position)
                *position = Y16X16::Pack(x, y);
        });
    }
    return result;
}
