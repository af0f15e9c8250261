#pragma once
// The attack agent of a normal sector: decides when to attack, picks the
// target from the sector's weakness ranking of enemy military buildings,
// sends defence squads to sneak up, launches the assault and calls them
// home when it is over. It commands squads only.
//
// Record: 0xA59F4000, version 1, the agent record, 0xA59F4002, state,
// fighter number, fighter value, next decision tick, chance, target id,
// unique id, owner, x, y, 0xA59F4001.
#include <cstdint>

#include "ai/AINormalSectorAgent.h"

class CAITaskForce;

class CAIAgentAttack final : public CAINormalSectorAgent {
public:
    static constexpr uint32_t kSignature = 0xA59F4000u;
    static constexpr uint32_t kInnerSignature = 0xA59F4002u;
    static constexpr uint32_t kEndSignature = 0xA59F4001u;
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kChanceStep = 1310;
    static constexpr uint32_t kChanceRaiseBelow = 10485;
    static constexpr uint32_t kTicksPerMinute = 840;
    static constexpr int kMaxSquads = 50;
    static constexpr int kMinFighters = 15;

    enum EState : int32_t { WAITING = 0, SNEAKING_UP = 1, ATTACKING = 2, SNEAK_UP_DONE = 3 };
    enum EMode : int { NO_STRENGTH_TEST = 0, PARTIAL = 1, TOTAL = 2 };

    // Resets (one random draw).
    CAIAgentAttack();
    uint32_t Execute(uint32_t now, uint32_t budget) override;
    // Resets first (one draw); raises CJ6InvalidMapException on a damaged record.
    void Load(IJ6Chunk& chunk) override;
    void Save(IJ6Chunk& chunk) override;

    void SetOwnFighterNumberAndValue(int number, int value)
    {
        m_iOwnFighterNumber = number;
        m_iOwnFighterValue = value;
    }
    // Player 0: any enemy. 1 when the squads went out.
    int AttackNow(int player, int squads);

    void ResetAttackState();
    int CheckStrengthAndFindAnyTarget(int player, int mode);
    int OrderSquadsToSneakUpPosition(int squads);
    int CheckSquadTargets();
    bool IsTargetValid() const;

    int32_t m_iState = WAITING;
    int32_t m_iOwnFighterNumber = 0;
    int32_t m_iOwnFighterValue = 0;
    uint32_t m_uNextDecisionTick = 0;
    uint32_t m_uChance = kChanceStep;
    int32_t m_iTarget = 0;
    int32_t m_iTargetUniqueId = 0;
    int32_t m_iTargetOwner = 0;
    int32_t m_iTargetX = 0;
    int32_t m_iTargetY = 0;

private:
    uint32_t FailDecision();
    void OrderSquadsHome(int command);
    void Abort();
    // Squads on command 3: how many, and whether any is still on the way.
    int SneakingSquads(bool& onTheWay) const;
};
