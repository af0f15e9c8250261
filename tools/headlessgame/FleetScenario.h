#pragma once
// Catapults, war ships and ferries of two players in a running headless
// game: the catapults of a CCatapultScenario on land, the ships in the
// map's lake, driven by seeded move, fight, boarding and unload orders.
// For the determinism tests.
#include <cstdint>
#include <vector>

#include "headlessgame/CatapultScenario.h"
#include "headlessgame/ScenarioOrders.h"

class CFleetScenario {
public:
    // Up to catapults catapults on land and ships war ships and ferries
    // (two war ships to a ferry) in the lake, alternating players 1 and 2.
    CFleetScenario(int catapults, int ships, uint32_t seed);
    // Takes over the vehicles of the running game (after a load): with the
    // seed of the saving run it gives the orders that run gives.
    explicit CFleetScenario(uint32_t seed);

    // The catapults' orders, and every 10 ticks (between the catapults'
    // ones) an order, drawn from the seed and the tick, to a live ship or a
    // catapult's move onto a live ferry.
    void Orders(uint32_t tick);
    const CCatapultScenario& Catapults() const { return m_cCatapults; }
    // The live war ships and ferries.
    int WarShips() const;
    int Ferries() const;
    // Ships that stand elsewhere than where they were put (or are gone).
    int ShipsMoved() const;
    // Order rounds at which some ferry had passengers aboard.
    int LoadedRounds() const { return m_iLoadedRounds; }

private:
    void ShipOrder(CScenarioDraws& draws);
    void BoardingOrder(CScenarioDraws& draws);

    CCatapultScenario m_cCatapults;
    uint32_t m_uSeed;
    std::vector<uint16_t> m_vShips;
    std::vector<int32_t> m_vShipStarts;
    int m_iLoadedRounds = 0;
};
