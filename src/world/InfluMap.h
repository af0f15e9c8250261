#pragma once
// The military influence on every 16 by 16 square: value 0 the total,
// value t the share of team t (1 to 8). 66 rows of 64 squares, square row sy
// at row sy + 1. The war map feeds it; route search and the AI read it.
#include <cstdint>

class CInfluMap {
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 64;
    static constexpr int kValues = 9;

    // Clears every value; initialised 1.
    static void Init();
    static void Done() { m_iInitialized = 0; }
    // Adds a signed amount of the player's team around square (sx, sy): the
    // square itself gets 8 times the amount (the amount itself below
    // magnitude 2), its eight neighbours the amount; the left column is
    // skipped at sx 0, the right one beyond sx 62.
    static void ModifyInfluenceMapVW(int sx, int sy, int player, int amount);
    // The influence of the enemies of a team on a square: total minus team.
    static int EnemyInfluence(int sx, int sy, int team)
    {
        const uint16_t* v = Square(sx, sy);
        return static_cast<int>(v[0]) - static_cast<int>(team >= 1 && team <= 8 ? v[team] : 0);
    }

    static int32_t m_iInitialized;
    static uint16_t m_uValues[kRows][kColumns][kValues];

    static const uint16_t* Square(int sx, int sy) { return m_uValues[sy + 1][sx]; }
};
