// Breadth-first tile walks over the link lists and flood fills over the
// elements of one tile.
#include "Pathing/ElementStack.h"
#include "Pathing/IEcoSectorNotices.h"
#include "Pathing/SquareVisited.h"
#include "Pathing/TileQueue.h"
#include "Pathing/Tiling.h"
#include "Pathing/TilesVisited.h"
#include "world/Y16X16.h"

namespace {

CTileQueue s_cQueue;
CElementStack s_cStack;

// Marks and walks every tile linked (transitively) to start for which
// take(tile) holds; returns the sum of the sizes of the tiles marked.
template <class Take>
int WalkMarking(int start, Take take)
{
    int size = 0;
    s_cQueue.Clear();
    if (!s_cTilesVisited.Test(static_cast<unsigned>(start))) {
        s_cTilesVisited.Set(static_cast<unsigned>(start));
        s_cQueue.Push(static_cast<unsigned>(start));
    }
    while (!s_cQueue.Empty()) {
        const unsigned int t = s_cQueue.Pop();
        size += TileType::Size(CTiles::m_cTiles[t].m_uType);
        const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
        for (int i = 0; i < CLinks::Count(list); ++i) {
            const unsigned int u = CLinks::Links(list)[i];
            if (s_cTilesVisited.Test(u) || !take(u))
                continue;
            s_cTilesVisited.Set(u);
            s_cQueue.Push(u);
        }
    }
    return size;
}

// Walks from start over tiles for which take(tile) holds, changing each
// with change(tile) when it is queued (so that take no longer holds for it)
// and handing it to visit(tile) when it is taken.
template <class Take, class Change, class Visit>
void WalkChanging(int start, Take take, Change change, Visit visit)
{
    s_cQueue.Clear();
    change(static_cast<unsigned>(start));
    s_cQueue.Push(static_cast<unsigned>(start));
    while (!s_cQueue.Empty()) {
        const unsigned int t = s_cQueue.Pop();
        visit(t);
        const int list = static_cast<int>(CTiles::m_cTiles[t].m_uLinks);
        for (int i = 0; i < CLinks::Count(list); ++i) {
            const unsigned int u = CLinks::Links(list)[i];
            if (!take(u))
                continue;
            change(u);
            s_cQueue.Push(u);
        }
    }
}

} // namespace

void CTiling::WalkTilesSetVisited(int start)
{
    const uint32_t kind = m_cTiles[start].m_uType & TileType::kKindMask;
    WalkMarking(start, [kind](unsigned u) { return (m_cTiles[u].m_uType & kind) != 0; });
}

void CTiling::WalkTilesSectorSetVisited(int start)
{
    const uint16_t s = m_cTiles[start].m_uSector;
    WalkMarking(start, [s](unsigned u) { return m_cTiles[u].m_uSector == s; });
}

void CTiling::WalkTilesEcoSectorSetVisited(int start)
{
    const uint16_t e = m_cTiles[start].m_uEcoSector;
    WalkMarking(start, [e](unsigned u) { return m_cTiles[u].m_uEcoSector == e; });
}

int CTiling::WalkTilesEcoSectorSetVisitedAndCountSize(int start)
{
    const uint16_t e = m_cTiles[start].m_uEcoSector;
    return WalkMarking(start, [e](unsigned u) { return m_cTiles[u].m_uEcoSector == e; });
}

void CTiling::WalkTilesChangeSector(int start, int sector)
{
    const uint16_t old = m_cTiles[start].m_uSector;
    if (old == sector)
        return;
    const uint32_t kind = m_cTiles[start].m_uType & TileType::kKindMask;
    WalkChanging(
        start, [old, kind](unsigned u) { return m_cTiles[u].m_uSector == old && (m_cTiles[u].m_uType & kind) != 0; },
        [sector](unsigned u) { m_cTiles[u].m_uSector = static_cast<uint16_t>(sector); }, [](unsigned) {});
}

void CTiling::WalkTilesChangeEcoSector(int start, int ecoSector)
{
    const uint16_t old = m_cTiles[start].m_uEcoSector;
    if (old == ecoSector)
        return;
    const int owner = Owner(static_cast<unsigned>(start));
    WalkChanging(
        start, [old, owner](unsigned u) { return m_cTiles[u].m_uEcoSector == old && Owner(u) == owner; },
        [ecoSector](unsigned u) { m_cTiles[u].m_uEcoSector = static_cast<uint16_t>(ecoSector); }, [](unsigned) {});
}

