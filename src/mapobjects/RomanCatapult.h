#pragma once
// The Roman catapult: stones from piles of its ammunition good.
#include "mapobjects/Catapult.h"

class CRomanCatapult : public CCatapult {
public:
    static uint32_t m_iClassID;

    CRomanCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CRomanCatapult(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CRomanCatapult(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
};
