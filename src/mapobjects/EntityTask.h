#pragma once
// One step of a job list: how the executing class animates and moves for a
// number of ticks, and the arguments it hands to the roles.
//
// Record: class id, version 1, kind, role parameter, direction, duration,
// frame count, trigger (bytes), parameter 1, parameter 2, gfx job,
// parameter 3, parameter 4 (u16), visible, forward (bytes).
#include <cstdint>

#include "baselib/Persistence.h"

class CEntityTask : public CPersistence {
public:
    static constexpr uint32_t kRecordVersion = 1;

    // Task kinds, as the job files name them.
    enum T_TASK : uint8_t {
        GO_VIRTUAL = 0,
        WORK_VIRTUAL = 1,
        WAIT_VIRTUAL = 2,
        PRODUCE_VIRTUAL = 3,
        PUT_GOOD_VIRTUAL = 4,
        GET_GOOD_VIRTUAL = 5,
        GO = 6,
        GO_TO_POS = 7,
        GO_TO_DESTINATION = 8,
        GUARD_DESTINATION = 9,
        GO_TO_TARGET = 10,
        ENTER_TARGET = 11,
        ATTACK_TARGET = 12,
        RESOURCE_GATHERING = 13,
        GO_HOME = 14,
        GO_TARGET_OFFSET = 15,
        WORK = 16,
        WAIT = 17,
        GO_TO_SOURCE_PILE = 18,
        GO_TO_DESTINATION_PILE = 19,
        GET_GOOD_CHANGE_JOB = 20,
        PUT_GOOD = 21,
        GET_GOOD = 22,
        LOAD_GOOD = 23,
        CHECKIN = 24,
        PLANT = 25,
        CHANGE_JOB = 26,
        IDLE = 27,
        WORK_ON_ENTITY = 28,
        WORK_ON_ENTITY_VIRTUAL = 29,
        RESOURCE_GATHERING_VIRTUAL = 30,
        SEARCH = 31,
        ATTACK_REACTION = 32,
        GO_TO_POS_ROUGHLY = 33,
        HEAL_ENTITY = 34,
        HEAL_ENTITY_VIRTUAL = 35,
        // 36 has no name.
        GO_TO_TARGET_ROUGHLY = 37,
        CHANGE_TYPE_AT_BARRACKS = 38,
        CHANGE_JOB_COME_TO_WORK = 39,
    };

    // Kinds during which a people unit is drawn at a pixel offset its role
    // gives (entity flag 0x800).
    static constexpr bool IsInPlaceKind(int kind)
    {
        return kind == GO_VIRTUAL || kind == WORK_VIRTUAL || kind == WAIT_VIRTUAL || kind == PUT_GOOD_VIRTUAL ||
               kind == GET_GOOD_VIRTUAL || kind == WORK_ON_ENTITY_VIRTUAL || kind == RESOURCE_GATHERING_VIRTUAL;
    }

    CEntityTask() = default;
    // Raises CJ6InvalidMapException on another version.
    explicit CEntityTask(IJ6Chunk& chunk);

    uint32_t ClassID() const override { return m_iClassID; }
    void Store(IJ6Chunk& chunk) override;

    uint8_t m_uKind = 0;
    uint8_t m_uRoleParameter = 0;
    int8_t m_iDirection = -1;      // negative keeps the current direction
    uint8_t m_uDuration = 0;
    uint8_t m_uFrameCount = 0;
    uint8_t m_uTrigger = 0;
    uint16_t m_uParam1 = 0;
    uint16_t m_uParam2 = 0;
    uint16_t m_uGfxJob = 0;
    uint16_t m_uParam3 = 0;
    uint16_t m_uParam4 = 0;
    uint8_t m_uVisible = 1;
    uint8_t m_uForward = 1;

    static uint32_t m_iClassID;
};
