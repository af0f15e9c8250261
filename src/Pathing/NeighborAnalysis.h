#pragma once
// The six neighbours of the element being changed and the areas they form:
// maximal runs around the ring, in direction order, holding the same tile id
// (runs without a tile are areas of id 0). When the run ending at direction
// 5 holds the id of the run starting at direction 0 the two are one area.
#include <cstdint>

#include "Pathing/TilingTypes.h"

class NeighborAnalysis {
public:
    static void Init(T_TILING_TYPE type, int x, int y);
    static void ReInit();
    static void CalcTileAreas();
    static void InitOld(int tile, int owner);
    static void InitNew(uint32_t type, int tile, bool created);
    static int Areas() { return s_iLastTileArea + 1; }

    static int32_t s_iPackedXY;
    static int32_t s_iWorldIdx;
    static T_TILING_TYPE s_tTilingType;
    static int32_t s_iTileIds[6];
    static int32_t s_iTileAreaTileIds[6];
    static int32_t s_iTileAreaDirs[6];
    static int32_t s_iLastTileArea;
    static int32_t s_iOldTileId;
    static int32_t s_iOldOwnerId;
    static int32_t s_iOldTileChangeCount;
    static int32_t s_iOldTileChangeIndex;
    static uint32_t s_iNewTileType;
    static int32_t s_iNewTileId;
    static bool s_bNewTileCreated;
};
