/*
 * Answers area queries by walking the war map's entity lists square by square, or by testing
 * single map elements for owner, flags and sector. ForEachListed drives the list searches, apart
 * from FindAnyHomlingOrVehicle with its own loop: it picks the overlapped squares and hands their
 * entities to a callback that filters by kind, owner or sector. Squares reach beyond the circle,
 * so the exact distance is a separate test. Players are compared as bits of a mask, built by
 * OwnerBit and the alliance masks. Doors, tower crews, hunting rules and unit lists come from
 * ScannerServices, whose entries may be null.
 */
#include "mapobjects/Scanner.h"

#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "mapobjects/EntityFlags.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/ScannerServices.h"
#include "mapobjects/VWList.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

CScanner s_cScanner;

namespace {

constexpr int kTowerKind = 12;
constexpr int kSwordsmanKind = 2;
constexpr int kBowmanKind = 3;
// Size of the stack buffer in EvaluateTowers and the limit handed to the service that fills it.
constexpr int kMaxTowerSoldiers = 32;

// Calls fn for every entity of the list in every overlapped square, in
// list order; fn returns true to stop. skip(sx, sy) rejects whole squares.
template <class Skip, class Fn>
bool ForEachListed(int x, int y, int radius, int list, Skip skip, Fn fn)
{
    CVWList squares;
    squares.CalculateOverlappingSquares(x, y, radius);
    for (int i = 0; i < squares.Count(); ++i) {
        const int sx = squares.SquareX(i), sy = squares.SquareY(i);
        if (skip(sx, sy))
            continue;
        // Id 0 ends a list. An id without an entity abandons the rest of this square's list,
        // because the link to the next one is stored in the entity itself.
        for (int id = CWarMap::List(sx, sy, list).head; id != 0;) {
            IEntity* e = CMapObjectMgr::m_vEntities[id];
            if (!e)
                break;
            // Read before the callback runs, so the walk goes on at the old successor even if the
            // callback relinks the entity.
            const int next = e->m_cWarMapNode.m_uNext;
            if (fn(*e))
                return true;
            id = next;
        }
    }
    return false;
}

template <class Fn>
bool ForEachListed(int x, int y, int radius, int list, Fn fn)
{
    // Same walk with a filter that rejects no square.
    return ForEachListed(x, y, radius, list, [](int, int) { return false; }, fn);
}

int DistanceTo(int x, int y, int32_t position)
{
    return Grid::Distance(Y16X16::X(position) - x, Y16X16::Y(position) - y);
}

// The position of the nearest listed entity that accept(e) takes, the first
// found on ties; -1 when none lies within the radius.
template <class Accept>
int NearestListed(int x, int y, int radius, int list, Accept accept)
{
    // kNone is 0x4000, or 16384, so with an ordinary radius an empty search fails the final radius
    // test and gives -1.
    int best = CScanner::kNone, position = -1;
    ForEachListed(x, y, radius, list, [&](IEntity& e) {
        if (!accept(e))
            return false;
        const int d = DistanceTo(x, y, e.m_iPosition);
        if (d < best) {
            best = d;
            position = e.m_iPosition;
        }
        // Never stops early: a later square may hold a nearer entity.
        return false;
    });
    // One test at the end is enough. With radius 10 and the nearest accepted entity at 14, in the
    // corner of an overlapped square, nothing else can be within 10 either.
    return best > radius ? -1 : position;
}

bool HasKind(const IEntity& e, int kindMask)
{
    // Bit n of the mask stands for selection kind n. The fighter mask 0x3C has bits 2 to 5 set, so
    // kind 3 gives 0x3C >> 3 = 7 and passes, while kind 6 gives 0.
    return (kindMask >> CScanner::SelectionKind(e)) & 1;
}

int SquareEnemyInfluence(int sx, int sy, int player)
{
    // Influence is kept per team, so the player is first turned into a team.
    return CInfluMap::EnemyInfluence(sx, sy, CAlliances::TeamOf(player));
}

int HomlingValue(const IEntity& e)
{
    // The bound keeps the type inside the range used of the value table; larger types weigh
    // nothing.
    return e.m_uType < 64 ? CWarMap::m_iHomlingInfluValues[e.m_uType] : 0;
}

bool OnMap(int x, int y)
{
    return g_cWorld.IsOnMap(x, y);
}

// Tests the elements of a hexagonal area from the centre outwards and gives up at the first
// failure. Elements off the map are skipped, so an area cut by the map edge is judged by the part
// on the map. A ring outside the offset table answers 0.
template <class Test>
int WholeArea(int x, int y, int ring, Test test)
{
    if (ring < 0 || ring > CSpiralOffsets::kMaxRing)
        return 0;
    const int last = CSpiralOffsets::Last(ring);
    for (int k = 0; k <= last; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        if (OnMap(ex, ey) && !test(g_cWorld.WorldIdx(ex, ey)))
            return 0;
    }
    return 1;
}

} // namespace

