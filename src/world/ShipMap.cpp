/*
 * Keeps ship positions in short per-square lists where zero marks a free slot. PlaceShip stores
 * into the slot GetEntryForPlaceShip picks, and RemoveShip closes the gap it leaves. Scans can
 * therefore stop at the first zero, and a used last slot means that the square is full.
 */
#include "world/ShipMap.h"

#include <cstring>

#include "world/HexPoints.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

int32_t CShipMap::m_tShipLists[kRows][kColumns][kSlots];
int32_t CShipMap::m_iInitialized = 0;
CShipMap g_cShipMap;

namespace {

// The square of a packed position on the map, or false.
bool SquareOf(int position, int& sx, int& sy)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    if (!g_cWorld.IsOnMap(x, y))
        return false;
    sx = x >> 4;
    sy = y >> 4;
    return sx < CShipMap::kColumns && sy < CShipMap::kRows - 2;
}

} // namespace

void CShipMap::Init()
{
    std::memset(m_tShipLists, 0, sizeof m_tShipLists);
    m_iInitialized = 1;
}

void CShipMap::Done()
{
    m_iInitialized = 0;
}

// Reserves nothing: the slot stays free until the caller writes to it.
int32_t* CShipMap::GetEntryForPlaceShip(int position)
{
    int sx, sy;
    if (!SquareOf(position, sx, sy))
        return nullptr;
    int32_t* slots = Square(sx, sy);
    for (int s = 0; s < 3; ++s)
        if (slots[s] == 0)
            return &slots[s];
    if (slots[3] != 0)
        return nullptr;
    // A fourth ship only when no neighbour square (in hex direction order)
    // holds four.
    for (int d = 0; d < 6; ++d) {
        const int nx = sx + g_sNeighborPoints[d].dx;
        if (nx < 0 || nx >= kColumns)
            continue;
        // Neighbour rows run from -1 to 64, which the margin rows cover, so no row check is
        // needed.
        if (Square(nx, sy + g_sNeighborPoints[d].dy)[3] != 0)
            return nullptr;
    }
    return &slots[3];
}

// Repeats are not filtered: a position already listed takes another slot.
int CShipMap::PlaceShip(int position)
{
    int32_t* slot = GetEntryForPlaceShip(position);
    if (!slot)
        return 0;
    *slot = position;
    return 1;
}

int CShipMap::RemoveShip(int position)
{
    int sx, sy;
    if (!SquareOf(position, sx, sy))
        return 0;
    int32_t* slots = Square(sx, sy);
    int s = 0;
    while (s < kSlots && slots[s] != 0 && slots[s] != position)
        ++s;
    if (s == kSlots || slots[s] == 0)
        return 0;
    // Later entries move down one slot: {7, 9, 4, 0} without 9 becomes {7, 4, 0, 0}. Only the
    // first match goes.
    for (; s + 1 < kSlots; ++s)
        slots[s] = slots[s + 1];
    slots[kSlots - 1] = 0;
    return 1;
}

int CShipMap::InShipList(int position)
{
    int sx, sy;
    if (!SquareOf(position, sx, sy))
        return 0;
    const int32_t* slots = Square(sx, sy);
    for (int s = 0; s < kSlots && slots[s] != 0; ++s)
        if (slots[s] == position)
            return 1;
    return 0;
}
