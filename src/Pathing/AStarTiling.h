#pragma once
// The tile-level route search: an A* over the tile graph from the tile of
// a start element to the tile of a goal element, writing the positions of
// the tiles on the route into a ring of waypoints. The flags carry the
// player (0x0F), own tiles only (0x10), influence costs (0x20), the nearest
// reachable tile instead of failure (0x40), a coarse route (0x80) and the
// mode (0x700). The closed table, the visited bits and the open heap are
// static and sized for every tile id: no search allocates.
#include <cstdint>

#include "Pathing/Waypoints.h"

struct CG24Closed1Parent16 {
    uint32_t m_uCost;
    uint16_t m_uParent;
    uint8_t m_uClosed;
    uint8_t m_uState;
};

class CAStarTiling {
public:
    static constexpr int kFullRoute = 1;
    static constexpr int kDistanceOnly = 2;
    static constexpr int kPartialRoute = static_cast<int>(0xFFFFFFFF);

    enum : int {
        FLAG_PLAYER = 0x0F,
        FLAG_OWN_TILES = 0x10,
        FLAG_INFLUENCE = 0x20,
        FLAG_NEAREST = 0x40,
        FLAG_COARSE = 0x80,
        FLAG_MODE = 0x700,
    };
    enum : int {
        MODE_LAND = 0,
        MODE_WATER = 1,
        MODE_CATAPULT = 2,
        MODE_LAND_TO_COAST = 3,
        MODE_LAND_WATER_LAND = 4,
        MODE_OWN_LAND = 5,
        MODE_ENEMY_LAND = 6,
        MODE_ALLIED_LAND = 7,
    };

    // 1 (2 in modes 5 and 6) for a route, kPartialRoute for a route to the
    // reachable tile nearest the goal, 0 for none.
    static int FindPath(int start, int goal, CWaypoints& out, int flags);
};

extern CAStarTiling g_cAStarTiling;

namespace AStarTiling {

using MoveCosts = int (*)(unsigned int from, unsigned int to);
using StateModifier = int (*)(int state, unsigned int to);
using ConstructPath = int (*)(CWaypoints& out);

inline constexpr int kBlockedState = 7;

extern int32_t s_iStartXY;
extern int32_t s_iEndXY;
extern int32_t s_iStartTileId;
extern int32_t s_iEndTileId;
extern int32_t s_iPlayerId;
extern int32_t s_iEnemyOwnerBits;
extern int32_t s_iAllyOwnerBits;
extern int32_t s_iInfluenceAllianceId;
extern uint32_t s_iTileTypeCheckMask;
// Tiles taken from the open heap by the last search (for measurements).
extern int32_t s_iExpandedTiles;
extern const uint32_t* s_pTileTypeCheckMasks;
extern MoveCosts s_pTilingMoveCosts;
extern StateModifier s_pStateModifier;
extern ConstructPath s_pConstructPath;
extern const uint32_t s_iLandWaterTileTypeCheckMasks[8];
extern const uint32_t s_iLandWaterLandTileTypeCheckMasks[8];

// One entry per tile id, valid while the tile's visited bit is set.
extern CG24Closed1Parent16 s_cClosed[32768];

int DefaultMoveCosts(unsigned int from, unsigned int to);
int InfluenceMoveCosts(unsigned int from, unsigned int to);
int OwnLandMoveCosts(unsigned int from, unsigned int to);
int EnemeyLandMoveCosts(unsigned int from, unsigned int to);

int DefaultStateModifier(int state, unsigned int to);
int LandWaterStateModifier(int state, unsigned int to);
int LandWaterLandStateModifier(int state, unsigned int to);

int DefaultConstructPath(CWaypoints& out);
int ConstructPathCoarse(CWaypoints& out);
int ConstructPathCoastTile(CWaypoints& out);
int LWLConstructPath(CWaypoints& out);
int ConstructPathDistanceOnly(CWaypoints& out);

// The tile positions from the parent of tile on back to (not including)
// the start, written after what out holds; 0 on an endless chain.
int WriteAncestors(CWaypoints& out, unsigned int tile, const char* loopMessage);

} // namespace AStarTiling
