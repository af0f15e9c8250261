/*
 * Reads the tile ids around one element into static state and groups them into areas for the code
 * that changes the element. Init must come first; ReInit reads the ring again at the same place
 * after ids have changed. InitOld counts over the areas as they stand, so it has to be repeated if
 * its counts should follow a ReInit.
 */
#include "Pathing/NeighborAnalysis.h"

#include "Pathing/TilingWorld.h"
#include "world/ITiling.h"
#include "world/Y16X16.h"

int32_t NeighborAnalysis::s_iPackedXY = 0;
int32_t NeighborAnalysis::s_iWorldIdx = 0;
T_TILING_TYPE NeighborAnalysis::s_tTilingType = TILING_TYPE_NORMAL;
int32_t NeighborAnalysis::s_iTileIds[6] = {};
int32_t NeighborAnalysis::s_iTileAreaTileIds[6] = {};
int32_t NeighborAnalysis::s_iTileAreaDirs[6] = {};
int32_t NeighborAnalysis::s_iLastTileArea = 0;
int32_t NeighborAnalysis::s_iOldTileId = 0;
int32_t NeighborAnalysis::s_iOldOwnerId = 0;
int32_t NeighborAnalysis::s_iOldTileChangeCount = 0;
int32_t NeighborAnalysis::s_iOldTileChangeIndex = 0;
uint32_t NeighborAnalysis::s_iNewTileType = 0;
int32_t NeighborAnalysis::s_iNewTileId = 0;
bool NeighborAnalysis::s_bNewTileCreated = false;

void NeighborAnalysis::Init(T_TILING_TYPE type, int x, int y)
{
    s_tTilingType = type;
    s_iPackedXY = Y16X16::Pack(x, y);
    s_iWorldIdx = CTilingWorld::Index(x, y);
    ReInit();
}

void NeighborAnalysis::ReInit()
{
    const unsigned short* layer = ITiling::m_pTileIds[s_tTilingType];
    for (int d = 0; d < 6; ++d) {
        const unsigned int id = layer[s_iWorldIdx + CTilingWorld::m_iWorldNeighborRelIndices[d]];
        s_iTileIds[d] = TileId::IsValid(id) ? static_cast<int32_t>(id) : 0;
    }
    CalcTileAreas();
}

void NeighborAnalysis::CalcTileAreas()
{
    int n = 0;
    for (int d = 0; d < 6; ++d) {
        if (d == 0 || s_iTileIds[d] != s_iTileIds[d - 1]) {
            s_iTileAreaTileIds[n] = s_iTileIds[d];
            s_iTileAreaDirs[n] = d;
            ++n;
        }
    }
    // Ids 7 7 0 4 4 7 first give four areas starting at directions 0, 2, 3 and 5. The last joins
    // the first, which now starts at 5, and three remain. Without the check on n, a ring of one id
    // would lose its only area.
    if (n > 1 && s_iTileIds[5] == s_iTileIds[0]) {
        s_iTileAreaDirs[0] = s_iTileAreaDirs[n - 1];
        --n;
    }
    s_iLastTileArea = n - 1;
}

void NeighborAnalysis::InitOld(int tile, int owner)
{
    s_iOldTileId = tile;
    s_iOldOwnerId = owner;
    s_iOldTileChangeCount = 0;
    s_iOldTileChangeIndex = 0;
    for (int a = 0; a <= s_iLastTileArea; ++a)
        if (s_iTileAreaTileIds[a] == tile) {
            // The index is that of the first matching area; it is also 0 when none matches, so the
            // count has to be looked at first.
            if (s_iOldTileChangeCount++ == 0)
                s_iOldTileChangeIndex = a;
        }
}

void NeighborAnalysis::InitNew(uint32_t type, int tile, bool created)
{
    s_iNewTileType = type;
    s_iNewTileId = tile;
    s_bNewTileCreated = created;
}
