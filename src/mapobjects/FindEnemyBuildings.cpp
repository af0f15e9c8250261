/*
 * Collects the squares overlapping the circle once, then steps through their buildings call by
 * call, keeping its place in members and filtering by readiness, enemy mask, tower kind and
 * distance.
 */
#include "mapobjects/FindEnemyBuildings.h"

#include "mapobjects/EntityFlags.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMapWalk.h"
#include "world/Alliances.h"

using namespace WarMapWalk;

namespace {
constexpr int kTowerKind = 12;
}

CFindEnemyBuildings::CFindEnemyBuildings(int x, int y, int radius, int player, bool towersOnly)
    : m_iX(x), m_iY(y), m_iRadius(radius), m_uEnemyMask(CAlliances::EnemyMaskOf(player)), m_bTowersOnly(towersOnly)
{
    m_cSquares.CalculateOverlappingSquares(x, y, radius);
}

int CFindEnemyBuildings::NextBuilding()
{
    return Next(m_cSquares, CWarMap::kBuildings, m_iNextSquare, m_iId, m_pBuilding, NoSkip, [this](const IEntity& e) {
        if (!(e.m_uFlags & ENTITY_FLAG_READY) || !(CScanner::OwnerBit(e) & m_uEnemyMask))
            return false;
        // Tested only for a building already known to be a ready enemy's; without towers only, the
        // kind plays no part.
        if (m_bTowersOnly && CScanner::SelectionKind(e) != kTowerKind)
            return false;
        return Within(e, m_iX, m_iY, m_iRadius);
    });
}
