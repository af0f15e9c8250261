#pragma once
// The role of a unit on land that is not its player's: it walks towards
// its player's nearest land and takes back its type's own role there; a
// unit that has not arrived after five walks, or finds nowhere to go, is
// deleted. The base's delay byte counts the walks. Events are dropped.
//
// Record (behind the base role's): version 1 (u32).
#include <cstdint>

#include "logic/IHomlingRole.h"
#include "mapobjects/Homling/roles/WalkingUnitRole.h"
#include "Pathing/Walking.h"

class CFleeRole : public TWalkingUnitRole<WALKING_TYPE_NORMAL> {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr int kMaxWalks = 5;
    // Random picks around the unit when its player has no land left.
    static constexpr int kPicks = 64;

    CFleeRole() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CFleeRole(IJ6Chunk& chunk);
    static IHomlingRole* Create();

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;
    void LogicUpdate(CHomling* unit) override;
    void LogicUpdateJob(CHomling*) override {}
    void UpdateJob(CHomling*) override {}
    void GetNextJob(CHomling* unit) override { TakeJob(unit); }
    void TakeJob(CHomling* unit) override;
    void Init(CHomling* unit) override;
    void ConvertEventIntoGoal(CHomling* unit, CEntityEvent* event) override;
    int ESChanged(CHomling*) override { return 0; }
    int SetFree(CHomling*, int) override { return 0; }
    int GetHomlingRole() const override { return FLEE_ROLE; }

    static uint32_t m_iClassID;

private:
    // Back on own land: the type's role and an offer in the sector.
    void Arrive(CHomling* unit);
    // The next walk towards own land or a random reachable element; false
    // when there is none.
    bool StartWalk(CHomling* unit);
};
