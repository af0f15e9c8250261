#pragma once
// The Maya catapult: gunpowder from piles, eight rounds to the unit.
#include "mapobjects/Catapult.h"

class CMayaCatapult : public CCatapult {
public:
    static uint32_t m_iClassID;

    CMayaCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CMayaCatapult(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CMayaCatapult(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    // Gunpowder goes further.
    int AmmoPerPile() const override { return 8; }
};
