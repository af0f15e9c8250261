#pragma once
// Steps through the units of the player's enemies within a radius whose
// selection kind is in the mask; squares where the enemies' influence is
// below 16 are skipped whole.
#include <cstdint>

#include "mapobjects/VWList.h"

class IEntity;

class CFindEnemyFighters {
public:
    CFindEnemyFighters(int x, int y, int radius, int kindMask, int player);
    int NextFighter();

    CVWList m_cSquares;
    int32_t m_iX, m_iY, m_iRadius;
    int32_t m_iKindMask;
    int32_t m_iTeam;
    uint32_t m_uEnemyMask;
    int32_t m_iNextSquare = 0;
    int32_t m_iId = 0;
    IEntity* m_pFighter = nullptr;
};
