// Building the tiling from the world layers.
#include <cstring>
#include <vector>

#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/Square.h"
#include "Pathing/Tiling.h"
#include "Pathing/TilesVisited.h"
#include "baselib/DbgReport.h"
#include "baselib/Trace.h"
#include "world/IFogging.h"
#include "world/LandscapeProperties.h"
#include "world/Water.h"
#include "world/WorldManager.h"
#include "world/HexPoints.h"
#include "world/Y16X16.h"

void CTiling::Init(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                   unsigned short* layer1, unsigned char* fog, bool notify)
{
    // A failed Prepare leaves the tiling uninitialised, and the element updates then return at
    // once.
    if (!Prepare(width, gfx, flags, layer0, layer1, fog))
        return;
    BuildTiles(notify);
    m_iInitialized = 1;
}

void CTiling::InitForSavedTables(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                                 unsigned short* layer1, unsigned char* fog)
{
    if (!Prepare(width, gfx, flags, layer0, layer1, fog))
        return;
    // The tiling counts as initialised although its tiles are not there yet, so BuildPendingTiles
    // or TakeSavedTiles has to follow before tiles are used. Whichever runs first clears the flag
    // and turns the other into a no-op.
    m_bTilesPending = true;
    m_iInitialized = 1;
}

void CTiling::BuildPendingTiles()
{
    if (!m_bTilesPending)
        return;
    m_bTilesPending = false;
    // Without notices the eco-sector ids are counted up from 1 here and not asked from the
    // economy.
    BuildTiles(false);
}

void CTiling::TakeSavedTiles()
{
    if (!m_bTilesPending)
        return;
    m_bTilesPending = false;
    // What the build derives from its tiles, from the saved ones.
    CalculateOwnerBits();
    // Border stones are worked out from owners in the tile records, so the saved records and layer
    // ids must be in place by now.
    CalculateBorderstoneBits();
}

bool CTiling::Prepare(int width, T_GFX_MAP_ELEMENT* gfx, unsigned char* flags, unsigned short* layer0,
                      unsigned short* layer1, unsigned char* fog)
{
    // Runs before the arguments are checked, so even a rejected call ends the previous tiling.
    Done();
    // The per-square tables hold 64 squares a side.
    if (!CWorldManager::IsValidSide(static_cast<unsigned int>(width)) || !gfx || !flags || !layer0 || !layer1) {
        QWSupportDbgReportF(DBG_ERROR, __FILE__, __LINE__, "Tiling: map size %d cannot be tiled!", width);
        return false;
    }
    // Comes before the loop and BlockBorder, which use the world size and the layers set here.
    WorldInterfaceInit(width, gfx, flags, fog);
    m_pTileIds[0] = layer0;
    m_pTileIds[1] = layer1;
    // Layer 0 holds owners before the build; anything else would name a
    // tile record of no build.
    for (int i = 0; i < m_uWorldSize; ++i)
        if (layer0[i] >= TileId::kOwnerTiles)
            layer0[i] = 0;
    BlockBorder();
    if (g_pFogging)
        g_pFogging->Init(gfx, fog);
    CWater::Init(layer1);
    return true;
}

void CTiling::BuildTiles(bool notify)
{
    // The order is fixed: links are found from the tile ids in the layers, sectors are spread
    // along the links, and the sizes are counted from the sector ids in the tiles.
    CalcAllTiles();
    CalcAllTileLinks();
    CalcSectorIds(notify);
    CalcNotifyAll(notify);
    CalculateOwnerBits();
    CalculateBorderstoneBits();
}

void CTiling::BlockBorder()
{
    const int w = m_uWorldWidthHeight;
    for (int i = 0; i < m_uWorldSize; ++i) {
        const int x = X(i), y = Y(i);
        // Bits are set and never cleared here. Blocking water and the outer ring keeps the build
        // from needing neighbours beyond the edge.
        if (IsWaterLandscape(LandscapeType(i)) || x == 0 || y == 0 || x == w - 1 || y == w - 1)
            m_pWorldFlagBitsLayer[i] |= 1;
    }
}