int CScanner::SectorOf(int x, int y)
{
    // Without a walking tiling, or off the map, there is no tile to ask. The check also has to
    // come before the index is computed from x and y.
    if (!ITiling::m_pTileIds[0] || !OnMap(x, y))
        return 0;
    const unsigned id = ITiling::m_pTileIds[0][g_cWorld.WorldIdx(x, y)];
    // Ids that name no real tile give 0 as well, so callers have one value for no sector.
    return TileId::IsValid(id) ? CTiles::m_cTiles[id].m_uSector : 0;
}

int CScanner::EcoSectorOf(int x, int y)
{
    // Same steps and same guards as SectorOf, but reading the tile's eco-sector.
    if (!ITiling::m_pTileIds[0] || !OnMap(x, y))
        return 0;
    const unsigned id = ITiling::m_pTileIds[0][g_cWorld.WorldIdx(x, y)];
    return TileId::IsValid(id) ? CTiles::m_cTiles[id].m_uEcoSector : 0;
}

unsigned CScanner::OwnerBit(const IEntity& e)
{
    // Owners 1 to 8 map to bits 0 to 7, so player 5 gives 16. Any other owner gives 0 and thus
    // matches no mask, even a full one.
    const int p = e.OwnerPlayer();
    return p >= 1 && p <= 8 ? 1u << (p - 1) : 0u;
}

int CScanner::SelectionKind(const IEntity& e)
{
    return static_cast<int>(e.m_uFlags & ENTITY_FLAG_SELECTION_KIND);
}

int CScanner::DoorPosition(const IEntity& building)
{
    // The service is optional; without it towers are located by their own position.
    if (auto door = ScannerServices().BuildingDoorPosition)
        return door(building);
    return building.m_iPosition;
}

int CScanner::FindNearestFighter(int x, int y, int radius, int kindMask, int playerMask)
{
    // Both conditions are mask tests, so one search serves the enemy, own, ally and single-kind
    // variants below.
    return NearestListed(x, y, radius, CWarMap::kUnits, [&](IEntity& e) {
        return HasKind(e, kindMask) && (OwnerBit(e) & static_cast<unsigned>(playerMask));
    });
}

int CScanner::FindNearestEnemyFighter(int x, int y, int radius, int player)
{
    return FindNearestFighter(x, y, radius, kFighterKinds, static_cast<int>(CAlliances::EnemyMaskOf(player)));
}

int CScanner::FindNearestOwnFighter(int x, int y, int radius, int player)
{
    // Player 3 becomes mask 4. A player outside 1 to 8 becomes mask 0, which matches nobody, and
    // the shift by a negative or too large count is avoided.
    return FindNearestFighter(x, y, radius, kFighterKinds, player >= 1 && player <= 8 ? 1 << (player - 1) : 0);
}

int CScanner::FindNearestAllyFighter(int x, int y, int radius, int player)
{
    return FindNearestFighter(x, y, radius, kFighterKinds, static_cast<int>(CAlliances::AllyMaskOf(player)));
}

int CScanner::FindNearestEnemyBowman(int x, int y, int radius, int player)
{
    return FindNearestFighter(x, y, radius, 1 << kBowmanKind, static_cast<int>(CAlliances::EnemyMaskOf(player)));
}

int CScanner::FindNearestEnemySwordsman(int x, int y, int radius, int player)
{
    return FindNearestFighter(x, y, radius, 1 << kSwordsmanKind, static_cast<int>(CAlliances::EnemyMaskOf(player)));
}

int CScanner::FindNearestAnimal(int x, int y, int radius, bool huntableOnly, int ecoSector)
{
    // Fetched once for the whole search. Without the service, huntableOnly has no effect and
    // animals of all types qualify.
    const auto huntable = ScannerServices().IsHuntable;
    return NearestListed(x, y, radius, CWarMap::kAnimals, [&](IEntity& e) {
        // The eco-sector is that of the animal's own element; the caller passes the one to match,
        // so animals elsewhere are left out however near they are.
        return EcoSectorOf(e.X(), e.Y()) == ecoSector && !(huntableOnly && huntable && !huntable(e.m_uType));
    });
}

