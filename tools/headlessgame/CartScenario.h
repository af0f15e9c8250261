#pragma once
// Carts of two players in a running headless game, driven by seeded orders
// through what the player commands call: groups made (5041), group moves
// (5014), foundation carts made and undone and settlements founded (5012,
// 5013, 5011). For the determinism tests and the cart benchmark.
#include <cstdint>
#include <vector>

class CCartScenario {
public:
    // Puts up to count carts on free land, alternating players 1 and 2.
    CCartScenario(int count, uint32_t seed);
    // Takes over the carts of the running game (after a load), in id order.
    explicit CCartScenario(uint32_t seed);

    // The orders of one tick: every fourth cart is in a group of its
    // player, and every 25 ticks a group or a single cart gets an order.
    void Orders(uint32_t tick);
    int Carts() const { return static_cast<int>(m_vIds.size()); }
    // Carts that stand elsewhere than where they were put (or are gone).
    int Moved() const;

    // FNV-1a of chunks 166, 134 and 170 and the object and pile layers.
    static uint64_t StateHash();

private:
    uint32_t Next();

    uint32_t m_uState;
    std::vector<uint16_t> m_vIds;
    std::vector<int32_t> m_vStarts;
};
