#pragma once
// A Roman computer player left to its economy AI: a generated map with its
// start land (forests, stone fields, a river, mine ground), a storage of 40
// boards and 40 stones, the first tools (two axes, pickaxes and saws), 30
// carriers, 4 diggers and 4 builders; a castle beside its start position,
// from which its player AI's sector AI arises as in any game; the human
// player far off on a small land of its own. For the economy AI's
// end-to-end checks and its run benchmark (a game of a generated data
// folder: CHeadlessGame::UseGeneratedDataFolder).
#include <cstdint>
#include <string>

class CEconomyScenario {
public:
    static constexpr int kComputer = 2;
    static constexpr int kBoards = 40;
    static constexpr int kStones = 40;
    static constexpr int kCarriers = 30;
    static constexpr int kDiggers = 4;
    static constexpr int kBuilders = 4;
    static constexpr int kTools = 2;  // axes, pickaxes and saws each

    // The map of the given side (a multiple of 16 from 128 to 1024).
    static bool WriteMap(const std::string& path, uint32_t side, std::string* error = nullptr);
    // The computer player's start position on a map of the side.
    static int StartX(uint32_t side) { return static_cast<int>(side / 4); }
    static int StartY(uint32_t side) { return static_cast<int>(side / 4); }

    // The sector AIs of the player's player AI.
    static int SectorAIs(int player);

    // What the player has of a building type: finished and sites.
    static int Standing(int player, int type);
    static int Sites(int player, int type);
    // The economy AIs of the player's sector AIs.
    static int EconomyAIs(int player);
    // The entries of the kind (IScheduleEntry's kinds) in the schedules of
    // the player's economy AIs.
    static int ScheduleEntries(int player, int kind);
};
