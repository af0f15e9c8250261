/*
 * Keeps in each water word the closeness of the two nearest ships. Adding a ship merges its
 * distance into the words around it. Removing one cannot undo that merge, because a word does not
 * remember a third ship, so the low bytes are rebuilt from the ship lists. Both skip land and keep
 * the high bytes of the words around the ship.
 */
#include "world/WaterFlags.h"

#include <algorithm>

#include "world/Grid.h"
#include "world/ShipList.h"
#include "world/WaterFlagsEx.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

unsigned short* CWaterFlags::m_pWaterFlagsLayer = nullptr;
int32_t CWaterFlags::m_iInitialized = 0;
CWaterFlags g_cWaterFlags;

namespace {

// The element index of a packed position on the map, or -1.
int IndexOf(int position)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    return g_cWorld.IsOnMap(x, y) ? g_cWorld.WorldIdx(x, y) : -1;
}

// Calls fn(flags, dx, dy) for every water element within distance 9 of the
// packed position that lies on the map (rings 0 to 9), row by row.
template <class Fn>
void ForEachWaterAround(int position, Fn fn)
{
    constexpr int R = CShipList::kNearRange;
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    const int w = static_cast<int>(g_cWorld.Width()), h = static_cast<int>(g_cWorld.Height());
    for (int dy = std::max(-R, -y); dy <= std::min(R, h - 1 - y); ++dy) {
        uint16_t* row = CWaterFlags::m_pWaterFlagsLayer + g_cWorld.WorldIdx(x, y + dy);
        // The hex bound keeps dx - dy within -R to R: with R = 9 and dy = 3, dx runs from -6 to 9
        // before the map edges clip it.
        const int hi = std::min(std::min(R, dy + R), w - 1 - x);
        for (int dx = std::max(std::max(-R, dy - R), -x); dx <= hi; ++dx)
            if (CWaterFlags::IsWater(row[dx]))
                fn(row[dx], dx, dy);
    }
}

} // namespace

void CWaterFlags::Init(unsigned short* layer)
{
    m_pWaterFlagsLayer = layer;
    // CalcWaterFlags reads the layer through the member, so the member must be set first.
    if (layer)
        CWaterFlagsEx::CalcWaterFlags();
    m_iInitialized = layer ? 1 : 0;
}

void CWaterFlags::Done()
{
    m_iInitialized = 0;
    m_pWaterFlagsLayer = nullptr;
}

uint16_t CWaterFlags::At(int position)
{
    const int i = m_pWaterFlagsLayer ? IndexOf(position) : -1;
    // Zero lacks the water bits, so a place off the map fails the water tests.
    return i < 0 ? 0 : m_pWaterFlagsLayer[i];
}

void CWaterFlags::PlaceShip(int position)
{
    const int i = m_pWaterFlagsLayer ? IndexOf(position) : -1;
    if (i < 0 || !IsWater(m_pWaterFlagsLayer[i]))
        return;
    m_pWaterFlagsLayer[i] |= WATER_FLAG_SHIP;
    ForEachWaterAround(position, [](uint16_t& f, int dx, int dy) {
        const int d = kClosenessRange - Grid::Distance(dx, dy);
        int nearest = f & WATER_FLAG_NEAREST_MASK;
        int second = (f & WATER_FLAG_SECOND_MASK) >> 4;
        // A word with nearest 7 and second 4 becomes 8 and 7 for a ship at distance 2 (d = 8), but
        // 7 and 6 for one at distance 4 (d = 6). A tie fills both places.
        if (d >= nearest) {
            second = nearest;
            nearest = d;
        } else if (d >= second) {
            second = d;
        }
        f = static_cast<uint16_t>((f & 0xFF00) | second << 4 | nearest);
    });
}

void CWaterFlags::RemoveShip(int position)
{
    const int i = m_pWaterFlagsLayer ? IndexOf(position) : -1;
    if (i < 0 || !IsWater(m_pWaterFlagsLayer[i]))
        return;
    CShipList near;
    near.PushNeighborShips(position);
    m_pWaterFlagsLayer[i] &= static_cast<uint16_t>(~WATER_FLAG_SHIP);
    constexpr int R = CShipList::kNearRange;
    uint8_t closeness[CShipList::kNearSide][CShipList::kNearSide];
    near.NearestAround(position, closeness);
    ForEachWaterAround(position, [&closeness](uint16_t& f, int dx, int dy) {
        // The table is centred on the removed ship: dx = dy = 0 reads [R][R].
        f = static_cast<uint16_t>((f & 0xFF00) | closeness[dy + R][dx + R]);
    });
}