int CScanner::FindAnyEnemyFighter(int x, int y, int radius, int kindMask, int player)
{
    const unsigned enemies = CAlliances::EnemyMaskOf(player);
    // Squares with an enemy influence sum of 15 or less are skipped without touching their lists,
    // so a hit needs a sum of at least 16. Within the other squares the first match ends the walk,
    // as only its existence matters.
    const bool found = ForEachListed(
        x, y, radius, CWarMap::kUnits, [&](int sx, int sy) { return SquareEnemyInfluence(sx, sy, player) <= 15; },
        [&](IEntity& e) {
            return HasKind(e, kindMask) && (OwnerBit(e) & enemies) && DistanceTo(x, y, e.m_iPosition) <= radius;
        });
    return found ? 1 : 0;
}

int CScanner::FindAnyHomlingOrVehicle(int x, int y, int radius, int player)
{
    // Two lists per square are needed here, so the walk is written out. It compares owner numbers
    // directly and returns at the first unit or vehicle of the player inside the radius.
    CVWList squares;
    squares.CalculateOverlappingSquares(x, y, radius);
    for (int i = 0; i < squares.Count(); ++i)
        for (int list : {CWarMap::kUnits, CWarMap::kVehicles})
            for (int id = CWarMap::List(squares.SquareX(i), squares.SquareY(i), list).head; id != 0;) {
                const IEntity* e = CMapObjectMgr::m_vEntities[id];
                if (!e)
                    break;
                if (e->OwnerPlayer() == player && DistanceTo(x, y, e->m_iPosition) <= radius)
                    return 1;
                id = e->m_cWarMapNode.m_uNext;
            }
    return 0;
}

bool CScanner::CheckIfAEnemyUnitMayBeInRange(int x, int y, int radius, int player)
{
    // Looks only at sums per square and not at entities. A positive sum may come from an enemy in
    // a corner outside the circle, so true means possible and not certain.
    CVWList squares;
    squares.CalculateOverlappingSquares(x, y, radius);
    for (int i = 0; i < squares.Count(); ++i)
        if (SquareEnemyInfluence(squares.SquareX(i), squares.SquareY(i), player) > 0)
            return true;
    return false;
}

int CScanner::CountCiviliansAndFindNearestInSector(int x, int y, int radius, int ownerMask, int* nearest)
{
    // Set before any return, so the caller can rely on -1 when nobody is found. The pointer may be
    // null if only the count is wanted.
    if (nearest)
        *nearest = -1;
    const int sector = SectorOf(x, y);
    if (!sector)
        return 0;
    // Both flags must be set together; a unit with just one of them is not counted.
    constexpr uint32_t kWanted = ENTITY_FLAG_VISIBLE | ENTITY_FLAG_READY;
    int count = 0, best = kNone;
    ForEachListed(x, y, radius, CWarMap::kUnits, [&](IEntity& e) {
        if (SelectionKind(e) != 0 || (e.m_uFlags & kWanted) != kWanted || !(OwnerBit(e) & static_cast<unsigned>(ownerMask)))
            return false;
        if (SectorOf(e.X(), e.Y()) != sector)
            return false;
        ++count;
        // Strictly smaller, so the first unit found wins a tie. The best distance is tracked even
        // when no position is asked for.
        const int d = DistanceTo(x, y, e.m_iPosition);
        if (d < best) {
            best = d;
            if (nearest)
                *nearest = e.m_iPosition;
        }
        return false;
    });
    return count;
}

int CScanner::FindNearestTowerInSector(SFindNearestResult& result, int x, int y, int radius, int ownerMask)
{
    // Clears what the caller left in the record; id 0 then means no tower, and the start distance
    // 0x4000 lets the first match in.
    result = SFindNearestResult{};
    const int sector = SectorOf(x, y);
    ForEachListed(x, y, radius, CWarMap::kBuildings, [&](IEntity& e) {
        if (SelectionKind(e) != kTowerKind || !(e.m_uFlags & ENTITY_FLAG_READY) ||
            !(OwnerBit(e) & static_cast<unsigned>(ownerMask)))
            return false;
        // A tower is judged by its door, both for the sector and for the distance, since that is
        // where units reach it.
        const int door = DoorPosition(e);
        if (SectorOf(Y16X16::X(door), Y16X16::Y(door)) != sector)
            return false;
        const int d = DistanceTo(x, y, door);
        if (d < result.distance) {
            result.distance = d;
            result.id = e.m_uId;
        }
        return false;
    });
    return result.id != 0 ? 1 : 0;
}

