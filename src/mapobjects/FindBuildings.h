#pragma once
// Steps through the ready buildings (any owner) within a radius, square by
// square over the war map: construct, then call NextBuilding until it
// returns 0; the current building is m_pBuilding.
#include <cstdint>

#include "mapobjects/VWList.h"

class IEntity;

class CFindBuildings {
public:
    CFindBuildings(int x, int y, int radius);
    int NextBuilding();

    CVWList m_cSquares;
    int32_t m_iX, m_iY, m_iRadius;
    int32_t m_iNextSquare = 0;
    int32_t m_iId = 0;
    IEntity* m_pBuilding = nullptr;
};
