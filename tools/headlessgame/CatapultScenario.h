#pragma once
// Catapults of two players in a running headless game, driven by seeded
// move, fight and patrol orders (entity event 17 as the player's move
// command sends it). For the determinism tests.
#include <cstdint>
#include <vector>

class CCatapultScenario {
public:
    // Puts up to count loaded catapults on free land, alternating players 1
    // and 2, the players facing each other across the map.
    CCatapultScenario(int count, uint32_t seed);
    // Takes over the catapults of the running game (after a load): with the
    // seed of the saving run it gives the orders that run gives.
    explicit CCatapultScenario(uint32_t seed);

    // Every 10 ticks one live catapult gets an order drawn from the seed and
    // the tick.
    void Orders(uint32_t tick);
    // The live catapults, in id order.
    static std::vector<uint16_t> Live();
    int Catapults() const { return static_cast<int>(Live().size()); }
    // Of the catapults put up by this object: those that have spent rounds
    // (or are gone), those that stand elsewhere than where they were put,
    // and those that were destroyed.
    int Fired() const;
    int Moved() const;
    int Destroyed() const;
    // The hit points the catapults put up by this object have lost (the
    // destroyed ones counted with what they had).
    int Damage() const;

private:
    uint32_t m_uSeed;
    std::vector<uint16_t> m_vIds;
    std::vector<int32_t> m_vStarts;
    std::vector<int> m_vHealth;
};
