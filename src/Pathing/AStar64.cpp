#include "Pathing/AStar64.h"

#include <cstring>

#include "Pathing/AStar64Rules.h"
#include "Pathing/OpenHeap.h"
#include "world/Grid.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace AStar64 {

IsNotBlocked s_pIsNotBlocked = nullptr;
MoveCost s_pMoveCost = nullptr;
int32_t s_iBaseWorldIdx = 0;
int32_t s_iStartPackedIdx = 0;
int32_t s_iEndPackedIdx = 0;
int32_t s_iStartWorldIdx = 0;
const int32_t s_iY6R1X6NeighborRelPackedIndices[12] = {1, 129, 128, -1, -129, -128, 1, 129, 128, -1, -129, -128};
STally s_sTally;
SReadBox s_sReadBox;
int32_t s_iCostedElements[kWindow * kWindow];
int32_t s_iCostedCount = 0;

} // namespace AStar64

namespace {

using namespace AStar64;

constexpr uint32_t kClosedBit = 0x80;
constexpr uint32_t kStartMark = 8;
constexpr uint32_t kCostLimit = 0xFFFFFF;
// Turn penalty by (new direction - arrival direction) mod 6.
constexpr int s_iDirPen[6] = {0, 1, 2, 3, 3, 2};

uint32_t s_uVisited[8192 / 32];
// The cells whose element is in s_iCostedElements.
uint32_t s_uCosted[8192 / 32];
uint32_t s_uClosed[8192];

// An entry's cost so far is its cell's recorded cost: a cell's entry and
// its record change together.
struct SOpenEntry {
    uint32_t key;
    uint32_t cell;
};
int CellOf(const SOpenEntry& e) { return static_cast<int>(e.cell); }

// The heap holds at most one entry per cell: an improved cell's entry is
// removed before the new one goes in.
struct SCellPlaces {
    void Place(const SOpenEntry& e, int i) { place[CellOf(e)] = static_cast<uint16_t>(i); }
    void Forget(const SOpenEntry& e) { place[CellOf(e)] = 0; }
    uint16_t place[8192] = {};
};
COpenHeap<SOpenEntry, kHeapSize, SCellPlaces> s_cOpen;

// Cells of the window that lie on the map: x below this, y below that.
int s_iXLimit = 0;
int s_iYLimit = 0;
int s_iWidth = 0;
// The window's origin on the map.
int s_iX0 = 0;
int s_iY0 = 0;

bool Visited(int c) { return (s_uVisited[c >> 5] >> (c & 31)) & 1u; }
void SetVisited(int c) { s_uVisited[c >> 5] |= 1u << (c & 31); }
bool Inside(int c) { return (static_cast<uint32_t>(c) & ~kInsideMask) == 0; }
int CellX(int c) { return c & 0x3F; }
int CellY(int c) { return c >> 7; }
int Heuristic(int c) { return Grid::Distance(CellX(s_iEndPackedIdx) - CellX(c), CellY(s_iEndPackedIdx) - CellY(c)); }
uint32_t KeyOf(uint32_t cost, int cell)
{
    uint32_t f = cost + 128u * static_cast<uint32_t>(Heuristic(cell));
    if (f > kCostLimit)
        f = kCostLimit;
    return f << 8 | static_cast<uint32_t>(cell >> 8);
}

void Push(uint32_t cost, int cell)
{
    s_cOpen.Push({KeyOf(cost, cell), static_cast<uint32_t>(cell)});
}

void Remove(int cell)
{
    if (const int i = s_cOpen.PlacesOf().place[cell])
        s_cOpen.RemoveAt(i);
}

// The window centred on the midpoint of both ends. At a distance of 63 the
// centring leaves the upper end one cell past the window, so the origin is
// moved up to keep both ends inside it.
int Origin(int a, int b)
{
    const int lo = a < b ? a : b;
    const int d = a > b ? a - b : b - a;
    int o = lo - 32 + d / 2;
    if (o < lo + d - (kWindow - 1))
        o = lo + d - (kWindow - 1);
    return o < 0 ? 0 : o;
}

// The searches of the current walk call, for the repeat count.
struct SAsked {
    const CAStar64* searcher;
    int start, target;
};
SAsked s_sAsked[64];
int s_iAsked = 0;
uint32_t s_uAskedCall = 0;

void CountRepeat(const CAStar64* searcher, int start, int target)
{
    if (s_uAskedCall != s_sTally.walkCall) {
        s_uAskedCall = s_sTally.walkCall;
        s_iAsked = 0;
    }
    for (int i = 0; i < s_iAsked; ++i)
        if (s_sAsked[i].searcher == searcher && s_sAsked[i].start == start && s_sAsked[i].target == target) {
            ++s_sTally.repeats;
            return;
        }
    if (s_iAsked < 64)
        s_sAsked[s_iAsked++] = {searcher, start, target};
}

// Writes the route into the cache from the target back to the start.
int TraceBack(CDirCache& cache)
{
    int c = s_iEndPackedIdx;
    for (int n = 0; n < 8192; ++n) {
        const uint32_t d = s_uClosed[c] & 0x7F;
        if (d >= 6)
            return 1;
        cache.PushFront(static_cast<int>(d));
        c += s_iY6R1X6NeighborRelPackedIndices[d + 3];
    }
    cache.Reset();
    s_sReadBox.complete = false;
    return 0;
}

struct SPointerRules {
    static constexpr bool kTracksReads = false;
    bool Free(int index) const { return isNotBlocked(index); }
    int Cost(int index, int, int, int steps) const { return moveCost(index, steps); }
    AStar64::IsNotBlocked isNotBlocked = s_pIsNotBlocked;
    AStar64::MoveCost moveCost = s_pMoveCost;
};

// The three directions a cell reached in direction a expands, a - 1, a and
// a + 1 (mod 6), and their turn penalties, by a (0 to 5; 8, the start's
// mark, never expands this way).
struct STurns {
    uint8_t dir[9][3];
    uint8_t penalty[9][3];
};
constexpr STurns s_sTurns = [] {
    STurns t{};
    for (int a = 0; a < 9; ++a)
        for (int k = 0; k < 3; ++k) {
            const int d = (a + 5 + k) % 6;
            t.dir[a][k] = static_cast<uint8_t>(d);
            t.penalty[a][k] = static_cast<uint8_t>(s_iDirPen[(d - a + 60) % 6]);
        }
    return t;
}();

// The search from the start cell, pushed and marked, to the end cell. What
// it reads on every step is held in locals: any store may alias the
// statics (the build allows aliasing), which would be read anew after each.
// The element of a cell's neighbour is the cell's element plus the step of
// the direction on the map.
template <class Rules>
int Search(const Rules& rules, CDirCache& cache)
{
    if constexpr (Rules::kTracksReads)
        std::memset(s_uCosted, 0, sizeof s_uCosted);
    const int w = s_iWidth, base = s_iBaseWorldIdx, xLimit = s_iXLimit, yLimit = s_iYLimit;
    const int x0 = s_iX0, y0 = s_iY0, start = s_iStartPackedIdx, end = s_iEndPackedIdx;
    const int endX = CellX(end), endY = CellY(end);
    const int worldStep[6] = {1, w + 1, w, -1, -w - 1, -w};
    uint32_t* const closed = s_uClosed;
    SReadBox box = s_sReadBox;
    auto onMap = [&](int c) { return CellX(c) < xLimit && CellY(c) < yLimit; };
    auto read = [&](int c) {
        if constexpr (Rules::kTracksReads)
            box.passability.Add(x0 + CellX(c), y0 + CellY(c));
    };
    int32_t costed = 0;
    auto readCost = [&](int c, int wc, uint32_t steps) {
        if constexpr (Rules::kTracksReads) {
            if (steps < Rules::kCostReadSteps && !((s_uCosted[c >> 5] >> (c & 31)) & 1u)) {
                s_uCosted[c >> 5] |= 1u << (c & 31);
                s_iCostedElements[costed++] = wc;
                box.costs.Add(x0 + CellX(c), y0 + CellY(c));
            }
        }
    };
    auto push = [&](uint32_t cost, int c) {
        uint32_t f = cost + 128u * static_cast<uint32_t>(Grid::Distance(endX - CellX(c), endY - CellY(c)));
        if (f > kCostLimit)
            f = kCostLimit;
        s_cOpen.Push({f << 8 | static_cast<uint32_t>(c >> 8), static_cast<uint32_t>(c)});
    };
    auto traceBack = [&] {
        s_sReadBox = box;
        s_iCostedCount = costed;
        return TraceBack(cache);
    };
    s_cOpen.Pop();
    const int startWorld = base + CellX(start) + CellY(start) * w;
    for (int d = 0; d < 6; ++d) {
        const int n = start + s_iY6R1X6NeighborRelPackedIndices[d];
        if (!Inside(n))
            continue;
        if (n == end) {
            closed[n] = static_cast<uint32_t>(d);
            return traceBack();
        }
        const int wn = startWorld + worldStep[d];
        if (!onMap(n))
            continue;
        read(n);
        if (!rules.Free(wn))
            continue;
        readCost(n, wn, 0);
        uint32_t cost = 1 + static_cast<uint32_t>(rules.Cost(wn, x0 + CellX(n), y0 + CellY(n), 0)) * 8;
        if (cost > kCostLimit)
            cost = kCostLimit;
        SetVisited(n);
        closed[n] = static_cast<uint32_t>(d) | cost << 8;
        push(cost, n);
    }
    while (!s_cOpen.Empty()) {
        const int c = CellOf(s_cOpen.Pop());
        const uint32_t word = closed[c] | kClosedBit;
        closed[c] = word;
        const int a = static_cast<int>(word & 0x7F);
        const uint32_t cost = word >> 8;
        const uint32_t steps = cost & 7;
        const uint32_t counted = cost + (steps < 7 ? 1 : 0);
        const int wc = base + CellX(c) + CellY(c) * w;
        // Direction d with its turn penalty; true when it reached the end.
        auto expand = [&](int d, uint32_t penalty) {
            const int n = c + s_iY6R1X6NeighborRelPackedIndices[d];
            if (!Inside(n))
                return false;
            if (n == end) {
                closed[n] = static_cast<uint32_t>(d) | cost << 8;
                return true;
            }
            const int wn = wc + worldStep[d];
            if (!onMap(n))
                return false;
            read(n);
            if (!rules.Free(wn))
                return false;
            readCost(n, wn, steps);
            uint64_t next = counted + static_cast<uint64_t>(penalty + static_cast<uint32_t>(rules.Cost(wn, x0 + CellX(n), y0 + CellY(n), static_cast<int>(steps)))) * 8;
            if (next > kCostLimit)
                next = kCostLimit;
            const uint32_t nextCost = static_cast<uint32_t>(next);
            if (Visited(n)) {
                if ((closed[n] >> 8) <= nextCost)
                    return false;
                if (!(closed[n] & kClosedBit) && !s_cOpen.Empty())
                    Remove(n);
            }
            SetVisited(n);
            closed[n] = static_cast<uint32_t>(d) | nextCost << 8;
            push(nextCost, n);
            return false;
        };
        const uint8_t* dir = s_sTurns.dir[a];
        const uint8_t* penalty = s_sTurns.penalty[a];
        if (expand(dir[0], penalty[0]) || expand(dir[1], penalty[1]) || expand(dir[2], penalty[2]))
            return traceBack();
    }
    s_sReadBox = box;
    s_iCostedCount = costed;
    return 0;
}

} // namespace

