#pragma once
// The alliance table: each player's team and his ally and enemy masks
// (bit p - 1 for player p), filled once when a game is set up and read-only
// afterwards. Players are entered with a team 1 to 8 or 9 (any free team);
// Lock hands out the free teams and completes the member lists and masks.
#include <cstdint>

class CAlliances {
public:
    static constexpr int kDataCount = 194;
    static constexpr int kAnyFreeTeam = 9;
    // Indices into m_sData.
    static constexpr int kPlayers = 0;
    static constexpr int kTeams = 1;
    static constexpr int kHighestPlayer = 2;
    static constexpr int kHighestTeam = 3;
    static constexpr int kAllPlayersMask = 4;
    static constexpr int Team(int p) { return 5 + p; }
    static constexpr int AllyMask(int p) { return 14 + p; }
    static constexpr int EnemyMask(int p) { return 23 + p; }
    static constexpr int Members(int t) { return 32 + t; }
    static constexpr int NonMembers(int t) { return 41 + t; }
    static constexpr int Member(int t, int j) { return 50 + 8 * t + j; }
    static constexpr int NonMember(int t, int j) { return 122 + 8 * t + j; }

    // Clears the table; initialised 1, locked 0.
    static void Init();
    // Clears the table; initialised 0, locked 0.
    static void Done();
    // 1 when entered; 0 (nothing changes) outside Init..Lock, for a player
    // outside 1..8, a team outside 1..9 or a player already entered.
    static int AddPlayer(int player, int team);
    // 0 when not initialised or already locked, else 1.
    static int Lock();

    // The team of a player 1 to 8, else 0.
    static int TeamOf(int player) { return player >= 1 && player <= 8 ? m_sData[Team(player)] : 0; }
    static uint32_t AllyMaskOf(int player) { return player >= 1 && player <= 8 ? static_cast<uint32_t>(m_sData[AllyMask(player)]) : 0; }
    static uint32_t EnemyMaskOf(int player) { return player >= 1 && player <= 8 ? static_cast<uint32_t>(m_sData[EnemyMask(player)]) : 0; }

    static int32_t m_iInitialized;
    static int32_t m_iLocked;
    static int32_t m_sData[kDataCount];
};