void CTiling::CalcAllTiles()
{
    // Starts push-back mode, in which ids are handed out consecutively; it has to last until the
    // final square is done.
    InitTiles();
    for (int& n : m_iNumberOfOwnedElements)
        n = 0;
    m_iNumberOfWaterElements = 0;
    for (uint8_t& n : m_uSquareNumberOfWaterElementsDiv2)
        n = 0;
    const int squares = m_uWorldWidthHeight / 16;
    for (int sy = 0; sy < squares; ++sy)
        for (int sx = 0; sx < squares; ++sx) {
            // Each square goes through type map, components and tiles in that order, first for
            // layer 0 and then for catapults, with s_cSquare reused between the two.
            s_cSquare.InitAndFillTypeMapNormal(sx * 16, sy * 16);
            s_cSquare.CalcSquareComponents();
            s_cSquare.CalcSquareTiles(TILING_TYPE_NORMAL);
            m_iNumberOfWaterElements += s_cSquare.m_iNonLand;
            // Halved to fit a byte: a square of 256 water elements is stored as 128. Rows are 64
            // wide and start one row down, so square (3, 0) is entry 67.
            m_uSquareNumberOfWaterElementsDiv2[(sy + 1) * 64 + sx] = static_cast<uint8_t>(s_cSquare.m_iNonLand / 2);
            // A square without land has no catapult tiles, and its layer 1 is left as it is.
            if (s_cSquare.AllNonLand())
                continue;
            s_cSquare.InitAndFillTypeMapCatapult(sx * 16, sy * 16);
            s_cSquare.CalcSquareComponents();
            s_cSquare.CalcSquareTiles(TILING_TYPE_CATAPULT);
        }
    DeactivateTilesPushBackMode();
    const unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    for (int i = 0; i < m_uWorldSize; ++i) {
        // Each element of layer 0 now names a record, either a tile or an owner tile, so this
        // counts elements and not tiles.
        const uint32_t type = m_cTiles[layer0[i]].m_uType;
        if (type & TileType::kLand)
            ++m_iNumberOfOwnedElements[TileType::Owner(type)];
    }
}

namespace {

// Scans both layers once in element order; for every pair of neighbouring
// elements (directions 0, 1 and 2) in two different tiles calls fn(t, u).
template <class Fn>
void ForEachTilePair(Fn fn)
{
    const int w = CTilingWorld::m_uWorldWidthHeight;
    for (int layer = 0; layer < 2; ++layer) {
        const unsigned short* ids = ITiling::m_pTileIds[layer];
        // The last row and column are left out so that the neighbour index stays in the layer.
        // Three directions are enough, as the opposite three would meet the same pairs from the
        // other side.
        for (int y = 0; y < w - 1; ++y)
            for (int x = 0; x < w - 1; ++x) {
                const int i = x + y * w;
                const unsigned int t = ids[i];
                if (!TileId::IsValid(t))
                    continue;
                for (int d = 0; d < 3; ++d) {
                    const unsigned int u = ids[i + CTilingWorld::m_iWorldNeighborRelIndices[d]];
                    if (TileId::IsValid(u) && u != t)
                        fn(t, u);
                }
            }
    }
}

} // namespace

void CTiling::CalcAllTileLinks()
{
    // The links of every tile in the order the scan meets them: two passes
    // fill one temporary buffer, tile by tile, and each list keeps the first
    // meeting of each neighbour.
    const int last = m_iLastUsedTileId;
    // One slot more than the ids need, because each count is stored one place up and the sum then
    // leaves start[t] at the beginning of t's range.
    std::vector<int32_t> start(static_cast<size_t>(last) + 2, 0);
    ForEachTilePair([&](unsigned int t, unsigned int u) {
        ++start[t + 1];
        ++start[u + 1];
    });
    // If tile 20 has 3 meetings and tile 21 has 2, and start[20] is 50, then start[21] becomes 53
    // and start[22] 55.
    for (int t = 1; t <= last + 1; ++t)
        start[t] += start[t - 1];
    std::vector<uint16_t> events(static_cast<size_t>(start[last + 1]));
    // Write positions for the second pass, which must meet exactly the pairs of the first; the
    // layers may not change in between.
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    ForEachTilePair([&](unsigned int t, unsigned int u) {
        events[fill[t]++] = static_cast<uint16_t>(u);
        events[fill[u]++] = static_cast<uint16_t>(t);
    });
    // Deduplicated lists, in place at the front of each tile's range.
    std::vector<int32_t> count(static_cast<size_t>(last) + 1, 0);
    // Holds the last tile that listed u, so it needs no reset between tiles; the initial 0 matches
    // no scanned tile.
    std::vector<int32_t> seen(static_cast<size_t>(last) + 1, 0);
    for (int t = TileId::kFirst; t <= last; ++t) {
        int n = 0;
        for (int k = start[t]; k < start[t + 1]; ++k) {
            const uint16_t u = events[k];
            if (seen[u] == t)
                continue;
            seen[u] = t;
            // Writing in place is possible because n never runs ahead of k.
            events[start[t] + n++] = u;
        }
        count[t] = n;
    }
    // A list holds at most 127 links: the rest are taken out on both sides.
    for (int t = TileId::kFirst; t <= last; ++t) {
        if (count[t] <= kMaxLinks)
            continue;
        ReportTooManyLinks(t);
        // With 130 links, those at places 127 to 129 go. The neighbour's entry is removed too,
        // which keeps links mutual.
        for (int k = kMaxLinks; k < count[t]; ++k) {
            const uint16_t u = events[start[t] + k];
            for (int j = 0; j < count[u]; ++j)
                if (events[start[u] + j] == t) {
                    // The last entry fills the gap, so the neighbour's list loses its order. Its
                    // shorter count can also bring it under the limit before its own turn comes.
                    events[start[u] + j] = events[start[u] + count[u] - 1];
                    --count[u];
                    break;
                }
        }
        count[t] = kMaxLinks;
    }
    InitLinks();
    int32_t work[kMaxLinks];
    for (int t = TileId::kFirst; t <= last; ++t) {
        if (m_cTiles[t].m_uType >= TileType::kHead)
            continue;
        for (int k = 0; k < count[t]; ++k)
            work[k] = events[start[t] + k];
        const int list = PushLinksBack(t, count[t], work);
        // List 0 is normal for a tile without neighbours and a failure when it has some; the tile
        // then goes on without links.
        if (!list && count[t] > 0)
            QWSupportDbgReport(DBG_ERROR, "Pathing/TilesAndLinks", 1367, "Tiling: Out of links!");
        m_cTiles[t].m_uLinks = static_cast<uint32_t>(list);
    }
    DeactivateLinksPushBackMode();
}