void CTiling::WalkTilesChangeEcoSectorAndNotify(int start, int ecoSector)
{
    const uint16_t old = m_cTiles[start].m_uEcoSector;
    if (old == ecoSector)
        return;
    const int owner = Owner(static_cast<unsigned>(start));
    WalkChanging(
        start, [old, owner](unsigned u) { return m_cTiles[u].m_uEcoSector == old && Owner(u) == owner; },
        [ecoSector](unsigned u) { m_cTiles[u].m_uEcoSector = static_cast<uint16_t>(ecoSector); },
        [old, ecoSector](unsigned u) { WalkTileNotifyEcoSectorChange(static_cast<int>(u), old, ecoSector); });
}

void CTiling::WalkTileNotifyEcoSectorChange(int tile, int oldEcoSector, int ecoSector)
{
    const unsigned short* layer0 = Layer(TILING_TYPE_NORMAL);
    int32_t pos = static_cast<int32_t>(m_cTiles[tile].m_uPosition);
    if (layer0[Index(Y16X16::X(pos), Y16X16::Y(pos))] != tile)
        pos = SearchForNearestTileElement(pos, tile, TILING_TYPE_NORMAL);
    const int first = s_cSquareVisited.Init(Y16X16::X(pos), Y16X16::Y(pos), m_uWorldWidthHeight);
    if (layer0[s_cSquareVisited.WorldIndex(first)] != tile)
        return;
    // The world index steps of the window's six neighbours: inside the
    // window a neighbour's index is the element's plus its step.
    const int w = static_cast<int>(m_uWorldWidthHeight);
    const int step[6] = {1, w + 1, w, -1, -w - 1, -w};
    // Local copies: the marks' stores could alias members, forcing reloads.
    uint8_t* const marks = s_cSquareVisited.m_uMarks;
    const uint8_t stamp = s_cSquareVisited.m_uStamp;
    const int origin = s_cSquareVisited.m_iOriginIndex;
    // Each element is pushed once, so the window bounds stack and run.
    int stack[CElementStack::kCapacity];
    int top = 0;
    // The tile's elements in walk order, sent as one run.
    int cells[CElementStack::kCapacity];
    int count = 0;
    marks[first] = stamp;
    stack[top++] = first;
    while (top > 0) {
        const int v = stack[--top];
        const int col = v & (CSquareVisited::kRow - 1), row = v / CSquareVisited::kRow;
        const int index = origin + col + w * row;
        cells[count++] = index;
        // Away from the window's border every neighbour lies inside it.
        const bool inner = col >= 1 && col <= 16 && row >= 1 && row <= 16;
        for (int d = 0; d < 6; ++d) {
            const int n = v + CSquareVisited::kNeighbor[d];
            if ((!inner && !CSquareVisited::Inside(n)) || marks[n] == stamp || layer0[index + step[d]] != tile)
                continue;
            marks[n] = stamp;
            if (top < CElementStack::kCapacity)
                stack[top++] = n;
        }
    }
    CountEcoSectorMoves(oldEcoSector, ecoSector, count);
    EcoSectorNotices().NotifyChangeEcoSectors(cells, count, oldEcoSector, ecoSector);
}

void CTiling::WalkTileChangeTileId(int from, int to)
{
    const T_TILING_TYPE type = (m_cTiles[from].m_uType & TileType::kCatapult) ? TILING_TYPE_CATAPULT : TILING_TYPE_NORMAL;
    int index = IndexOfPacked(static_cast<int32_t>(m_cTiles[from].m_uPosition));
    if (index >= 0 && Layer(type)[index] != from)
        index = IndexOfPacked(SearchForNearestTileElement(static_cast<int32_t>(m_cTiles[from].m_uPosition), from, type));
    if (index < 0 || Layer(type)[index] != from)
        return;
    unsigned short* layer = Layer(type);
    s_cStack.Clear();
    layer[index] = static_cast<unsigned short>(to);
    s_cStack.Push(index);
    while (!s_cStack.Empty()) {
        const int i = s_cStack.Pop();
        for (int d = 0; d < 6; ++d) {
            const int n = i + m_iWorldNeighborRelIndices[d];
            if (layer[n] != from)
                continue;
            layer[n] = static_cast<unsigned short>(to);
            s_cStack.Push(n);
        }
    }
}
