#pragma once
// The Roman war ship: four shots from every good of ammunition taken.
#include "mapobjects/WarShip.h"

class CRomanWarShip : public CWarShip {
public:
    static uint32_t m_iClassID;

    CRomanWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CRomanWarShip(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CRomanWarShip(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
};
