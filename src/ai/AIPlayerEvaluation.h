#pragma once
// Every player's strength as the attack logic compares it: fighters by
// class with their values, weapons and gold in stock, military buildings.
// One record per player slot 0 to 8 (0 is never filled) in
// g_cAIPlayerEvaluations; the root's evaluation agent refreshes one player
// per run.
#include <cstdint>

class IJ6Chunk;

class CAIPlayerEvaluation {
public:
    static constexpr int kClasses = 7;

    void Clear();
    void EvaluatePlayer(int player);
    void EvaluateGoods(int player);
    void EvaluateWarriors(int player);
    void EvaluateBuildings(int player);
    void DbgPrint(int player) const;

    // The count of unit class c (1 to 7).
    int32_t Class(int c) const { return m_iClass[c - 1]; }

    int32_t m_iTick;
    int32_t m_iSwords;
    int32_t m_iBows;
    int32_t m_iRaceWeapons;
    int32_t m_iWeapons;
    int32_t m_iGold;
    int32_t m_iClass[kClasses];
    int32_t m_iFieldUnits;
    int32_t m_iFieldValue;
    int32_t m_iReserveUnits;
    int32_t m_iReserveValue;
    int32_t m_iSmallTowers;
    int32_t m_iBigTowers;
    int32_t m_iCastles;
    int32_t m_iMilitaryBuildings;
    int32_t m_iMilitaryBuildingValue;
};
static_assert(sizeof(CAIPlayerEvaluation) == 22 * 4, "22 words per player");

class CAIPlayerEvaluations {
public:
    static constexpr int kPlayers = 9;
    static constexpr uint32_t kSignature = 0xA5908000u;
    static constexpr uint32_t kEndSignature = 0xA5908001u;

    void Clear();
    // Cleared, then players 1 to the highest player of the alliance table.
    void EvaluateAllPlayers();
    void DbgPrint() const;

    // The records travel with the AI's saved state, so that a loaded game
    // compares players as the running one did.
    void Save(IJ6Chunk& chunk) const;
    void Load(IJ6Chunk& chunk);

    CAIPlayerEvaluation& operator[](int player) { return m_aPlayers[player]; }
    const CAIPlayerEvaluation& operator[](int player) const { return m_aPlayers[player]; }

    CAIPlayerEvaluation m_aPlayers[kPlayers];
};

extern CAIPlayerEvaluations g_cAIPlayerEvaluations;