int CAStar64::FindPath(int start, int target, CDirCache& cache)
{
    cache.Reset();
    s_sReadBox = {};
    s_iCostedCount = 0;
    ++s_sTally.searches;
    if (s_sTally.countRepeats)
        CountRepeat(this, start, target);
    const int sx = Y16X16::X(start), sy = Y16X16::Y(start);
    const int tx = Y16X16::X(target), ty = Y16X16::Y(target);
    const int dx = tx - sx, dy = ty - sy;
    if (dx >= kWindow || -dx >= kWindow || dy >= kWindow || -dy >= kWindow)
        return 0;
    // Equal ends have no step; ends off the map have no window.
    if (start == target || !g_cWorld.HasLayers() || !g_cWorld.IsOnMap(sx, sy) || !g_cWorld.IsOnMap(tx, ty))
        return 0;
    s_iWidth = static_cast<int>(g_cWorld.Width());
    const int x0 = Origin(sx, tx), y0 = Origin(sy, ty);
    s_iX0 = x0;
    s_iY0 = y0;
    s_iXLimit = s_iWidth - x0;
    s_iYLimit = static_cast<int>(g_cWorld.Height()) - y0;
    s_iBaseWorldIdx = x0 + y0 * s_iWidth;
    s_iStartPackedIdx = (sx - x0) + 128 * (sy - y0);
    s_iEndPackedIdx = (tx - x0) + 128 * (ty - y0);
    s_iStartWorldIdx = sx + sy * s_iWidth;
    std::memset(s_uVisited, 0, sizeof s_uVisited);
    s_cOpen.Clear();
    SetVisited(s_iStartPackedIdx);
    s_uClosed[s_iStartPackedIdx] = kStartMark;
    Push(0, s_iStartPackedIdx);
    if (!InitFindPath())
        return 0;

    // The hot kinds' rules run inline; any other through its pointers.
    if (s_pIsNotBlocked == &CAStar64Catapult::IsNotBlocked && s_pMoveCost == &CAStar64Catapult::MoveCosts)
        return Search(SAStar64CatapultRules(), cache);
    if (s_pIsNotBlocked == &CAStar64Ship::IsNotBlocked && s_pMoveCost == &CAStar64Ship::MoveCosts)
        return Search(SAStar64ShipRules(), cache);
    if (s_pIsNotBlocked == &CAStar64Normal::IsNotBlocked && s_pMoveCost == &CAStar64Normal::MoveCosts)
        return Search(SAStar64NormalRules(), cache);
    return Search(SPointerRules(), cache);
}
