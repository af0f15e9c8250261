// Repairing links, splitting tiles an element cut in two and merging tiles
// an element joined.
#include "Pathing/ElementStack.h"
#include "Pathing/NeighborAnalysis.h"
#include "Pathing/SquareVisited.h"
#include "Pathing/Tiling.h"
#include "world/Y16X16.h"

using NA = NeighborAnalysis;

namespace {

// One stack serves FillTile and ChangeTileIds, so a neighbor callback must not start another fill
// while one runs.
CElementStack s_cFill;
// Overwritten by CalcTileLinks and by both debug checks; its content holds only until the next of
// these calls.
CIntLinkList s_cWorkList;

T_TILING_TYPE TypeOfTile(int tile)
{
    return (CTiles::m_cTiles[tile].m_uType & TileType::kCatapult) ? TILING_TYPE_CATAPULT : TILING_TYPE_NORMAL;
}

// Flood-fills the tile found at the packed position within its square's
// window, calling neighbor(id) for each neighbour element of another id;
// stops early when neighbor returns true. Returns the elements filled.
template <class Neighbor>
int FillTile(T_TILING_TYPE type, int32_t position, Neighbor neighbor)
{
    const unsigned short* layer = CTiling::Layer(type);
    const int first = s_cSquareVisited.Init(Y16X16::X(position), Y16X16::Y(position), CTilingWorld::m_uWorldWidthHeight);
    // The id to fill comes from the layer at the given position, so the caller chooses the tile,
    // or the part of a cut tile, by where it starts.
    const unsigned int tile = layer[s_cSquareVisited.WorldIndex(first)];
    int count = 0;
    // A fill that stopped early leaves elements on the stack, so it is emptied here and not at the
    // end.
    s_cFill.Clear();
    s_cSquareVisited.Mark(first);
    s_cFill.Push(first);
    // The world index steps of the window's six neighbours: inside the
    // window a neighbour's index is the element's plus its step.
    const int w = CTilingWorld::m_uWorldWidthHeight;
    // The order must match CSquareVisited::kNeighbor, since d picks the window step and the world
    // step of the same neighbour.
    const int step[6] = {1, w + 1, w, -1, -w - 1, -w};
    while (!s_cFill.Empty()) {
        const int v = s_cFill.Pop();
        ++count;
        const int col = v & (CSquareVisited::kRow - 1), row = v / CSquareVisited::kRow;
        const int index = s_cSquareVisited.WorldIndex(v);
        // Away from the window's border every neighbour lies inside it.
        const bool inner = col >= 1 && col <= 16 && row >= 1 && row <= 16;
        for (int d = 0; d < 6; ++d) {
            const int n = v + CSquareVisited::kNeighbor[d];
            // Only elements of the tile are marked: a marked one is passed
            // without reading its id.
            if ((!inner && !CSquareVisited::Inside(n)) || s_cSquareVisited.Visited(n))
                continue;
            const unsigned int id = layer[index + step[d]];
            if (id == tile) {
                s_cSquareVisited.Mark(n);
                s_cFill.Push(n);
            } else if (neighbor(id)) {
                return count;
            }
        }
    }
    return count;
}

} // namespace

// With one stretch of the old tile round the element the tile is still whole, and only its links
// to the tiles beside the element can have gone. With two or more it may be cut, so the split
// check runs and the analysis is set up again, as tile ids may have changed.
void CTiling::NUpdateLinksAndCheckTileSpliting()
{
    const int t = NA::s_iOldTileId;
    if (NA::s_iOldTileChangeCount == 1) {
        for (int a = 0; a < NA::Areas(); ++a) {
            const int b = NA::s_iTileAreaTileIds[a];
            if (!b || b == t)
                continue;
            const int32_t first = NA::s_iPackedXY + Y16X16::g_iNeighborY16X16Modifiers[NA::s_iTileAreaDirs[a]];
            // The fill runs through the neighbour tile b, not t: starting at its element beside
            // the changed one, it looks for another place where b still touches t. If none is
            // found, the link goes in both directions.
            if (!CheckBorderLink(first, t)) {
                DeleteLink(t, b);
                DeleteLink(b, t);
            }
        }
    } else if (NA::s_iOldTileChangeCount >= 2) {
        NCheckTileSplit();
        NA::ReInit();
    }
}

