// Blocking and freeing single elements of land and water.
#include "Pathing/NeighborAnalysis.h"
#include "Pathing/Tiling.h"
#include "world/SpiralOffsets.h"
#include "world/LandscapeProperties.h"
#include "world/WaterFlags.h"
#include "world/Y16X16.h"

using NA = NeighborAnalysis;

namespace {

bool Interior(int x, int y)
{
    const int w = CTilingWorld::m_uWorldWidthHeight;
    // Keeps two elements of margin on each side, so offsets of up to two steps stay inside the
    // map: with a width of 64, x and y run from 2 to 61.
    return x >= 2 && y >= 2 && x <= w - 3 && y <= w - 3;
}

// Whether the element and the 18 within two steps of it are all unblocked.
bool TwoStepsFree(int index)
{
    // The 19 elements are the centre, its 6 neighbours and the 12 around those.
    for (int k = 0; k < 19; ++k)
        if (CTilingWorld::IsBlocked(index + CTilingWorld::m_iWorldSurroundingRelIndices[k]))
            return false;
    return true;
}

} // namespace

void CTiling::SetBlockedLand(int x, int y)
{
    if (!m_iInitialized || !Interior(x, y))
        return;
    const int index = Index(x, y);
    if (IsBlocked(index))
        return;
    // Layer 0 loses one element, but a catapult element needs everything within two steps of it
    // free, so the blocked spot takes up to 19 elements out of layer 1. Those without a catapult
    // tile return early in SetBlockingEx.
    m_pWorldFlagBitsLayer[index] |= 1;
    SetBlockingEx(TILING_TYPE_NORMAL, x, y);
    for (int k = 0; k < 19; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        SetBlockingEx(TILING_TYPE_CATAPULT, x + o.dx, y + o.dy);
    }
    CalculateBorderstoneBits7(x, y);
}

void CTiling::ClearBlockedLand(int x, int y)
{
    if (!m_iInitialized || !Interior(x, y))
        return;
    const int index = Index(x, y);
    // Water stays blocked here whatever its flag says; it is freed through ClearBlockedWater.
    if (IsWaterLandscape(LandscapeType(index)) || !IsBlocked(index))
        return;
    // The flag must be cleared before the loop, because TwoStepsFree reads it for each of the 19
    // candidates and would reject them all.
    m_pWorldFlagBitsLayer[index] &= static_cast<unsigned char>(~1u);
    ClearBlockingEx(TILING_TYPE_NORMAL, x, y);
    for (int k = 0; k < 19; ++k) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[k];
        const int ex = x + o.dx, ey = y + o.dy;
        // Candidates can lie two steps nearer the edge than (x, y), so each is tested again before
        // its own two-step surroundings are read.
        if (Interior(ex, ey) && TwoStepsFree(Index(ex, ey)))
            ClearBlockingEx(TILING_TYPE_CATAPULT, ex, ey);
    }
    CalculateBorderstoneBits7(x, y);
}

void CTiling::SetBlockedWater(int x, int y)
{
    if (!m_iInitialized || !Interior(x, y))
        return;
    unsigned short& water = Layer(TILING_TYPE_CATAPULT)[Index(x, y)];
    // On water, layer 1 holds a word of water flags instead of a catapult tile id. The masked
    // compare turns away land, and also water with any other bit of the mask set.
    if ((water & 0xC300) != WATER_FLAG_WATER)
        return;
    water |= WATER_FLAG_OBSTACLE;
    SetBlockingEx(TILING_TYPE_NORMAL, x, y);
}

void CTiling::ClearBlockedWater(int x, int y)
{
    if (!m_iInitialized || !Interior(x, y))
        return;
    unsigned short& water = Layer(TILING_TYPE_CATAPULT)[Index(x, y)];
    if (water < WATER_FLAG_WATER || !(water & WATER_FLAG_OBSTACLE))
        return;
    water &= static_cast<unsigned short>(~WATER_FLAG_OBSTACLE);
    // Removing the obstacle is not enough by itself: the element joins a tile again when no other
    // bit under this mask still stands.
    if ((water & 0xC900) == WATER_FLAG_WATER)
        ClearBlockingEx(TILING_TYPE_NORMAL, x, y);
}

