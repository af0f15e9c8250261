/*
 * Runs A* over the tile graph, with the mode deciding what is passable, what a step costs and how
 * the result is written. FindPath resolves both ends to tiles, lets SetUp install masks and
 * function pointers, then expands tiles from the open heap while recording cost, parent and state
 * per tile. Reaching the goal tile hands over to the installed path builder, which reads those
 * records. All of it lives in shared statics, so one search must finish, route building included,
 * before the next begins.
 */
#include "Pathing/AStarTiling.h"

#include <cstring>

#include "Pathing/Links.h"
#include "Pathing/OpenHeap.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilingWorld.h"
#include "baselib/Trace.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/ITiling.h"
#include "world/Y16X16.h"

CAStarTiling g_cAStarTiling;

namespace AStarTiling {

int32_t s_iStartXY = 0;
int32_t s_iEndXY = 0;
int32_t s_iStartTileId = 0;
int32_t s_iEndTileId = 0;
int32_t s_iPlayerId = 0;
int32_t s_iEnemyOwnerBits = 0;
int32_t s_iAllyOwnerBits = 0;
int32_t s_iInfluenceAllianceId = 0;
uint32_t s_iTileTypeCheckMask = 0;
int32_t s_iExpandedTiles = 0;
const uint32_t* s_pTileTypeCheckMasks = nullptr;
MoveCosts s_pTilingMoveCosts = nullptr;
StateModifier s_pStateModifier = nullptr;
ConstructPath s_pConstructPath = nullptr;
// Indexed by the route state of the tile being expanded. A neighbour is refused when its type
// shares any bit with the mask, so set bits mean forbidden.
const uint32_t s_iLandWaterTileTypeCheckMasks[8] = {0x2C000000, 0x28000000, 0x1C000000, 0x3C000000,
                                                    0x3C000000, 0x3C000000, 0x3C000000, 0x3C000000};
const uint32_t s_iLandWaterLandTileTypeCheckMasks[8] = {0x2C000000, 0x28000000, 0x1C000000, 0x18000000,
                                                        0x2C000000, 0x2C000000, 0x3C000000, 0x3C000000};
CG24Closed1Parent16 s_cClosed[32768];

} // namespace AStarTiling

