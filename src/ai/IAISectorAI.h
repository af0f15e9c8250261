#pragma once
// The sector AI as the economy AI sees it: the player AI's brain of one
// land sector, which the economy planner asks before it orders a guard
// tower. The player AI implements it.
#include <cstdint>

#include "ai/IAIUnknown.h"

class IJ6Chunk;
struct CAIEvent;

// The answer to an expansion check; the planner reads only the first value.
struct SAIExpansionInfo {
    int32_t m_iFirst = 0;
    int32_t m_iSecond = 0;
};

class IAISectorAI : public IAIUnknown {
public:
    // Whether a guard tower at (x, y) should be the big one: a first value
    // other than 0 says so.
    virtual void ExpansionCheck(int x, int y, int z, SAIExpansionInfo& info) = 0;
    virtual int RequestDivinePresent(int value, int priority) = 0;
    virtual ~IAISectorAI() = default;
    virtual void Load(IJ6Chunk& chunk) = 0;
    virtual void Save(IJ6Chunk& chunk) = 0;
    virtual void PostAIEvent(int type, int player, int a, int b) = 0;
    virtual void DbgPrint() = 0;
    virtual int IsNormalPlayerSector() = 0;
    virtual int ProcessEvent(const CAIEvent& event) = 0;
};
