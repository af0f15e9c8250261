#pragma once
// A soldier that leads one group of its player's units: while it walks,
// idles or attacks it sends the other fighters of its group to formation
// places around its next waypoint, at most once every 45 ticks; members
// of a led group hit harder (the squad bonus of CSoldierRole). An idle
// leader pushed off its anchor walks back to it.
//
// Record (behind the soldier's): version 3 (u32), next command tick (u32),
// a reserved value (i32), the last group destination (i32), the anchor
// (i32). The manager reads it past the class-id word (Load_HACK_VERSION).
// Version 2 has no anchor and loads unanchored: such a leader does not walk
// back where the saving game's leader would have.
#include <cstdint>

#include "mapobjects/Homling/roles/SoldierRole.h"

class CSquadLeaderRole : public CSoldierRole {
public:
    static constexpr uint32_t kLeaderVersion = 3;
    static constexpr unsigned kCommandTicks = 45;

    CSquadLeaderRole() = default;
    explicit CSquadLeaderRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();
    // Reads and disregards the class-id word, then a squad leader.
    static CSquadLeaderRole* Load_HACK_VERSION(IJ6Chunk& chunk);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void Init(CHomling* unit) override;
    void LogicUpdateJob(CHomling* unit) override;
    int GetHomlingRole() const override { return SQUAD_LEADER_ROLE; }

    void WarriorInit(IMovingEntity& unit, int goal, int orderFlags) override;
    int WarriorTaskWalkOneStep(IMovingEntity& unit) override;
    int WarriorTaskIdleWalk(IMovingEntity& unit) override;
    void WarriorTaskAttack(IMovingEntity& unit, int target, T_WARRIOR_ATTACK kind) override;

    // Sends the group's fighters to their formation places.
    void CommandGroupMembers(IMovingEntity& unit);
    // How far a member may stray: the integer part of sqrt(n) x 0.75 + 3.
    static int Reach(int groupSize);
    int LedGroup() const { return (m_uGroupFlags >> 12) & 0xF; }

    uint32_t m_uNextCommandTick = 0;
    int32_t m_iReserved = 0;
    int32_t m_iLastGroupDestination = 0;
    int32_t m_iAnchor = -1;

    static uint32_t m_iClassID;
};
