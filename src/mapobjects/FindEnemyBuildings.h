#pragma once
// Steps through the ready buildings of the player's enemies within a
// radius; with towers only, only towers (selection kind 12).
#include <cstdint>

#include "mapobjects/VWList.h"

class IEntity;

class CFindEnemyBuildings {
public:
    CFindEnemyBuildings(int x, int y, int radius, int player, bool towersOnly);
    int NextBuilding();

    CVWList m_cSquares;
    int32_t m_iX, m_iY, m_iRadius;
    uint32_t m_uEnemyMask;
    bool m_bTowersOnly;
    int32_t m_iNextSquare = 0;
    int32_t m_iId = 0;
    IEntity* m_pBuilding = nullptr;
};
