#include "world/WaterFlags.h"

#include "world/HexPoints.h"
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

// Calls fn(flags, ring, x, y) for every water element of rings 0 to 9
// around the packed position that lies on the map.
template <class Fn>
void ForEachWaterAround(int position, Fn fn)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    for (int k = 0; k < CWaterFlags::kClosenessRecords; ++k) {
        const SHexPoint8& p = g_sSurroundingHexPoints8[k];
        const int nx = x + p.dx, ny = y + p.dy;
        if (!g_cWorld.IsOnMap(nx, ny))
            continue;
        uint16_t& f = CWaterFlags::m_pWaterFlagsLayer[g_cWorld.WorldIdx(nx, ny)];
        if (CWaterFlags::IsWater(f))
            fn(f, p.ring, nx, ny);
    }
}

} // namespace

void CWaterFlags::Init(unsigned short* layer)
{
    m_pWaterFlagsLayer = layer;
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
    return i < 0 ? 0 : m_pWaterFlagsLayer[i];
}

void CWaterFlags::PlaceShip(int position)
{
    const int i = m_pWaterFlagsLayer ? IndexOf(position) : -1;
    if (i < 0 || !IsWater(m_pWaterFlagsLayer[i]))
        return;
    m_pWaterFlagsLayer[i] |= WATER_FLAG_SHIP;
    ForEachWaterAround(position, [](uint16_t& f, int ring, int, int) {
        const int d = kClosenessRange - ring;
        int nearest = f & WATER_FLAG_NEAREST_MASK;
        int second = (f & WATER_FLAG_SECOND_MASK) >> 4;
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
    ForEachWaterAround(position, [&near](uint16_t& f, int, int x, int y) {
        f = static_cast<uint16_t>((f & 0xFF00) | near.Nearest(Y16X16::Pack(x, y)));
    });
}
