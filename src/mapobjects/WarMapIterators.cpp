// The three step-by-step searches over the war map share one walk: go on
// from the current entity's next id, open the next square when a list ends.
#include "mapobjects/EntityFlags.h"
#include "mapobjects/FindBuildings.h"
#include "mapobjects/FindEnemyBuildings.h"
#include "mapobjects/FindEnemyFighters.h"
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/Scanner.h"
#include "mapobjects/WarMap.h"
#include "world/Alliances.h"
#include "world/Grid.h"
#include "world/InfluMap.h"

namespace {

constexpr int kTowerKind = 12;

// Advances (square index, id, entity) to the next entity of the list that
// passes accept; skip rejects whole squares. 0 when exhausted.
template <class Skip, class Accept>
int Next(const CVWList& squares, int list, int32_t& nextSquare, int32_t& id, IEntity*& current, Skip skip, Accept accept)
{
    // The walk resumes from the link of the entity returned last, read only now, so that entity
    // must stay linked in its list between calls. Once exhausted, further calls return 0 again.
    int candidate = current ? current->m_cWarMapNode.m_uNext : 0;
    for (;;) {
        while (candidate == 0) {
            if (nextSquare >= squares.Count()) {
                current = nullptr;
                id = 0;
                return 0;
            }
            const int sx = squares.SquareX(nextSquare), sy = squares.SquareY(nextSquare);
            // Advanced before the skip test, so a rejected or empty square is not opened a second
            // time.
            ++nextSquare;
            if (!skip(sx, sy))
                candidate = CWarMap::List(sx, sy, list).head;
        }
        IEntity* e = CMapObjectMgr::m_vEntities[candidate];
        // An id without an entity has no link to follow, so the rest of this square's list is
        // given up and the walk goes on with the next square.
        if (!e) {
            candidate = 0;
            continue;
        }
        if (accept(*e)) {
            current = e;
            id = e->m_uId;
            return 1;
        }
        candidate = e->m_cWarMapNode.m_uNext;
    }
}

// The squares merely overlap the circle, so their lists can also hold entities outside it. A
// distance equal to the radius still counts.
bool Within(const IEntity& e, int x, int y, int radius)
{
    return Grid::Distance(e.X() - x, e.Y() - y) <= radius;
}

bool NoSkip(int, int) { return false; }

} // namespace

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

// The enemy mask is taken once here, so a change of alliances during the search does not alter its
// results.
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
        if (m_bTowersOnly && CScanner::SelectionKind(e) != kTowerKind)
            return false;
        return Within(e, m_iX, m_iY, m_iRadius);
    });
}

CFindEnemyFighters::CFindEnemyFighters(int x, int y, int radius, int kindMask, int player)
    : m_iX(x), m_iY(y), m_iRadius(radius), m_iKindMask(kindMask), m_iTeam(CAlliances::TeamOf(player)),
      m_uEnemyMask(CAlliances::EnemyMaskOf(player))
{
    m_cSquares.CalculateOverlappingSquares(x, y, radius);
}

int CFindEnemyFighters::NextFighter()
{
    // The influence map saves reading lists: a square with an enemy influence of 15 for the team
    // is passed over with all its units, at 16 they are tested one by one.
    return Next(
        m_cSquares, CWarMap::kUnits, m_iNextSquare, m_iId, m_pFighter,
        [this](int sx, int sy) { return CInfluMap::EnemyInfluence(sx, sy, m_iTeam) < 16; },
        [this](const IEntity& e) {
            // Bit n of the kind mask admits selection kind n, so a mask of 8 finds kind 3 alone.
            // The ready flag is not asked for, unlike in the building searches.
            return ((m_iKindMask >> CScanner::SelectionKind(e)) & 1) && (CScanner::OwnerBit(e) & m_uEnemyMask) &&
                   Within(e, m_iX, m_iY, m_iRadius);
        });
}