void CScanner::EvaluateFighters(SEvalFightersResult& result, int x, int y, int radius, int player)
{
    result = SEvalFightersResult{};
    const int sector = SectorOf(x, y);
    const unsigned allies = CAlliances::AllyMaskOf(player);
    ForEachListed(x, y, radius, CWarMap::kUnits, [&](IEntity& e) {
        if (!HasKind(e, kFighterKinds) || SectorOf(e.X(), e.Y()) != sector)
            return false;
        const int d = DistanceTo(x, y, e.m_iPosition);
        if (d > radius)
            return false;
        // Full weight up to distance 12, then divided by the distance. A unit of value 10 counts
        // 160 at distance 12 but 160 / 13 = 12 at distance 13. The division is only reached with d
        // above 12, so never with 0.
        int strength = HomlingValue(e) * 16;
        if (d > 12)
            strength /= d;
        // Own units are tested first, so they stay out of the ally values even if the ally mask
        // contains the player. Fighters in neither group count as enemies.
        if (e.OwnerPlayer() == player) {
            ++result.ownCount;
            result.ownStrength += strength;
        } else if (OwnerBit(e) & allies) {
            ++result.allyCount;
            result.allyStrength += strength;
        } else {
            ++result.enemyCount;
            result.enemyStrength += strength;
        }
        return false;
    });
}

void CScanner::CountFighters(SCountFightersResult& result, int x, int y, int radius, int player)
{
    result = SCountFightersResult{};
    const unsigned allies = CAlliances::AllyMaskOf(player);
    ForEachListed(x, y, radius, CWarMap::kUnits, [&](IEntity& e) {
        if (!HasKind(e, kFighterKinds) || DistanceTo(x, y, e.m_iPosition) > radius)
            return false;
        // Added as 0 or 1 to the bowman counts, while the fighter counts rise for bowmen too.
        const bool bowman = SelectionKind(e) == kBowmanKind;
        if (e.OwnerPlayer() == player) {
            result.ownBowmen += bowman;
            ++result.ownFighters;
        }
        // Deliberately no else before this test: an own unit must also reach the allied counts.
        if (OwnerBit(e) & allies) {
            result.alliedBowmen += bowman;
            ++result.alliedFighters;
        } else {
            result.enemyBowmen += bowman;
            ++result.enemyFighters;
        }
        return false;
    });
}

void CScanner::EvaluateTowers(SEvalTowersResult& result, int x, int y, int radius, int player)
{
    result = SEvalTowersResult{};
    const int sector = SectorOf(x, y);
    const unsigned allies = CAlliances::AllyMaskOf(player);
    const auto soldiersOf = ScannerServices().TowerSoldiers;
    ForEachListed(x, y, radius, CWarMap::kBuildings, [&](IEntity& e) {
        if (SelectionKind(e) != kTowerKind)
            return false;
        const int door = DoorPosition(e);
        // The sector compared is the one at the door, not at the building's position.
        if (SectorOf(Y16X16::X(door), Y16X16::Y(door)) != sector)
            return false;
        const int d = DistanceTo(x, y, door);
        if (d > radius)
            return false;
        // Only the enemy side is handed back.
        if (e.OwnerPlayer() == player || (OwnerBit(e) & allies))
            return false;
        ++result.enemyTowers;
        // The tower itself weighs 2 for type 47, 4 for type 48 and 1 otherwise, whether or not it
        // is ready or manned.
        result.enemyStrength += e.m_uType == 47 ? 2 : e.m_uType == 48 ? 4 : 1;
        // Soldiers are only looked up in ready towers; an unfinished one keeps just its own
        // weight.
        if (!(e.m_uFlags & ENTITY_FLAG_READY) || !soldiersOf)
            return false;
        uint16_t ids[kMaxTowerSoldiers];
        int n = soldiersOf(e, ids, kMaxTowerSoldiers);
        // Keeps the loop inside the buffer if the service reports more soldiers than it was asked
        // for.
        if (n > kMaxTowerSoldiers)
            n = kMaxTowerSoldiers;
        for (int i = 0; i < n; ++i) {
            const IEntity* s = CMapObjectMgr::GetEntity(ids[i]);
            if (!s)
                continue;
            const int value = HomlingValue(*s);
            if (SelectionKind(*s) == kBowmanKind) {
                ++result.enemyBowmen;
                // A bowman in a tower weighs twice a swordsman. With value 10 he adds 320 up to
                // distance 12, and (160 / 20) * 2 = 16 at distance 20. The quotient is cut to a
                // whole number before doubling.
                result.enemyStrength += d <= 12 ? value * 32 : (value * 16 / d) * 2;
            } else if (SelectionKind(*s) == kSwordsmanKind) {
                ++result.enemySwordsmen;
                result.enemyStrength += d <= 12 ? value * 16 : value * 16 / d;
            }
        }
        return false;
    });
}

