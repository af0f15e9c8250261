#pragma once
// Buildings and piles of two players in a running headless game, driven by
// seeded orders through the game's managers: buildings put up, destroyed
// and handed over, piles dropped, grown, changed to another good, reserved
// for and deleted, damage scheduled through the logic's future events, and
// grass turned to rock and back. For the determinism tests.
#include <cstdint>

class CBuildingPileScenario {
public:
    // With the seed of the saving run, a game continued from a save gets
    // the orders that run gets (they pick among the live entities).
    explicit CBuildingPileScenario(uint32_t seed) : m_uSeed(seed) {}

    // One order a tick, drawn from the seed and the tick.
    void Orders(uint32_t tick);
    // The live buildings and piles.
    static int Buildings();
    static int Piles();

private:
    uint32_t m_uSeed;
};
