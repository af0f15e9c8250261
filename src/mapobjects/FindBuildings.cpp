/*
 * Walks the building layer of the war map over the squares the constructor collected, resuming
 * where the last call stopped, and yields buildings that are ready and within the radius.
 */
#include "mapobjects/FindBuildings.h"

#include "mapobjects/EntityFlags.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMapWalk.h"
#include "world/Alliances.h"

using namespace WarMapWalk;

CFindBuildings::CFindBuildings(int x, int y, int radius) : m_iX(x), m_iY(y), m_iRadius(radius)
{
    m_cSquares.CalculateOverlappingSquares(x, y, radius);
}

int CFindBuildings::NextBuilding()
{
    return Next(m_cSquares, CWarMap::kBuildings, m_iNextSquare, m_iId, m_pBuilding, NoSkip, [this](const IEntity& e) {
        return (e.m_uFlags & ENTITY_FLAG_READY) && Within(e, m_iX, m_iY, m_iRadius);
    });
}
