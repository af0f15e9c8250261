// The route builders of the tile-level route search: they walk back from
// the end tile along the parents and write the waypoint ring.
#include "Pathing/AStarTiling.h"
#include "Pathing/Tiles.h"
#include "baselib/Trace.h"
#include "world/Y16X16.h"

namespace AStarTiling {

namespace {

// As many steps as there are tile ids: a chain without a loop cannot be longer.
constexpr int kLoopGuard = 32768;
constexpr const char* kDefaultLoop = "AStarTiling::DefaultConstructPath(): Endless loop detected!";

int32_t PositionOf(unsigned int t) { return static_cast<int32_t>(CTiles::m_cTiles[t].m_uPosition); }
unsigned int ParentOf(unsigned int t) { return s_cClosed[t].m_uParent; }
uint32_t TypeOf(unsigned int t) { return CTiles::m_cTiles[t].m_uType; }

// Emptying the ring keeps a half-written route from reaching the caller.
void Fail(CWaypoints& out, const char* message)
{
    CTrace::Print("%s", message);
    out.Reset();
}

} // namespace

int WriteAncestors(CWaypoints& out, unsigned int tile, const char* loopMessage)
{
    const unsigned int start = static_cast<unsigned>(s_iStartTileId);
    // The given tile is left out because the caller has already written its end point, which may
    // be the exact goal instead of the tile's position. If it is the start itself, nothing is
    // written and the call succeeds.
    unsigned int t = tile == start ? start : ParentOf(tile);
    for (int n = 0; t != start; ++n, t = ParentOf(t)) {
        // Parent 0 is no tile, so a chain that gets there has missed the start.
        if (n >= kLoopGuard || t == 0) {
            Fail(out, loopMessage);
            return 0;
        }
        out.Write(PositionOf(t));
    }
    return 1;
}

int DefaultConstructPath(CWaypoints& out)
{
    const unsigned int end = static_cast<unsigned>(s_iEndTileId);
    out.m_iFirst = s_iEndXY;
    out.m_iCost = static_cast<int32_t>(s_cClosed[end].m_uCost);
    out.Write(s_iEndXY);
    return WriteAncestors(out, end, kDefaultLoop) ? 1 : 0;
}

int ConstructPathCoarse(CWaypoints& out)
{
    const unsigned int start = static_cast<unsigned>(s_iStartTileId);
    const unsigned int end = static_cast<unsigned>(s_iEndTileId);
    out.m_iFirst = s_iEndXY;
    out.m_iCost = static_cast<int32_t>(s_cClosed[end].m_uCost);
    out.Write(s_iEndXY);
    int32_t previous = s_iEndXY;
    int sum = 0;
    unsigned int t = ParentOf(end);
    for (int n = 0; t != start; ++n, t = ParentOf(t)) {
        if (n >= kLoopGuard || t == 0) {
            Fail(out, "AStarTiling::ConstructPathCoarse(): Endless loop detected!");
            return 0;
        }
        sum += Y16X16::DistanceFast(previous, PositionOf(t));
        previous = PositionOf(t);
        // Distance adds up from the goal backwards and a tile is kept once it passes 40: with hops
        // of 15, the third tile (45) is written and the sum starts again at 0.
        if (sum > 40) {
            out.Write(PositionOf(t));
            sum = 0;
        }
    }
    // Only a ring of three or more points gives one up, so shorter routes stay whole.
    if (out.m_iCount >= 3)
        out.DropLast();
    return 1;
}

int ConstructPathCoastTile(CWaypoints& out)
{
    const unsigned int start = static_cast<unsigned>(s_iStartTileId);
    unsigned int t = static_cast<unsigned>(s_iEndTileId);
    for (int n = 0;; ++n, t = ParentOf(t)) {
        if (n >= kLoopGuard || t == 0) {
            Fail(out, "AStarTiling::ConstructPathCoastTile(): Endless loop detected!");
            return 0;
        }
        // Tested before the start check, so that both the end tile and the start tile can be the
        // answer. Walking backwards finds the matching tile closest to the end of the route.
        if (TypeOf(t) & 0x04000000u)
            break;
        if (t == start) {
            Fail(out, "AStarTiling::ConstructPathCoastTile(): No coast on the route!");
            return 0;
        }
    }
    // The result is this single waypoint with cost 0, not the route leading to it.
    out.Reset();
    out.Write(PositionOf(t));
    out.m_iFirst = PositionOf(t);
    out.m_iCost = 0;
    return 1;
}

int LWLConstructPath(CWaypoints& out)
{
    const unsigned int start = static_cast<unsigned>(s_iStartTileId);
    unsigned int t = static_cast<unsigned>(s_iEndTileId);
    // Steps back while the parent has the type bit, cutting the tail down to the first tile of
    // that run. For start, A, B, C, end with the bit on B and C, it stops at B, whose parent A
    // lacks it.
    for (int n = 0; t != start && (TypeOf(ParentOf(t)) & 0x10000000u) && ParentOf(t) != 0; ++n, t = ParentOf(t)) {
        if (n >= kLoopGuard) {
            Fail(out, kDefaultLoop);
            return 0;
        }
    }
    // The shared end moves to the tile found, so tile id, position and cost all describe the
    // shortened route.
    s_iEndTileId = static_cast<int32_t>(t);
    s_iEndXY = PositionOf(t);
    out.m_iFirst = s_iEndXY;
    out.m_iCost = static_cast<int32_t>(s_cClosed[t].m_uCost);
    out.Write(s_iEndXY);
    return WriteAncestors(out, t, kDefaultLoop) ? 1 : 0;
}

int ConstructPathDistanceOnly(CWaypoints& out)
{
    const unsigned int end = static_cast<unsigned>(s_iEndTileId);
    out.m_iFirst = s_iEndXY;
    out.m_iCost = static_cast<int32_t>(s_cClosed[end].m_uCost);
    out.Write(s_iEndXY);
    // The parents are not walked: the caller gets the goal as sole waypoint and the cost, with a
    // return value that tells this from a full route.
    return CAStarTiling::kDistanceOnly;
}

} // namespace AStarTiling