// Takes one element out of its tile, then repairs what depended on it: eco-sector size, the tile
// itself, links and sectors. The old tile and owner are handed to NA before the layer changes,
// since the later steps work from that record.
void CTiling::SetBlockingEx(T_TILING_TYPE type, int x, int y)
{
    unsigned short* layer = Layer(type);
    const int index = Index(x, y);
    const unsigned int t = layer[index];
    if (!TileId::IsValid(t) || m_cTiles[t].m_uType >= TileType::kHead)
        return;
    const int owner = Owner(t);
    NA::Init(type, x, y);
    NA::InitOld(static_cast<int>(t), owner);
    // The owner number doubles as the id of an owner tile, so Owner() still works on the blocked
    // element and ClearBlockingEx can later read the owner back.
    layer[index] = static_cast<unsigned short>(owner);
    AddSize(t, -1);
    if (owner != 0) {
        const int e = m_cTiles[t].m_uEcoSector;
        if (e != 0)
            NotifyChangeEcoSector(index, e, 0, true);
    }
    if (NA::s_iOldTileChangeCount > 0) {
        NRemoveElementFromTile();
    } else {
        // The sector checks come before DeleteTile, while the tile's record is still in use.
        NCheckSectorAndEcoSectorDelete();
        CTilesAndLinks::DeleteTile(t);
    }
    // Around a ring, two separate pieces need two gaps between them, which makes four areas; with
    // fewer, the split checks are skipped.
    if (NA::Areas() >= 4) {
        NUpdateLinksAndCheckTileSpliting();
        NCheckSectorSplit();
        if (owner != 0)
            NCheckEcoSectorSplit(owner);
    }
    SetReferencePositions(type, x, y);
}

void CTiling::ClearBlockingEx(T_TILING_TYPE type, int x, int y)
{
    unsigned short* layer = Layer(type);
    const int index = Index(x, y);
    const int v = layer[index];
    // Values up to the free head are owner numbers of elements without a tile; a larger value
    // means there is nothing to free.
    if (v > TileId::kFreeHead)
        return;
    NA::Init(type, x, y);
    uint32_t word;
    if (type == TILING_TYPE_NORMAL)
        word = TileType::Normal(v, x, y, g_cLandscapeProperties[LandscapeType(index)]);
    else
        word = TileType::Catapult(x, y);
    NCalcNewTileId(word);
    const int tile = NA::s_iNewTileId;
    // Without a free tile id the element keeps its owner number and belongs to no tile.
    if (!tile)
        return;
    if (!NA::s_bNewTileCreated) {
        // A joined tile already has its sectors, so the element is just counted into the
        // eco-sector; it may also have connected two tiles of one type, hence the merge check. A
        // new tile has to find its sectors through its neighbours instead.
        if (v != 0 && m_cTiles[tile].m_uEcoSector != 0)
            NotifyChangeEcoSector(index, 0, m_cTiles[tile].m_uEcoSector, true);
        NCheckTileMerge();
    } else {
        NCheckSectorJoin();
        if (v != 0)
            NCheckEcoSectorJoin(v);
    }
    SetReferencePositions(type, x, y);
}

void CTiling::NCalcNewTileId(uint32_t type)
{
    unsigned short* layer = Layer(NA::s_tTilingType);
    const int index = NA::s_iWorldIdx;
    for (int a = 0; a < NA::Areas(); ++a) {
        const int t = NA::s_iTileAreaTileIds[a];
        // The word without size covers everything that must agree within a tile, so the first
        // neighbouring tile with an equal word takes the element in. The tile's size must be left
        // out, or a tile of 5 elements would never match.
        if (t && TileType::WithoutSize(m_cTiles[t].m_uType) == type) {
            layer[index] = static_cast<unsigned short>(t);
            AddSize(static_cast<unsigned>(t), 1);
            NA::InitNew(type, t, false);
            return;
        }
    }
    const int t = PushTile(type, static_cast<uint32_t>(NA::s_iPackedXY));
    if (!t) {
        NA::InitNew(type, 0, false);
        return;
    }
    layer[index] = static_cast<unsigned short>(t);
    // The word passed in has size 0, so this brings the new tile to 1.
    AddSize(static_cast<unsigned>(t), 1);
    CalcTileLinks(t);
    NA::InitNew(type, t, true);
}
