#pragma once
// Catapults, war ships and soldiers of two players on the fighting map (a
// square mission map with open water between the players' land strips in
// the west and the east), driven by seeded fighting moves. The soldiers are
// the game's own swordsmen and bowmen, made by the unit manager and sent
// with move orders as a player sends them (a game of a generated data
// folder: CHeadlessGame::UseGeneratedDataFolder). For the fighting
// benchmarks and the tests that pin its results.
#include <cstdint>
#include <string>
#include <vector>

class CFightingScenario {
public:
    static constexpr int kSide = 256;
    // Land west of kWaterFrom and from kWaterTo on; water between.
    static constexpr int kWaterFrom = 32;
    static constexpr int kWaterTo = 224;

    // Writes the fighting map to path.
    static void WriteMap(const std::string& path);

    // Puts up to the counts of units on the running game's map.
    CFightingScenario(int catapults, int ships, int soldiers, uint32_t seed);

    // Every 10 ticks a few units of each kind get an order: war ships a
    // fighting move, a plain move or a patrol anywhere on the water (most
    // often towards the enemy's shore); catapults and soldiers along their
    // own shore, where the enemy ships come into range.
    void Orders(uint32_t tick);

    int Catapults() const { return static_cast<int>(m_vCatapults.size()); }
    int Ships() const { return static_cast<int>(m_vShips.size()); }
    int Soldiers() const { return static_cast<int>(m_vSoldiers.size()); }
    // The kills of both players so far (the statistics' count).
    static int Kills();

private:
    uint32_t Next();

    uint32_t m_uSeed;
    std::vector<int> m_vCatapults, m_vShips;
    std::vector<int> m_vSoldiers;
};
