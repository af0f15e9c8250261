#pragma once
// Small helpers the in-game state's parts share: sending a plain event and
// packing a map element or screen point into one event parameter.
#include <cstdint>

#include "baselib/Evn_Event.h"
#include "baselib/IEventEngine.h"

namespace GameEvents {

inline void Send(uint32_t type, uint32_t wparam, uint32_t lparam)
{
    if (g_pEvnEngine)
        g_pEvnEngine->SendAMessage(CEvn_Event(type, wparam, lparam));
}

// x in the low, y in the high 16 bits.
inline uint32_t PackXLow(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) | (static_cast<uint32_t>(y) & 0xFFFFu) << 16;
}

// x in the high, y in the low 16 bits (the box drag).
inline uint32_t PackXHigh(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xFFFFu) << 16 | (static_cast<uint32_t>(y) & 0xFFFFu);
}

} // namespace GameEvents
