#pragma once
// The Viking war ship: every shot is paid with its player's mana, at the
// war machines' shot cost.
#include "mapobjects/WarShip.h"

class CVikingWarShip : public CWarShip {
public:
    static uint32_t m_iClassID;

    CVikingWarShip(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CVikingWarShip(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CVikingWarShip(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    bool EnoughAmmo() const override;
    int AmmoAmount() const override;
    void DecreaseAmmo() override;
    void IncreaseAmmo(int) override {}
};
