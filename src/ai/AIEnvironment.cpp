// The AI environment's clock, draws, trace and world queries.
#include "ai/IAIEnvironment.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "Pathing/AStarTiling.h"
#include "Pathing/Tiles.h"
#include "Pathing/TilingTypes.h"
#include "Pathing/Waypoints.h"
#include "baselib/Trace.h"
#include "main/GameData.h"
#include "main/RandomStep.h"
#include "world/Grid.h"
#include "world/HexPoints.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

int32_t IAIEnvironment::m_iWorldWidthHeigth = 0;
uint32_t* IAIEnvironment::m_pRandom = nullptr;
uint32_t IAIEnvironment::m_uTickCounter = 0;

namespace {

constexpr int kScreeLandscape = 32;

// Guards direct reads of the world layers by index. Without layers no index passes, and width *
// height is already one past the end.
bool InWorld(int idx)
{
    return g_cWorld.HasLayers() && idx >= 0 && idx < static_cast<int>(g_cWorld.m_uWidth * g_cWorld.m_uHeight);
}

// The last spiral index of a ring, rings beyond the table cut to its last.
int LastOfRing(int rings)
{
    return CSpiralOffsets::Last(std::min(rings, CSpiralOffsets::kMaxRing));
}

// A green element: free land of the start's sector, not dark, not
// reserved, not mountain ground.
bool IsGreen(int x, int y, int sector)
{
    if (!g_cWorld.IsOnMap(x, y))
        return false;
    const int idx = g_cWorld.WorldIdx(x, y);
    if (g_cWorld.Flags(idx) & (WORLD_FLAG_BLOCKED | WORLD_FLAG_DARK_LAND | 0x20))
        return false;
    // The range includes kScreeLandscape, so scree is never green either.
    const int landscape = g_cWorld.LandscapeType(idx);
    if (landscape >= 32 && landscape <= 63)
        return false;
    return CTiles::LandSectorIdAt(idx) == sector;
}

// Neighbours off the map are skipped, so the map's edge alone does not count as a border to dark
// land.
bool BordersDarkLand(int x, int y)
{
    for (const SNeighborPoint& n : g_sNeighborPoints) {
        const int nx = x + n.dx, ny = y + n.dy;
        if (g_cWorld.IsOnMap(nx, ny) && (g_cWorld.Flags(g_cWorld.WorldIdx(nx, ny)) & WORLD_FLAG_DARK_LAND))
            return true;
    }
    return false;
}

} // namespace

// Needs the world and the game data in place, since it copies the width and keeps a pointer to the
// game's random state. The width serves as the side for both axes.
void IAIEnvironment::Init()
{
    m_iWorldWidthHeigth = static_cast<int32_t>(g_cWorld.Width());
    m_pRandom = g_pGameData ? g_pGameData->RandomState() : nullptr;
    m_uTickCounter = 0;
}

void IAIEnvironment::Done()
{
    m_iWorldWidthHeigth = 0;
    m_pRandom = nullptr;
    m_uTickCounter = 0;
}

// The counter is a copy and stands still between calls, so code that runs in between sees one and
// the same time. Without game data it reads 0.
void IAIEnvironment::UpdateTickCounter()
{
    m_uTickCounter = g_pGameData ? g_pGameData->m_uLogicTick : 0;
}

// Advances the game data's own state in place, so one draw more or less here shifts every later
// draw from that state. Before Init, or without game data, it returns 0 and advances nothing.
uint32_t IAIEnvironment::NextRandomState()
{
    if (!m_pRandom)
        return 0;
    RandomStep::Next(*m_pRandom);
    return *m_pRandom;
}

void IAIEnvironment::DbgEnableAITrace()
{
    QWSupportEnableTraceLevel(kTraceLevel);
}

void IAIEnvironment::DbgEnableAITraceEx()
{
    QWSupportEnableTraceLevel(kTraceLevel);
}

void IAIEnvironment::DbgDisableAITrace()
{
    QWSupportDisableTraceLevel(kTraceLevel);
}

void IAIEnvironment::DbgTracePrintF(const char* format, ...)
{
    if (!format)
        return;
    char text[kTraceBufferSize];
    va_list ap;
    va_start(ap, format);
    // A longer text is cut at 2047 characters.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    QWSupportTracePrint(kTraceLevel, text);
}

int IAIEnvironment::GridDistance(int dx, int dy)
{
    return Grid::Distance(dx, dy);
}

int IAIEnvironment::WorldOwnerId(int idx)
{
    // The leading :: picks the global function; without it the method would call itself. Only the
    // low four bits are the owner, so 0x23 gives 3.
    return InWorld(idx) ? ::WorldOwnerId(idx) & 0x0F : 0;
}

int IAIEnvironment::WorldSectorId(int idx)
{
    return CTiles::LandSectorIdAt(idx);
}

