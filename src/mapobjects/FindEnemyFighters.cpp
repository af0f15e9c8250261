/*
 * Steps through the unit layer of the squares around a point, passing over squares with little
 * enemy influence before looking at their units.
 */
#include "mapobjects/FindEnemyFighters.h"

#include "mapobjects/EntityFlags.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMapWalk.h"
#include "world/Alliances.h"
#include "world/InfluMap.h"

using namespace WarMapWalk;

CFindEnemyFighters::CFindEnemyFighters(int x, int y, int radius, int kindMask, int player)
    : m_iX(x), m_iY(y), m_iRadius(radius), m_iKindMask(kindMask), m_iTeam(CAlliances::TeamOf(player)),
      m_uEnemyMask(CAlliances::EnemyMaskOf(player))
{
    m_cSquares.CalculateOverlappingSquares(x, y, radius);
}

int CFindEnemyFighters::NextFighter()
{
    return Next(
        m_cSquares, CWarMap::kUnits, m_iNextSquare, m_iId, m_pFighter,
        [this](int sx, int sy) { return CInfluMap::EnemyInfluence(sx, sy, m_iTeam) < 16; },
        [this](const IEntity& e) {
            // Bit n of the mask admits selection kind n: 0x84 admits kinds 2 and 7. Readiness is
            // not tested here, unlike in the building searches.
            return ((m_iKindMask >> CScanner::SelectionKind(e)) & 1) && (CScanner::OwnerBit(e) & m_uEnemyMask) &&
                   Within(e, m_iX, m_iY, m_iRadius);
        });
}
