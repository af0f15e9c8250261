#pragma once
// The alliance table: each player's team and his ally and enemy masks
// (bit p - 1 for player p), filled when a game is set up.
#include <cstdint>

class CAlliances {
public:
    static constexpr int kDataCount = 194;
    // Indices into m_sData for player p (1 to 8).
    static constexpr int Team(int p) { return 5 + p; }
    static constexpr int AllyMask(int p) { return 14 + p; }
    static constexpr int EnemyMask(int p) { return 23 + p; }

    static int32_t m_iInitialized;
    static int32_t m_iLocked;
    static int32_t m_sData[kDataCount];
};
