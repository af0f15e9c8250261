#pragma once
// A walk over the people units around a centre, nearest first, through the
// spiral table: the caller fills the fields and calls NextEntity until it
// returns 0. Only ready units whose selection kind is in the kind mask and
// whose owner is in the player mask are returned.
#include <cstdint>

class IEntity;

class CWarriorEntitySpiralWalk {
public:
    // Starts a walk over the spiral area of the ring.
    void Init(int x, int y, int ring, uint32_t playerMask, uint32_t kindMask);
    // 1 and the next unit, or 0 once the last index is passed (and on every
    // call after).
    int NextEntity(IEntity*& entity);

    int32_t m_iNextIndex = 0;
    int32_t m_iCenterX = 0;
    int32_t m_iCenterY = 0;
    int32_t m_iLastIndex = -1;   // inclusive
    int32_t m_iFoundX = 0;       // the unit found last
    int32_t m_iFoundY = 0;
    uint32_t m_uPlayerMask = 0;  // bit p - 1 for player p
    uint32_t m_uKindMask = 0;    // bit k for selection kind k
};
