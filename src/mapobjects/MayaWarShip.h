#pragma once
// The Maya war ship: eight shots from every good of gunpowder taken.
#include "mapobjects/WarShip.h"

class CMayaWarShip : public CWarShip {
public:
    static uint32_t m_iClassID;

    CMayaWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CMayaWarShip(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CMayaWarShip(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    int AmmoPerPile() const override { return 8; }
};