int IAIEnvironment::WorldCatapultSectorId(int idx)
{
    // Uses tile layer 1 instead of the land lookup in WorldSectorId, so one index can have a
    // different sector in each.
    const unsigned short* layer = ITiling::m_pTileIds[1];
    if (!layer || !InWorld(idx))
        return 0;
    const unsigned int tile = layer[idx];
    // Bit 15 marks water flags, not a tile: tile 0.
    if ((tile & 0x8000) || !CTiles::InUse(tile))
        return 0;
    return CTiles::m_cTiles[tile].m_uSector;
}

int IAIEnvironment::WorldEcoSectorId(int idx)
{
    return CTiles::EcoSectorIdAt(idx);
}

bool IAIEnvironment::WorldIsBlockedLand(int idx)
{
    return InWorld(idx) && (g_cWorld.Flags(idx) & WORLD_FLAG_BLOCKED) != 0;
}

bool IAIEnvironment::WorldIsScree(int idx)
{
    return InWorld(idx) && g_cWorld.LandscapeType(idx) == kScreeLandscape;
}

int IAIEnvironment::FindNearestSectorPosition(int& x, int& y, int sector, int rings)
{
    if (rings < 1 || !g_cWorld.HasLayers())
        return 0;
    const int last = LastOfRing(rings);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int nx = x + o.dx, ny = y + o.dy;
        if (g_cWorld.IsOnMap(nx, ny) && CTiles::LandSectorIdAt(g_cWorld.WorldIdx(nx, ny)) == sector)
            return 1;
    }
    return 0;
}

// Walks the spiral outward and returns the first match as a packed position, or -1 when the rings
// hold none. The start coordinates are taken by value and stay with the caller.
int IAIEnvironment::FindNearestCatapultSectorPosition(int sector, int x, int y, int rings)
{
    if (rings < 1 || !g_cWorld.HasLayers())
        return -1;
    const int last = LastOfRing(rings);
    for (int i = 0; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int nx = x + o.dx, ny = y + o.dy;
        if (g_cWorld.IsOnMap(nx, ny) && WorldCatapultSectorId(g_cWorld.WorldIdx(nx, ny)) == sector)
            return Y16X16::Pack(nx, ny);
    }
    return -1;
}

// Searches the whole spiral table with no ring limit. On success x and y move to the free element
// and the result is its distance from the start; on failure they keep their values and the result
// is -1.
int IAIEnvironment::GetNearestNoneBlockedPosition(int& x, int& y)
{
    if (!g_cWorld.HasLayers())
        return -1;
    for (int i = 0; i < CSpiralOffsets::kOffsetCount; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int nx = x + o.dx, ny = y + o.dy;
        if (g_cWorld.IsOnMap(nx, ny) && !(g_cWorld.Flags(g_cWorld.WorldIdx(nx, ny)) & WORLD_FLAG_BLOCKED)) {
            x = nx;
            y = ny;
            // Measured from the offset, because x and y no longer hold the start.
            return Grid::Distance(o.dx, o.dy);
        }
    }
    return -1;
}

// Returns 1 with x and y on a green element beside dark land, -1 with them on the first green
// element when none borders dark land, and 0 with both untouched when nothing is green.
int IAIEnvironment::GetNearestGreenBorderElement(int& x, int& y, int rings)
{
    if (!g_cWorld.HasLayers() || !g_cWorld.IsOnMap(x, y) || rings < 0)
        return 0;
    const int sector = CTiles::LandSectorIdAt(g_cWorld.WorldIdx(x, y));
    // Sector 0 counts as no sector, so a start there has nothing to match.
    if (sector == 0)
        return 0;
    const int last = LastOfRing(rings);
    int i = 0;
    int gx = 0, gy = 0;
    for (; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        if (IsGreen(x + o.dx, y + o.dy, sector)) {
            gx = x + o.dx;
            gy = y + o.dy;
            break;
        }
    }
    if (i > last)
        return 0;
    // Continues at the index where the first loop stopped, since everything before it was not
    // green. If that was index 7, element 7 itself is tested for the border first.
    for (; i <= last; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[static_cast<size_t>(i)];
        const int nx = x + o.dx, ny = y + o.dy;
        if (IsGreen(nx, ny, sector) && BordersDarkLand(nx, ny)) {
            x = nx;
            y = ny;
            return 1;
        }
    }
    x = gx;
    y = gy;
    return -1;
}

int IAIEnvironment::CalculateRoughlyDistanceToEnemyPosition(int player, int ownPacked, int enemyPacked)
{
    CWaypoints route;
    // The player number is cut to the bits that FLAG_PLAYER covers before the route flags are
    // added, so it cannot spill into them.
    if (CAStarTiling::FindPath(enemyPacked, ownPacked, route, (player & CAStarTiling::FLAG_PLAYER) | kEnemyRouteFlags) == 0)
        return 0;
    // A negative cost becomes 0, which is also the answer for no route, so callers cannot tell the
    // two apart.
    return std::max(route.m_iCost, 0);
}
