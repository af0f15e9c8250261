#pragma once
// The squad agent's buildings to defend during one run, with the largest
// strength, defence and threat values seen for each; at most 48.
#include <cstdint>

class CAITaskForce;

class CAIDefenceGoals {
public:
    static constexpr int kMaxGoals = 48;
    static constexpr uint8_t kProtected = 0x01;
    static constexpr uint8_t kNewSquad = 0x02;

    struct SGoal {
        uint16_t m_uBuilding;
        uint8_t m_uFlags;
        int32_t m_iStrength;
        int32_t m_iDefence;
        int32_t m_iThreat;
        CAITaskForce* m_pSquad;
    };

    // A present id keeps the larger of each value; a full list ignores newcomers.
    void Insert(int id, int strength, int defence, int threat);
    // The goal's index, -1 when absent.
    int SetFlagBitsId(int id, uint8_t bits);
    int NextUnprotectedGoalIdx(int start) const;
    int Search(int id) const;

    int Count() const { return m_iCount; }
    SGoal& Goal(int index) { return m_aGoals[index]; }
    const SGoal& Goal(int index) const { return m_aGoals[index]; }

private:
    int32_t m_iCount = 0;
    SGoal m_aGoals[kMaxGoals] = {};
};
