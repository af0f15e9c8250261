#pragma once
// The Viking catapult: each shot calls down a hammer paid with mana.
#include "mapobjects/Catapult.h"

class CVikingCatapult : public CCatapult {
public:
    static uint32_t m_iClassID;

    CVikingCatapult(int x, int y, int player, int id, int vehicleType, int direction, bool underConstruction);
    // Raises CJ6InvalidMapException on another version.
    explicit CVikingCatapult(IJ6Chunk& chunk);
    static CPersistence* New(IJ6Chunk& chunk) { return new CVikingCatapult(chunk); }

    uint32_t ClassID() const override { return m_iClassID; }
    // Every shot is paid with the player's mana.
    bool EnoughAmmo() const override;
    int AmmoAmount() const override;
    void DecreaseAmmo() override;
    void IncreaseAmmo(int) override {}
    // The configured cost of a shot, at least 1.
    static int ShotCost();
};
