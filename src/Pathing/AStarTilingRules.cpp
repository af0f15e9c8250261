// Move costs and search-state rules of the tile-level route search.
#include "Pathing/AStarTiling.h"
#include "Pathing/Tiles.h"
#include "world/Grid.h"
#include "world/InfluMap.h"
#include "world/OwnerMap.h"
#include "world/Y16X16.h"

namespace AStarTiling {

namespace {

const STile& TileOf(unsigned int t) { return CTiles::m_cTiles[t]; }

// Distance between the two tiles, doubled onto rough ground, at least 1.
int BaseCost(unsigned int from, unsigned int to)
{
    int d = Y16X16::DistanceFast(static_cast<int32_t>(TileOf(from).m_uPosition), static_cast<int32_t>(TileOf(to).m_uPosition));
    // Only the tile stepped onto is tested, so a step onto rough ground costs double while the
    // step back off it need not.
    if (TileOf(to).m_uType & 0x40000000u)
        d *= 2;
    return d < 1 ? 1 : d;
}

int SquareX(unsigned int t) { return Y16X16::X(static_cast<int32_t>(TileOf(t).m_uPosition)) >> 4; }
int SquareY(unsigned int t) { return Y16X16::Y(static_cast<int32_t>(TileOf(t).m_uPosition)) >> 4; }

// The nine-square owner mask of the tile's square.
int NineSquareOwners(unsigned int t)
{
    const int sx = SquareX(t), sy = SquareY(t);
    // Squares outside this range count as having no owner, so the callers' enemy tests fail there.
    if (sx >= COwnerMap::kColumns || sy >= COwnerMap::kRows - 2)
        return 0;
    return COwnerMap::Square(sx, sy)[1];
}

bool IsShore(unsigned int t) { return TileOf(t).m_uType & 0x04000000u; }

} // namespace

int DefaultMoveCosts(unsigned int from, unsigned int to)
{
    return BaseCost(from, to);
}

int InfluenceMoveCosts(unsigned int from, unsigned int to)
{
    const int base = BaseCost(from, to);
    const int sx = SquareX(to), sy = SquareY(to);
    if (sx >= CInfluMap::kColumns || sy >= CInfluMap::kRows - 2)
        return base;
    const uint16_t* values = CInfluMap::Square(sx, sy);
    const int team = s_iInfluenceAllianceId;
    // An alliance id outside 1 to 8 subtracts nothing, so the whole of values[0] then counts as
    // enemy influence.
    int enemy = values[0] - (team >= 1 && team <= 8 ? values[team] : 0);
    if (enemy < 0)
        enemy = 0;
    // The factor is in sixteenths and runs from 16 to 64, so the cost grows at most fourfold: a
    // base of 10 stays 10 at influence 0, becomes 15 at 8 (10 * 24 / 16) and 40 from 48 on.
    const int f = enemy < 48 ? enemy + 16 : 64;
    return base * f / 16;
}

int OwnLandMoveCosts(unsigned int from, unsigned int to)
{
    const int base = BaseCost(from, to);
    // Tested before the enemy mask, so the player's own tile is halved even in a square whose mask
    // also holds enemy bits.
    if ((TileOf(to).m_uType & 0x0F) == static_cast<uint32_t>(s_iPlayerId))
        return base / 2;
    if (NineSquareOwners(to) & s_iEnemyOwnerBits)
        return base * 2;
    return base;
}

int EnemeyLandMoveCosts(unsigned int from, unsigned int to)
{
    const int base = BaseCost(from, to);
    // Enemy squares keep the full cost and the rest drop to a quarter: a base of 40 stays 40 there
    // and becomes 10 elsewhere.
    return (NineSquareOwners(to) & s_iEnemyOwnerBits) ? base : base / 4;
}

int DefaultStateModifier(int, unsigned int)
{
    return 0;
}

// State 1 lasts until a shore tile is entered, and state 2 then holds to the end. The first step
// gives 1 even onto a shore tile.
int LandWaterStateModifier(int state, unsigned int to)
{
    switch (state) {
    case 0:
        return 1;
    case 1:
        return IsShore(to) ? 2 : 1;
    case 2:
        return 2;
    default:
        return kBlockedState;
    }
}

// Takes a route over two shores: the first shore tile gives state 2, the next step gives 3
// whatever its tile, and a later shore tile gives 4.
int LandWaterLandStateModifier(int state, unsigned int to)
{
    switch (state) {
    case 0:
        return 1;
    case 1:
        return IsShore(to) ? 2 : 1;
    case 2:
        return 3;
    case 3:
        return IsShore(to) ? 4 : 3;
    case 4:
        // The step after the second shore must land in the end tile's sector; otherwise this
        // branch of the search ends here.
        return TileOf(to).m_uSector == TileOf(static_cast<unsigned>(s_iEndTileId)).m_uSector ? 5 : kBlockedState;
    case 5:
        return 5;
    default:
        return kBlockedState;
    }
}

} // namespace AStarTiling
