#pragma once
// The classes, types, commands and states of the computer player's task
// forces. Every type belongs to one class; the class decides which kind of
// object carries it.
#include <cstdint>

enum T_AI_TASK_FORCE_CLASS : int32_t {
    AI_TASK_FORCE_CLASS_NONE = 0,
    AI_TASK_FORCE_CLASS_RESERVOIR = 1,
    AI_TASK_FORCE_CLASS_SQUAD = 2,
    AI_TASK_FORCE_CLASS_PRIESTS = 3,
    AI_TASK_FORCE_CLASS_WAR_MACHINES = 4,
    AI_TASK_FORCE_CLASS_WAR_SHIPS = 5,
    AI_TASK_FORCE_CLASS_DARK_GARDENERS = 6,
    AI_TASK_FORCE_CLASS_SHAMANS = 7,
    AI_TASK_FORCE_CLASS_COUNT = 8,
};

enum T_AI_TASK_FORCE_TYPE : int32_t {
    AI_TASK_FORCE_TYPE_NONE = 0,
    AI_TASK_FORCE_TYPE_RESERVOIR = 1,
    AI_TASK_FORCE_TYPE_SQUAD_RESERVOIR = 2,   // the Zovi Vurud squad manager's
    AI_TASK_FORCE_TYPE_SQUAD_MOVE_HOME = 3,
    AI_TASK_FORCE_TYPE_SQUAD_SUICIDE_MISSION = 4,
    AI_TASK_FORCE_TYPE_SQUAD_DEFENCE = 5,
    AI_TASK_FORCE_TYPE_SQUAD_ATTACK = 6,
    AI_TASK_FORCE_TYPE_SQUAD_E = 7,           // made by nothing
    AI_TASK_FORCE_TYPE_PRIESTS = 8,
    AI_TASK_FORCE_TYPE_WAR_MACHINES = 9,
    AI_TASK_FORCE_TYPE_WAR_SHIPS = 10,
    AI_TASK_FORCE_TYPE_DARK_GARDENERS = 11,
    AI_TASK_FORCE_TYPE_SHAMANS = 12,
    AI_TASK_FORCE_TYPE_COUNT = 13,
};

enum T_AI_TASK_FORCE_CMD : int32_t {
    AI_TASK_FORCE_CMD_STOP = 0,
    AI_TASK_FORCE_CMD_GO_TO = 1,
    AI_TASK_FORCE_CMD_DEFEND = 2,
    AI_TASK_FORCE_CMD_SNEAK_UP = 3,
    AI_TASK_FORCE_CMD_ATTACK = 4,
    AI_TASK_FORCE_CMD_WORK = 5,
    AI_TASK_FORCE_CMD_ESCORT = 6,
    AI_TASK_FORCE_CMD_SHAMAN_GO_TO = 7,
    AI_TASK_FORCE_CMD_SHAMAN_GO_TO_2 = 9,
};

// What a task force reports in its status byte.
enum T_AI_TASK_FORCE_STATUS : uint8_t {
    AI_TASK_FORCE_STATUS_IDLE = 1,
    AI_TASK_FORCE_STATUS_ON_THE_WAY = 2,
    AI_TASK_FORCE_STATUS_GUARDING = 4,
    AI_TASK_FORCE_STATUS_IN_POSITION = 5,
    AI_TASK_FORCE_STATUS_WORKING = 6,
    AI_TASK_FORCE_STATUS_ESCORTING = 7,
};

// Where AddEntity links a member.
enum T_AI_TASK_FORCE_ADD_POSITION : int32_t {
    AI_TASK_FORCE_ADD_FRONT = 1,
    AI_TASK_FORCE_ADD_END = 2,
};

// The class of each type; types outside 0..12 have class 0.
extern const T_AI_TASK_FORCE_CLASS g_tAITaskForceTypeToClassMap[AI_TASK_FORCE_TYPE_COUNT];
// Four-character debug names of the types.
extern const char* const s_pTaskForceTypeShortNames[AI_TASK_FORCE_TYPE_COUNT];

inline T_AI_TASK_FORCE_CLASS AITaskForceClassOfType(int type)
{
    return type >= 0 && type < AI_TASK_FORCE_TYPE_COUNT ? g_tAITaskForceTypeToClassMap[type] : AI_TASK_FORCE_CLASS_NONE;
}
