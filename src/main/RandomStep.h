#pragma once
// One step of the game's generator: the logic's state (CGameData::Random)
// and every other state that is advanced like it (ambient life's own).
#include <cstdint>

namespace RandomStep {

// Advances the state; its upper 16 bits.
inline uint32_t Next(uint32_t& state)
{
    state = state * 1812433253u + 1u;
    return state >> 16;
}

} // namespace RandomStep
