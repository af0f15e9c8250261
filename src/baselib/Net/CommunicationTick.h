#pragma once
// Communication ticks: a tick t is one when t AND COMMUNICATION_TICK_VALUE is
// 0, that is, every even tick. Fixed for the run; the message-stack window is
// sized from it.
#include <cstdint>

extern const int COMMUNICATION_TICK_VALUE;

inline bool IsCommunicationTick(uint32_t tick)
{
    return (tick & static_cast<uint32_t>(COMMUNICATION_TICK_VALUE)) == 0;
}