int CTiling::CheckBorderLink(int32_t position, int tile)
{
    bool found = false;
    // The assignment is also the callback's result, so the fill ends at the first element of the
    // tile.
    FillTile(TypeOfTile(tile), position, [&](unsigned int id) { return found = (id == static_cast<unsigned>(tile)); });
    return found ? 1 : 0;
}

void CTiling::NCheckTileSplit()
{
    const int t = NA::s_iOldTileId;
    const T_TILING_TYPE type = NA::s_tTilingType;
    unsigned short* layer = Layer(type);
    // Besides the links, this leaves the marks of a fill started in the tile's reference part.
    // Neighbours of the old id without a mark belong to parts cut off from it.
    RecalcTileLinks(t);
    // The neighbours that fill reached, before other fills take the window.
    bool reached[6];
    for (int d = 0; d < 6; ++d) {
        const int32_t p = NA::s_iPackedXY + Y16X16::g_iNeighborY16X16Modifiers[d];
        const int v = s_cSquareVisited.Position(Y16X16::X(p), Y16X16::Y(p));
        reached[d] = CSquareVisited::Inside(v) && s_cSquareVisited.Visited(v);
    }
    for (int d = 0; d < 6; ++d) {
        const int n = NA::s_iWorldIdx + m_iWorldNeighborRelIndices[d];
        // SplitTile renames a whole part. If neighbours 1 and 2 lie in the same cut part, the
        // split at 1 gives both the new id, and 2 no longer matches t here, so no second tile is
        // made for it.
        if (layer[n] != t || reached[d])
            continue;
        SplitTile(type, NA::s_iPackedXY + Y16X16::g_iNeighborY16X16Modifiers[d]);
    }
}

// Gives the connected part at the position its own tile record, copied from the old one. Returns 0
// when no record was to be had; the part then keeps the old id.
int CTiling::SplitTile(T_TILING_TYPE type, int32_t position)
{
    const int index = IndexOfPacked(position);
    const int t = Layer(type)[index];
    const int m = DuplicateTile(static_cast<unsigned>(t));
    if (!m)
        return 0;
    // The part lies in the same square, so its square list stays.
    m_cTiles[m].m_uPosition = static_cast<uint32_t>(position);
    // The ids must change before the links are worked out, because CalcTileLinks fills the id it
    // finds in the layer.
    ChangeTileIds(type, index, m);
    CalcTileLinks(m);
    return m;
}

void CTiling::ChangeTileIds(T_TILING_TYPE type, int index, int tile)
{
    unsigned short* layer = Layer(type);
    const unsigned short old = layer[index];
    // Needed for more than speed: with equal ids the rewritten elements would go on matching old
    // and the loop below would never end.
    if (old == tile)
        return;
    int moved = 0;
    s_cFill.Clear();
    layer[index] = static_cast<unsigned short>(tile);
    s_cFill.Push(index);
    while (!s_cFill.Empty()) {
        const int i = s_cFill.Pop();
        ++moved;
        for (int d = 0; d < 6; ++d) {
            const int n = i + m_iWorldNeighborRelIndices[d];
            if (layer[n] != old)
                continue;
            layer[n] = static_cast<unsigned short>(tile);
            s_cFill.Push(n);
        }
    }
    // The same number leaves one tile and enters the other, so their sizes together stay as they
    // were.
    AddSize(old, -moved);
    AddSize(static_cast<unsigned>(tile), moved);
}

void CTiling::NCheckTileMerge()
{
    const int a = NA::s_iNewTileId;
    for (int k = 0; k < NA::Areas(); ++k) {
        const int b = NA::s_iTileAreaTileIds[k];
        if (!b || b == a)
            continue;
        STile& ta = m_cTiles[a];
        STile& tb = m_cTiles[b];
        // The size is part of the type word and differs between tiles that otherwise belong
        // together, so it is left out of the comparison.
        if (TileType::WithoutSize(tb.m_uType) == TileType::WithoutSize(ta.m_uType)) {
            MergeTiles(a, b);
            // Tile b is gone after the merge, so later areas must not name it. With a = 3 and
            // areas 5, 8, 5, merging 5 gives 3, 8, 3, and the third area is then skipped as a
            // itself.
            for (int j = k; j < NA::Areas(); ++j)
                if (NA::s_iTileAreaTileIds[j] == b)
                    NA::s_iTileAreaTileIds[j] = a;
            continue;
        }
        if (LinkListContains(static_cast<int>(ta.m_uLinks), b))
            continue;
        if (!AddLinkBoth(a, b))
            continue;
        if (ta.m_uSector != 0 && tb.m_uSector != 0 && ta.m_uSector != tb.m_uSector)
            MergeSectors(a, b);
        const int owner = Owner(static_cast<unsigned>(a));
        // Eco-sectors join only between tiles of the same owner, and owner 0 takes no part, while
        // sectors above join whatever the owner.
        if (owner != 0 && Owner(static_cast<unsigned>(b)) == owner && ta.m_uEcoSector != tb.m_uEcoSector)
            MergeEcoSectors(a, b);
    }
}

