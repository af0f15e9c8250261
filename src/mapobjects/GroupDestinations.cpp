/*
 * Builds the list of target points for a group order and deals them out in rotation. The
 * constructor compares the sector of the ordered element with that of the first member, shifts the
 * target if needed, then spreads further points within the same sector. Point 0 is always filled,
 * so Next has something to return even when the constructor leaves early.
 */
#include "mapobjects/GroupDestinations.h"

#include <algorithm>

#include "Pathing/Tiles.h"
#include "world/ITiling.h"
#include "world/SpiralOffsets.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

namespace {

int SectorOfTile(unsigned int tile)
{
    return CTiles::InUse(tile) ? CTiles::m_cTiles[tile].m_uSector : 0;
}

int TileLayerValue(int layer, int x, int y)
{
    const unsigned short* ids = ITiling::m_pTileIds[layer];
    if (!ids || !g_cWorld.IsOnMap(x, y))
        return 0;
    return ids[g_cWorld.WorldIdx(x, y)];
}

} // namespace

int CGroupDestinations::NormalSectorId(int x, int y)
{
    return SectorOfTile(static_cast<unsigned>(TileLayerValue(0, x, y)));
}

int CGroupDestinations::CatapultSectorId(int x, int y)
{
    const unsigned v = static_cast<unsigned>(TileLayerValue(1, x, y));
    // A catapult tile value with the top bit set counts as no tile and gives sector 0.
    return SectorOfTile((v & 0x8000u) ? 0 : v);
}

CGroupDestinations::CGroupDestinations(int x, int y, int count, int flags, int position)
{
    int (*sector)(int, int) = (flags & kCatapultSectors) ? CatapultSectorId : NormalSectorId;
    m_aPoints[0] = Y16X16::Pack(x, y);
    const int s = sector(x, y);
    const int t = position > 0 ? sector(Y16X16::X(position), Y16X16::Y(position)) : 0;
    if (s != t || s <= 0) {
        if (t <= 0 || !(flags & kMoveIntoSector))
            return;
        bool found = false;
        // The spiral runs outward, so the first match is a near one; x and y move with it and
        // become the centre of the spread below.
        for (int i = 0; i <= CSpiralOffsets::Last(15) && !found; ++i) {
            const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
            const int nx = x + o.dx;
            const int ny = y + o.dy;
            if (g_cWorld.IsOnMap(nx, ny) && sector(nx, ny) == t) {
                x = nx;
                y = ny;
                m_aPoints[0] = Y16X16::Pack(x, y);
                found = true;
            }
        }
        if (!found)
            return;
    }
    if (count <= 1)
        return;
    const int wanted = std::min(count, kMaxPoints);
    // m_iLast is an index, so m_iLast + 1 is the number of points held. Rejected places use up
    // spiral steps, so fewer points than wanted may result and members then share them.
    for (int i = 1; i < kMaxPoints && m_iLast + 1 < wanted; ++i) {
        const SSpiralOffset& o = CSpiralOffsets::m_sOffsets[i];
        const int nx = x + 2 * o.dx;
        const int ny = y + 2 * o.dy;
        if (g_cWorld.IsOnMap(nx, ny) && sector(nx, ny) == t)
            m_aPoints[++m_iLast] = Y16X16::Pack(nx, ny);
    }
}

int32_t CGroupDestinations::Next()
{
    const int32_t p = m_aPoints[m_iNext];
    m_iNext = m_iNext >= m_iLast ? 0 : m_iNext + 1;
    return p;
}
