#pragma once
// The walk the step-by-step war-map searches share: go on from the current
// entity's next id, open the next square of the list when a list ends.
#include "mapobjects/IEntity.h"
#include "mapobjects/MapObjectMgr.h"
#include "mapobjects/VWList.h"
#include "mapobjects/WarMap.h"
#include "world/Grid.h"

namespace WarMapWalk {

// Advances (square index, id, entity) to the next entity of the list that
// passes accept; skip rejects whole squares. 0 when exhausted.
template <class Skip, class Accept>
inline int Next(const CVWList& squares, int list, int32_t& nextSquare, int32_t& id, IEntity*& current, Skip skip, Accept accept)
{
    int candidate = current ? current->m_cWarMapNode.m_uNext : 0;
    for (;;) {
        while (candidate == 0) {
            if (nextSquare >= squares.Count()) {
                current = nullptr;
                id = 0;
                return 0;
            }
            const int sx = squares.SquareX(nextSquare), sy = squares.SquareY(nextSquare);
            ++nextSquare;
            if (!skip(sx, sy))
                candidate = CWarMap::List(sx, sy, list).head;
        }
        IEntity* e = CMapObjectMgr::m_vEntities[candidate];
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

inline bool Within(const IEntity& e, int x, int y, int radius)
{
    return Grid::Distance(e.X() - x, e.Y() - y) <= radius;
}

inline bool NoSkip(int, int) { return false; }

} // namespace WarMapWalk