namespace {

using namespace AStarTiling;

constexpr uint32_t kLandMask = 0x2C000000;
constexpr uint32_t kWaterMask = 0x1C000000;
constexpr uint32_t kCatapultMask = 0x34000000;

// One bit per tile id. Clearing these 4 KB per search is enough to invalidate the much larger
// closed table, whose old entries then count as unset.
uint32_t s_uVisited[32768 / 32];
uint32_t s_uSingleMasks[8];

// The open list: a min-heap of (key, tile) from index 1.
struct SOpenEntry {
    // Estimated total in the high 16 bits, cost so far in the low 16, so that equal totals are
    // ordered by the smaller cost so far.
    uint32_t key;
    uint32_t tile;
};
COpenHeap<SOpenEntry, 32768> s_cOpen;

bool Visited(unsigned int t) { return (s_uVisited[t >> 5] >> (t & 31)) & 1u; }
void SetVisited(unsigned int t) { s_uVisited[t >> 5] |= 1u << (t & 31); }

void Push(uint32_t key, unsigned int tile) { s_cOpen.Push({key, tile}); }

void Remove(unsigned int tile)
{
    // Needed before a queued tile is pushed again with a better cost; otherwise its old entry
    // would stay in the heap and be expanded too.
    s_cOpen.Remove([tile](const SOpenEntry& e) { return e.tile == tile; });
}

// The tile of a packed position in the layer; 0 off the map and for
// elements that belong to no tile.
unsigned int TileAt(const unsigned short* layer, int32_t position)
{
    if (!layer)
        return 0;
    const int index = CTilingWorld::IndexOfPacked(position);
    if (index < 0)
        return 0;
    const unsigned int t = layer[index];
    // Tile id 0 doubles as "no tile", so callers need only one test for every kind of miss.
    return TileId::IsValid(t) && CTiles::InUse(t) ? t : 0;
}

int32_t PositionOf(unsigned int t) { return static_cast<int32_t>(CTiles::m_cTiles[t].m_uPosition); }

// Mode tables and rules; false for a mode value outside the eight.
void SetUp(int flags)
{
    const int mode = (flags & CAStarTiling::FLAG_MODE) >> 8;
    const int p = flags & CAStarTiling::FLAG_PLAYER;
    s_iPlayerId = p;
    s_iEnemyOwnerBits = CAlliances::m_sData[CAlliances::EnemyMask(p)];
    s_iAllyOwnerBits = CAlliances::m_sData[CAlliances::AllyMask(p)];
    s_iInfluenceAllianceId = CAlliances::m_sData[CAlliances::Team(p)];
    s_pTilingMoveCosts = (flags & CAStarTiling::FLAG_INFLUENCE) ? &InfluenceMoveCosts : &DefaultMoveCosts;
    s_pStateModifier = &DefaultStateModifier;
    // The choices made from the flags are defaults: modes 3 to 6 replace the path builder below,
    // and modes 5 and 6 the cost function as well.
    s_pConstructPath = (flags & CAStarTiling::FLAG_COARSE) ? &ConstructPathCoarse : &DefaultConstructPath;
    uint32_t mask = kLandMask;
    switch (mode) {
    case CAStarTiling::MODE_WATER:
        mask = kWaterMask;
        break;
    case CAStarTiling::MODE_CATAPULT:
        mask = kCatapultMask;
        break;
    case CAStarTiling::MODE_LAND_TO_COAST:
        s_pTileTypeCheckMasks = s_iLandWaterTileTypeCheckMasks;
        s_pStateModifier = &LandWaterStateModifier;
        s_pConstructPath = &ConstructPathCoastTile;
        s_iTileTypeCheckMask = s_pTileTypeCheckMasks[0];
        // Returns early because the state tables must stay in place; the code after the switch
        // would put a single mask over them.
        return;
    case CAStarTiling::MODE_LAND_WATER_LAND:
        s_pTileTypeCheckMasks = s_iLandWaterLandTileTypeCheckMasks;
        s_pStateModifier = &LandWaterLandStateModifier;
        s_pConstructPath = &LWLConstructPath;
        s_iTileTypeCheckMask = s_pTileTypeCheckMasks[0];
        return;
    case CAStarTiling::MODE_OWN_LAND:
        s_pTilingMoveCosts = &OwnLandMoveCosts;
        s_pConstructPath = &ConstructPathDistanceOnly;
        break;
    case CAStarTiling::MODE_ENEMY_LAND:
        s_pTilingMoveCosts = &EnemeyLandMoveCosts;
        s_pConstructPath = &ConstructPathDistanceOnly;
        break;
    case CAStarTiling::MODE_ALLIED_LAND:
        // Forbids the owner bits 4 to 12 except those of allies: ally bits 0x06 shift to 0xC0,
        // leaving 0x1F30 forbidden.
        mask |= 0x1FF0u & ~(static_cast<uint32_t>(s_iAllyOwnerBits) << 5);
        break;
    default:
        break;
    }
    // Leaves only the player's own bit allowed: for player 1, 0x20 ^ 0x1FF0 gives 0x1FD0. Modes
    // above 2 ignore the flag.
    if ((flags & CAStarTiling::FLAG_OWN_TILES) && mode <= CAStarTiling::MODE_CATAPULT)
        mask |= (0x10u << p) ^ 0x1FF0u;
    s_iTileTypeCheckMask = mask;
    // The same mask for all eight states lets the search loop index by state without asking
    // whether the mode uses states.
    for (uint32_t& m : s_uSingleMasks)
        m = mask;
    s_pTileTypeCheckMasks = s_uSingleMasks;
}

} // namespace