// Answers 0 on the player's own land, 1 when such land lies within four steps along one of the six
// hex directions, and -1 otherwise. Land between those directions is not looked at.
int CScanner::IsNearMyLand(int player, int x, int y)
{
    if (!g_cWorld.HasLayers() || !OnMap(x, y))
        return -1;
    if (g_cWorld.OwnerId(g_cWorld.WorldIdx(x, y)) == player)
        return 0;
    if (player < 1 || player > 8)
        return -1;
    const uint8_t bit = static_cast<uint8_t>(1u << (player - 1));
    const uint8_t* bits = COwnerMap::Square(x >> 4, y >> 4);
    // From the inner part, columns and rows 4 to 11, four steps stay within the 16 by 16 square: 4
    // - 4 = 0 and 11 + 4 = 15. There the square's own bit decides alone; nearer the border the
    // land may be in a neighbouring square.
    const bool inner = (x & 15) >= 4 && (x & 15) <= 11 && (y & 15) >= 4 && (y & 15) <= 11;
    if (!(bits[1] & bit) || (!(bits[0] & bit) && inner))
        return -1;
    const int w = static_cast<int>(g_cWorld.m_uWidth);
    // Only elements close to the edge can step off the map, so the others are spared the test for
    // each step.
    const bool nearEdge = x < 4 || y < 4 || x >= w - 4 || y >= w - 4;
    for (int d = 0; d < 6; ++d)
        for (int k = 1; k <= 4; ++k) {
            const int ex = x + k * g_sNeighborPoints[d].dx, ey = y + k * g_sNeighborPoints[d].dy;
            if (nearEdge && !OnMap(ex, ey))
                break;
            if (g_cWorld.OwnerId(g_cWorld.WorldIdx(ex, ey)) == player)
                return 1;
        }
    return -1;
}

int CScanner::IsAreaCompletelyOwned(int x, int y, int ring, int player)
{
    // The three area tests differ only in the predicate given to WholeArea.
    return WholeArea(x, y, ring, [player](int index) { return g_cWorld.OwnerId(index) == player; });
}

int CScanner::IsAreaCompletelyGreen(int x, int y, int ring)
{
    return WholeArea(x, y, ring, [](int index) { return !(g_cWorld.Flags(index) & WORLD_FLAG_DARK_LAND); });
}

int CScanner::IsAreaCompletelyDarkLand(int x, int y, int ring)
{
    return WholeArea(x, y, ring, [](int index) { return (g_cWorld.Flags(index) & WORLD_FLAG_DARK_LAND) != 0; });
}

// Moves x and y to the nearest element of the player's land in the same sector, up to ring 50.
// Both stay untouched when the result is 0.
int CScanner::FindNearestPlayerLand(int player, int& x, int& y)
{
    const int sector = SectorOf(x, y);
    if (!sector)
        return 0;
    const int last = CSpiralOffsets::Last(50);
    // The offsets run outwards ring by ring, so the first hit is a nearest one and the search can
    // end there.
    for (int k = 0; k <= last; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        if (!OnMap(ex, ey) || g_cWorld.OwnerId(g_cWorld.WorldIdx(ex, ey)) != player || SectorOf(ex, ey) != sector)
            continue;
        x = ex;
        y = ey;
        return 1;
    }
    return 0;
}

int CScanner::CountHomlings(int x, int y, int radius, const int* types, const int* players, int sector, int limit)
{
    const SScannerServices& services = ScannerServices();
    // Both list functions are needed to walk a list, and both type and player lists to choose one;
    // without them the count is 0.
    if (!services.FirstHomlingId || !services.NextHomlingId || !types || !players)
        return 0;
    int count = 0;
    // Each pair of type and player has its own list, so a value given twice has its units counted
    // twice.
    for (const int* t = types; *t; ++t)
        for (const int* p = players; *p; ++p)
            // The lists are the people manager's; a step bound guards a damaged one.
            for (int id = services.FirstHomlingId(*t, *p), steps = 0; id != 0 && steps < CMapObjectMgr::kTableSize;
                 id = services.NextHomlingId(id), ++steps) {
                const IEntity* e = CMapObjectMgr::GetEntity(id);
                if (!e || DistanceTo(x, y, e->m_iPosition) > radius || SectorOf(e->X(), e->Y()) != sector)
                    continue;
                // Reaching the limit ends all three loops: with limit 3 the third match returns 3,
                // however many more there are.
                if (++count >= limit)
                    return count;
            }
    return count;
}