// Tile a survives and b is deleted, so b's sector, eco-sector, elements and links are all handed
// over before its record goes.
void CTiling::MergeTiles(int a, int b)
{
    STile& ta = m_cTiles[a];
    STile& tb = m_cTiles[b];
    if (ta.m_uSector != tb.m_uSector)
        MergeSectors(a, b);
    if (tb.m_uEcoSector != ta.m_uEcoSector)
        MergeEcoSectors(a, b);
    WalkTileChangeTileId(b, a);
    int size = TileType::Size(ta.m_uType) + TileType::Size(tb.m_uType);
    // The size shares the type word with other information, so the sum is capped at kMaxSize
    // before it is stored.
    ta.m_uType = TileType::WithSize(ta.m_uType, size > TileType::kMaxSize ? TileType::kMaxSize : size);
    tb.m_uType = TileType::WithSize(tb.m_uType, 0);
    MergeTileLinkLists(a, b);
    CTilesAndLinks::DeleteTile(static_cast<unsigned>(b));
}

int CTiling::CalcIntLinkList(CIntLinkList& list, T_TILING_TYPE type, int32_t position)
{
    const int index = IndexOfPacked(position);
    list.Init(Layer(type)[index]);
    bool full = false;
    const int count = FillTile(type, position, [&](unsigned int id) {
        // A neighbour is met once for each element that touches it, hence the search before the
        // push. A full list drops further ids but lets the fill finish, so the count stays
        // complete and the report comes once.
        if (TileId::IsValid(id) && !list.SearchBackwards(static_cast<int>(id)) && !list.Push(static_cast<int>(id)))
            full = true;
        return false;
    });
    if (full)
        ReportTooManyLinks(list.m_iOwner);
    return count;
}

void CTiling::CalcTileLinks(int tile)
{
    const T_TILING_TYPE type = TypeOfTile(tile);
    int32_t pos = static_cast<int32_t>(m_cTiles[tile].m_uPosition);
    // The reference element may just have left the tile; filling from there would collect the
    // links of another id.
    if (Layer(type)[IndexOfPacked(pos)] != tile)
        pos = SearchForNearestTileElement(pos, tile, type);
    CalcIntLinkList(s_cWorkList, type, pos);
    const int list = PushLinks(s_cWorkList);
    m_cTiles[tile].m_uLinks = static_cast<uint32_t>(list);
    if (list)
        AddLinkList(list);
}

void CTiling::RecalcTileLinks(int tile)
{
    DeleteLinkList(static_cast<int>(m_cTiles[tile].m_uLinks));
    CalcTileLinks(tile);
}

// Counts differences both ways, links missing from the stored list and links it has too many:
// stored 5, 7 against fresh 5, 9 gives 2.
int CTiling::DbgCheckTileLinkList(int tile, int)
{
    CIntLinkList& fresh = s_cWorkList;
    CalcIntLinkList(fresh, TypeOfTile(tile), static_cast<int32_t>(m_cTiles[tile].m_uPosition));
    const int list = static_cast<int>(m_cTiles[tile].m_uLinks);
    int differences = 0;
    for (int i = 0; i < fresh.m_iCount; ++i)
        if (!LinkListContains(list, fresh.m_iLinks[i]))
            ++differences;
    for (int i = 0; i < Count(list); ++i)
        if (!fresh.SearchBackwards(Links(list)[i]))
            ++differences;
    return differences;
}

int CTiling::DbgCheckTileLink(int tile, int other)
{
    CalcIntLinkList(s_cWorkList, TypeOfTile(tile), static_cast<int32_t>(m_cTiles[tile].m_uPosition));
    return s_cWorkList.SearchBackwards(other) ? 1 : 0;
}