int CAStarTiling::FindPath(int start, int goal, CWaypoints& out, int flags)
{
    out.Reset();
    const int mode = (flags & FLAG_MODE) >> 8;
    // Catapults search the tiles of layer 1, all other modes those of layer 0.
    const unsigned short* layer = ITiling::m_pTileIds[mode == MODE_CATAPULT ? 1 : 0];
    s_iStartXY = start;
    s_iEndXY = goal;
    const unsigned int startTile = TileAt(layer, start);
    const unsigned int endTile = TileAt(layer, goal);
    s_iStartTileId = static_cast<int32_t>(startTile);
    s_iEndTileId = static_cast<int32_t>(endTile);
    // FLAG_NEAREST tolerates a goal without a tile, as the search can still head for its position;
    // a start without one has nothing to expand.
    if (startTile == 0 || (endTile == 0 && !(flags & FLAG_NEAREST))) {
        CTrace::Print("AStarTiling::FindPath() failed: Invalid start or end tile.");
        return 0;
    }
    // Within one tile the goal is the only waypoint, and neither the mode's rules nor the type
    // check come into play.
    if (startTile == endTile) {
        out.Write(goal);
        return kFullRoute;
    }
    SetUp(flags);
    const STile* tiles = CTiles::m_cTiles;
    if (tiles[startTile].m_uType & s_pTileTypeCheckMasks[0]) {
        CTrace::Print("AStarTiling::FindPath() failed: Start tile failed type check!");
        return 0;
    }
    std::memset(s_uVisited, 0, sizeof s_uVisited);
    s_cOpen.Clear();
    // The start has parent 0 and state 0, which is why its own type is tested against mask 0
    // above.
    s_cClosed[startTile] = {0, 0, 0, 0};
    SetVisited(startTile);
    Push(static_cast<uint32_t>(Y16X16::DistanceFast(PositionOf(startTile), goal)) << 16, startTile);
    unsigned int best = 0;
    s_iExpandedTiles = 0;
    // Only tiles nearer to the goal than 80 qualify as a substitute. Without the flag the limit is
    // 0, which no distance can undercut, so best stays 0 and failure is reported.
    int bestDistance = (flags & FLAG_NEAREST) ? 80 : 0;
    while (!s_cOpen.Empty()) {
        const SOpenEntry top = s_cOpen.Pop();
        ++s_iExpandedTiles;
        const unsigned int cur = top.tile;
        CG24Closed1Parent16& c = s_cClosed[cur];
        c.m_uClosed = 1;
        // The cost so far is recovered from the key's low half, so it has to fit in 16 bits.
        const uint32_t g = top.key & 0xFFFF;
        const uint32_t mask = s_pTileTypeCheckMasks[c.m_uState & 7];
        const int state = c.m_uState;
        const int list = static_cast<int>(tiles[cur].m_uLinks);
        const int n = CLinks::Count(list);
        const uint16_t* links = CLinks::Links(list);
        for (int i = 0; i < n; ++i) {
            const unsigned int b = links[i];
            if (tiles[b].m_uType & mask)
                continue;
            const uint32_t g2 = g + static_cast<uint32_t>(s_pTilingMoveCosts(cur, b));
            CG24Closed1Parent16& e = s_cClosed[b];
            // The goal tile ends the search when first reached, without being queued or passing
            // the state modifier. Its record must be written before the path builder runs, which
            // starts from it.
            if (b == endTile) {
                e = {g2, static_cast<uint16_t>(cur), 0, 0};
                SetVisited(b);
                return s_pConstructPath(out);
            }
            const int s2 = s_pStateModifier(state, b);
            if (s2 == kBlockedState)
                continue;
            if (Visited(b)) {
                // An equal cost keeps the earlier parent. A cheaper way in replaces the record
                // even for a closed tile, which is thereby reopened; only an unclosed one still
                // has a heap entry to take out.
                if (e.m_uCost <= g2)
                    continue;
                if (!e.m_uClosed)
                    Remove(b);
            }
            const int h = Y16X16::DistanceFast(PositionOf(b), goal);
            if (h < bestDistance) {
                best = b;
                bestDistance = h;
            }
            // With cost 5 and distance 7 the key is (12 << 16) | 5, or 0xC0005.
            Push(((g2 + static_cast<uint32_t>(h)) << 16) | g2, b);
            e = {g2, static_cast<uint16_t>(cur), 0, static_cast<uint8_t>(s2)};
            SetVisited(b);
        }
    }
    if (best == 0 || best == startTile) {
        CTrace::Print("AStarTiling::FindPath() failed: No path found!");
        return 0;
    }
    // Like the path builders, this writes the far end first and then the tiles back towards the
    // start. The cost is reported as 0 for a partial route.
    out.Write(PositionOf(best));
    out.m_iFirst = PositionOf(best);
    out.m_iCost = 0;
    if (!WriteAncestors(out, best, "AStarTiling::DefaultConstructPath(): Endless loop detected!"))
        return 0;
    return kPartialRoute;
}
