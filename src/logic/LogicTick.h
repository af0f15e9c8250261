#pragma once
// The running game's logic tick and random numbers, as the logic reads them.
#include <cstdint>

#include "main/GameData.h"

namespace LogicTick {

inline uint32_t Now()
{
    return g_pGameData ? g_pGameData->m_uLogicTick : 0;
}

// The game's one generator: the full new state (callers take its upper bits).
inline uint32_t NextRandomState()
{
    if (!g_pGameData)
        return 0;
    g_pGameData->Random();
    return g_pGameData->m_uRandomState;
}

} // namespace LogicTick