void CTiling::CalcSectorIds(bool notify)
{
    m_cSectors.Reset();
    m_iInitLastEcoSectorId = 0;
    // Whole tables at once (every size -1: all bits set), as the sectors'.
    std::memset(m_iEcoSectorSizes, 0xFF, sizeof m_iEcoSectorSizes);
    // Size -1 stands for an id not in use; an id taken below is set to 0 so that CalcNotifyAll can
    // count up from there.
    std::memset(m_uEcoSectorAnyTileIds, 0, sizeof m_uEcoSectorAnyTileIds);
    m_iEcoSectorTileIdIterator = 0;
    const int last = m_iLastUsedTileId;
    for (int t = TileId::kFirst; t <= last; ++t)
        if (m_cTiles[t].m_uType < TileType::kHead)
            m_cTiles[t].m_uSector = m_cTiles[t].m_uEcoSector = 0;
    for (int t = TileId::kFirst; t <= last; ++t) {
        const STile& tile = m_cTiles[t];
        // A tile with a sector was reached by an earlier walk, so each walk starts in a new group.
        // Shore tiles start none.
        if (tile.m_uType >= TileType::kHead || tile.m_uSector != 0 || (tile.m_uType & TileType::kShore))
            continue;
        const int s = m_cSectors.NewSector((tile.m_uType & TileType::kCatapult) ? CSectors::kKindCatapult
                                                                               : CSectors::kKindNormal);
        WalkTilesChangeSector(t, s);
    }
    // Groups whose eco-sector could not be created are marked and skipped.
    s_cTilesVisited.Clear();
    for (int t = TileId::kFirst; t <= last; ++t) {
        const STile& tile = m_cTiles[t];
        if (tile.m_uType >= TileType::kHead || tile.m_uEcoSector != 0 || s_cTilesVisited.Test(static_cast<unsigned>(t)))
            continue;
        const int owner = TileType::Owner(tile.m_uType);
        if (owner == 0)
            continue;
        int e;
        // With notices on, the economy supplies the id. Otherwise ids run from 1 to 16383, as 0
        // means no eco-sector.
        if (notify) {
            e = NewEcoSectorId(owner);
            if (e)
                m_iEcoSectorSizes[e] = 0;
        } else if (m_iInitLastEcoSectorId + 1 < kEcoSectors) {
            e = ++m_iInitLastEcoSectorId;
            m_iEcoSectorSizes[e] = 0;
        } else {
            QWSupportDbgReport(DBG_ERROR, __FILE__, __LINE__, "Tiling: Out of eco-sector ids!");
            e = 0;
        }
        if (e)
            WalkTilesChangeEcoSector(t, e);
        else
            WalkTilesEcoSectorSetVisited(t);
    }
}

void CTiling::CalcNotifyAll(bool notify)
{
    const unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    for (int i = 0; i < m_uWorldSize; ++i) {
        const STile& t = m_cTiles[layer0[i]];
        // An element without a sector is passed over before its eco-sector is looked at, so it
        // counts in neither. Catapult sectors get no size here, since just layer 0 is read.
        if (t.m_uSector == 0)
            continue;
        ++m_cSectors.m_iSize[t.m_uSector];
        if (t.m_uEcoSector == 0)
            continue;
        ++m_iEcoSectorSizes[t.m_uEcoSector];
        // One notice per element, as a move from eco-sector 0 to its new one, sent after the size
        // has been raised.
        if (notify)
            EcoSectorNotices().NotifyChangeEcoSector(i, 0, t.m_uEcoSector);
    }
}

int32_t CTiling::SearchForNearestTileElement(int32_t position, int tile, T_TILING_TYPE type)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position), w = m_uWorldWidthHeight;
    const unsigned short* layer = Layer(type);
    // Takes the first hit in table order, so the order of the offsets decides which element wins.
    for (int r = 0; r < kHexPoints8Count; ++r) {
        const int nx = x + g_sSurroundingHexPoints8[r].dx, ny = y + g_sSurroundingHexPoints8[r].dy;
        // The bounds are tested before Index, since an x past the edge would land in another row.
        if (nx >= 0 && ny >= 0 && nx < w && ny < w && layer[Index(nx, ny)] == tile)
            return Y16X16::Pack(nx, ny);
    }
    // With no element of the tile within the table's reach, the position comes back unchanged, so
    // callers cannot tell this from a hit at the start.
    return position;
}
