#pragma once
// The soldiers' task force: it carries the squad commands of the defence,
// attack, homecoming and suicide-mission logic (go to a place, defend or
// attack a tower, sneak up, escort) and counts its members by warrior type.
// The counts are not saved: members added back on load rebuild them.
#include <cstdint>

#include "ai/AITaskForceEx.h"

class CAITaskForceSquad : public CAITaskForceEx {
public:
    // Squad steps (states below the walking machine's).
    static constexpr uint8_t STATE_DEFEND = 1;
    static constexpr uint8_t STATE_AT_DEFENDED_TOWER = 2;
    static constexpr uint8_t STATE_ATTACK = 3;
    static constexpr uint8_t STATE_AT_ATTACKED_TOWER = 4;
    static constexpr uint8_t STATE_AT_SNEAK_UP_POSITION = 6;

    // Warrior types counted: swordsmen, bowmen, special fighters, squad
    // leaders; and the towers a squad defends or attacks.
    static constexpr int kFirstCountedType = 2;
    static constexpr int kLastCountedType = 5;
    static constexpr int kTowerWarriorType = 12;

    CAITaskForceSquad(int player, int type);

    using CAITaskForce::AddEntity;
    using CAITaskForce::RemoveEntity;
    int NumberOfEntities(int warriorType) override;
    int AddEntity(CAIEntityInfo* info, int position) override;
    int RemoveEntity(CAIEntityInfo* info) override;
    void RemoveAllEntities() override;
    // 1 accepted, 0 refused (an unknown command, or no sneak-up place).
    int NewCommand(int command, int goal, int flags) override;
    void Execute() override;

private:
    // Walks to the tower that is the goal, then takes the given state;
    // idle when the goal is no live tower.
    void GoToTower(uint8_t nextState);

    int32_t m_aCounts[kLastCountedType - kFirstCountedType + 1] = {};
};
