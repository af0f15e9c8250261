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
    // Takes over the catapults of the running game (after a load).
    explicit CCatapultScenario(uint32_t seed);

    // The war map and the alliance table (players 1 and 2 enemies) that
    // the game run's hooks would set up, the map's entities entered; and
    // their end, before the next game.
    static void StartFighting();
    static void StopFighting();

    // Every 10 ticks one catapult gets an order.
    void Orders(uint32_t tick);
    int Catapults() const { return static_cast<int>(m_vIds.size()); }
    const std::vector<uint16_t>& Ids() const { return m_vIds; }
    // Catapults that have spent rounds, and that stand elsewhere than
    // where they were put.
    int Fired() const;
    int Moved() const;

private:
    uint32_t Next();

    uint32_t m_uState;
    std::vector<uint16_t> m_vIds;
    std::vector<int32_t> m_vStarts;
};
