/*
 * Keeps the ship lists of CShipMap and the flag words of CWaterFlags in step. A place must pass
 * both before a ship enters, and entering updates both. Leaving takes the ship out of its list
 * first, because the flags are then recomputed from the ships still listed. Until Init has
 * received a layer, every request is refused.
 */
#include "world/Water.h"

#include "world/ShipMap.h"
#include "world/WaterFlags.h"
#include "world/WorldManager.h"
#include "world/Y16X16.h"

int32_t CWater::m_iInitialized = 0;
int32_t CWater::m_iInstanceCounter = 0;
CWater g_cWater;

namespace {

bool IsFreeWithSlot(int position)
{
    // The free-water test also rejects an element that already carries a ship.
    return CWaterFlags::IsFreeShipWater(CWaterFlags::At(position)) && CShipMap::GetEntryForPlaceShip(position);
}

bool HoldsMapObject(int position)
{
    const int x = Y16X16::X(position), y = Y16X16::Y(position);
    return g_cWorld.HasLayers() && g_cWorld.IsOnMap(x, y) && g_cWorld.MapObjectId(g_cWorld.WorldIdx(x, y)) != 0;
}

} // namespace

CWater::CWater()
{
    ++m_iInstanceCounter;
}

CWater::~CWater()
{
    --m_iInstanceCounter;
}

void CWater::Init(unsigned short* layer)
{
    if (m_iInitialized) {
        m_iInitialized = 0;
        CWaterFlags::m_iInitialized = 0;
        CShipMap::m_iInitialized = 0;
    }
    CWaterFlags::Init(layer);
    CShipMap::Init();
    // One assignment sets all three switches, so a null layer leaves them all off.
    m_iInitialized = CWaterFlags::m_iInitialized = CShipMap::m_iInitialized = layer ? 1 : 0;
}

void CWater::Done()
{
    if (!m_iInitialized)
        return;
    m_iInitialized = 0;
    CWaterFlags::Done();
    CShipMap::Done();
}

int CWater::IsPlaceShipOk(int position)
{
    return m_iInitialized && IsFreeWithSlot(position) ? 1 : 0;
}

int CWater::PlaceShip(int position)
{
    if (!IsPlaceShipOk(position))
        return 0;
    CShipMap::PlaceShip(position);
    CWaterFlags::PlaceShip(position);
    return 1;
}

int CWater::RemoveShip(int position)
{
    if (!m_iInitialized || !CShipMap::RemoveShip(position))
        return 0;
    CWaterFlags::RemoveShip(position);
    return 1;
}

int CWater::MoveShip(int newPosition, int oldPosition)
{
    if (!m_iInitialized)
        return 0;
    // The ship leaves first, so that its own flag cannot block the target, for instance when both
    // positions are the same.
    const bool found = CShipMap::RemoveShip(oldPosition) != 0;
    CWaterFlags::RemoveShip(oldPosition);
    if (PlaceShip(newPosition))
        return 1;
    // Only a ship that was found in the list goes back; a refused move of an unlisted one creates
    // none.
    if (found)
        PlaceShip(oldPosition);
    return 0;
}

int CWater::PlacePseudoShip(int position)
{
    return HoldsMapObject(position) ? PlaceShip(position) : 0;
}

int CWater::RemovePseudoShip(int position)
{
    return HoldsMapObject(position) ? RemoveShip(position) : 0;
}
