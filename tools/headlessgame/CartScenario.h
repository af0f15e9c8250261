#pragma once
// Carts of two players in a running headless game, driven by seeded orders
// through what the player commands call: groups made (5041), group moves
// (5014), foundation carts made and undone and settlements founded (5012,
// 5013, 5011). For the determinism tests and the cart benchmark.
//
// The game has no people units yet (their issue fills
// VehicleServices().OrderSpecialist). So the scenario drops the goods a
// foundation cart needs into the economy's sector of its carts on own land,
// and before a founding order it puts the crew aboard and hands over the
// goods as people units would (GoodArrived).
#include <cstdint>
#include <vector>

class CCartScenario {
public:
    // Puts up to count carts on free land, alternating players 1 and 2,
    // and three more of each player on its own land (they may found).
    CCartScenario(int count, uint32_t seed);
    CCartScenario(const CCartScenario&) = delete;
    CCartScenario& operator=(const CCartScenario&) = delete;
    CCartScenario(CCartScenario&&) = default;

    // Takes over the carts of the running game (after a load): with the
    // seed of the saving run it gives the orders that run gives.
    explicit CCartScenario(uint32_t seed);

    // The orders of one tick, drawn from the seed and the tick: every fourth
    // cart is in a group of its player, and every 25 ticks a group or a
    // single live cart gets an order; foundation orders go to a cart that
    // may found or is a foundation cart, when there is one.
    void Orders(uint32_t tick);
    // The live carts.
    int Carts() const;
    // Carts that stand elsewhere than where they were put (or are gone).
    int Moved() const;
    // Carts made foundation carts and foundation carts made normal again by
    // the orders of this object.
    int FoundationCarts() const { return m_iFoundationCarts; }
    int NormalAgain() const { return m_iNormalAgain; }
    // Settlements founded by foundation carts.
    int Settlements() const { return m_iSettlements; }

private:
    // A cart of the player at (x, y) when the place is free; its id or 0.
    int Place(int x, int y, int player);
    void PlaceOnOwnLand(int player, int count);

    uint32_t m_uSeed;
    std::vector<uint16_t> m_vIds;
    std::vector<int32_t> m_vStarts;
    int m_iFoundationCarts = 0;
    int m_iNormalAgain = 0;
    int m_iSettlements = 0;
};
